// The controller of a town character: the character owns it and updates it
// once a frame. The base carries what all controllers share: an optional
// move script that takes the character over while it runs, a request byte
// the character's manager acts on, and the fades near crowd points, along
// the camera line and during town scripts.
#pragma once
#include <cstdint>

#include "host/Types.h"

namespace city {
class CharacterBase;
class CharacterMoveScript;

class CityCharacterAiBase {
public:
    static constexpr uint8_t kNoRequest = 255;
    // Requests to the citizen manager.
    static constexpr uint8_t kRequestWalker = 2, kRequestAvenger1 = 5, kRequestAvenger2 = 6;
    static constexpr int kCrowdPointKey = 103;
    // Controller kinds a move script can tune (op 27).
    static constexpr int kTailingKind = 9, kChaseKind = 10;

    CityCharacterAiBase();
    virtual ~CityCharacterAiBase();
    virtual void SetCharacter(CharacterBase* character) = 0;
    virtual void Update(float dt) = 0;
    // Steps the move script unless idle; true when it ran.
    virtual bool UpdateMoveScript(float dt);
    virtual int GetState() const { return 0; }
    virtual int GetKind() const { return 0; }
    virtual void Notify() {}
    // A move script's op 27: parameter 0..3 of a tailing or chase
    // controller takes the raw bits; other controllers have none.
    virtual void SetScriptParameter(int, uint32_t) {}
    // 0 inside a crowd point's inner radius, rising to 1 at its outer one.
    virtual float GetCrowdPointFactor(const float xz[2]) const;
    virtual void UpdateProximityFade(float dt);
    virtual void UpdateScriptFade(float dt);

    // No move script, or one that is stopped.
    bool IsIdle() const;
    // Destroys the attached script first.
    void SetMoveScript(CharacterMoveScript* script);
    bool ShowChat(int chatId, const Vector3* listener, const Vector3* speaker, bool force, float range);
    bool IsInCrowdPoint(const float xz[2]) const;

    CharacterBase* character;
    CharacterMoveScript* moveScript;
    uint8_t request;
};
}  // namespace city
