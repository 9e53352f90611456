// The base of the table states: exactly one is current; a state asks for the
// next by writing the resource's stateId.
#pragma once
#include <cstddef>

#include "host/Memory.h"

class CasinoResource;

class CasinoState {
public:
    static void* operator new(size_t bytes) noexcept { return OperatorNew(bytes); }
    static void operator delete(void* p) { OperatorDelete(p); }

    explicit CasinoState(CasinoResource* res) : resource(res) {}
    virtual ~CasinoState() {}
    virtual void Enter() = 0;
    virtual void Leave() = 0;
    // Moves the resource's fader; states call it in their own update.
    virtual void Update(float dt);
    virtual void Draw() = 0;

    CasinoResource* resource;
};
