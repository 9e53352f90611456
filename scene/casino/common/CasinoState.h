// The base of the table states: exactly one is current; a state asks for the
// next by writing the resource's stateId.
#pragma once
#include <cstddef>

#include "host/Memory.h"

class CasinoResource;
class MessageWindow;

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
    // The answer to a message the state opened on the shared message window;
    // states that open messages answer it (the base has none to answer).
    virtual void OnMessage(MessageWindow* window, int messageId, const int* answer) {
        (void)window;
        (void)messageId;
        (void)answer;
    }

    CasinoResource* resource;
};
