// Chooses once a frame which icons the town shows: outside scripts the
// player's own icon (arrow, circle or exclamation mark) and the moving arrow
// over the best person to approach; while a script runs, a talk bubble over
// whoever speaks.
#pragma once
#include <cstdint>

namespace city {
class CCharacterItem;
class CharacterBase;
class CitizenContainer;

class CharacterIconManager {
public:
    static constexpr uint32_t kNearSound = 0xE6ECE0F8u;
    static constexpr float kMinReach = 60.0f;

    CharacterIconManager() = default;
    virtual ~CharacterIconManager() = default;
    CharacterIconManager(const CharacterIconManager&) = delete;
    CharacterIconManager& operator=(const CharacterIconManager&) = delete;

    void Enter();
    void Leave();
    void Update(float dt);
    void Draw();
    void HideTalkIcons();
    void MarkPartner(int speaker, const CitizenContainer& list);
    // The distance a crime character must come within for a point radius.
    static float CrimeReach(float radius) { return radius <= kMinReach ? kMinReach : radius * 1.5f; }

    CharacterBase* candidate = nullptr;
    uint8_t near = 0;
    uint8_t talkIconsShown = 1;
    CCharacterItem* playerTalkIcon = nullptr;
    CCharacterItem* partnerTalkIcon = nullptr;
};
}  // namespace city
