// The controller interface of a town character, in the least form the
// character base needs: its update and whether it is idle (runs no move
// script). The controllers and the rest of the interface come with the
// town's characters.
#pragma once

namespace city {
class CityCharacterAiBase {
public:
    virtual ~CityCharacterAiBase() {}
    virtual void Update(float dt) = 0;
    virtual bool IsIdle() const { return true; }
};
}  // namespace city
