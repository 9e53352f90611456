// The type-B model family: the player and the type-B companions, figures
// chosen by a variant number; six motions by index.
#pragma once
#include "scene/city/character/CharacterBase.h"

namespace city {
class OverheadPlate;

class CharacterTypeBBase : public CharacterBase {
public:
    static constexpr uint32_t kStand = 0x3B736CA2u;
    static constexpr uint32_t kMotions[6] = {0x3B736CA2u, 0x3B736CA0u, 0xD12C9A66u,
                                             0x54827397u, 0xF411CFB4u, 0xF411CFB4u};

    CharacterTypeBBase();
    ~CharacterTypeBBase() override { DestroyMarker(); }

    bool PlayMotionIndex(int index) override;
    bool IsNodeTracked() override;
    // Kind 0: figure variant 0; kinds 5 to 8: variant kind - 5; any other
    // kind keeps the model. Every kind starts the stand motion.
    virtual void CreateModel(int kind, int variant);
    virtual void ReleaseModel();

    // Kinds 3 and 4 are the female pair.
    static bool IsPairKind(int kind) { return kind == 3 || kind == 4; }
    void UpdateKind(float dt) override;
    void DrawModel() override;
    // The name plate of a network session (none outside one): made by the
    // player's and the male companion's creation (not with the figure, so a
    // new figure keeps it), moved with the character, gone on their release;
    // the town draws the plates it shows after its 3D passes.
    void CreateMarker();
    void DestroyMarker();
    void UpdateMarker(float dt);
    void DrawMarker();

    int32_t word;
    OverheadPlate* marker;
};

class CharacterTypeBFemale : public CharacterTypeBBase {};
class CharacterTypeBMale : public CharacterTypeBBase {};
}  // namespace city
