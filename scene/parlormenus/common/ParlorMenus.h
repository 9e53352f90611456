// The parlour-menu framework: the scene, resource, state, sprite, sound and
// model bases that the roulette table and the four counters stand on. It is
// the job framework with the parlour archive for every entry, the parlour's
// own layout slots, sprite rows and cue table, and states that fill the
// rules guide's pages themselves.
#pragma once
#include <cstdint>

#include "host/Archive.h"
#include "host/Layout.h"
#include "scene/common/arbeit/ArbeitResource.h"
#include "scene/common/arbeit/ArbeitSkeletonModel.h"
#include "scene/common/arbeit/ArbeitSprite.h"
#include "scene/common/arbeit/ArbeitState.h"
#include "scene/common/arbeit/SceneArbeit.h"

class StageObject;

// Scene ids of the overlay.
namespace ParlorScene {
constexpr int kRoulette = 115;
constexpr int kCasinoCounter = 119;
constexpr int kPachinkoCounter = 121;
constexpr int kDenCounter = 122;
constexpr int kMahjongCounter = 136;
}  // namespace ParlorScene

// The scene base: the job scene's calling order, and the loading screen
// ended on the first update (as the card tables do).
class SceneParlormenus : public ArbeitJobScene {
public:
    SceneParlormenus();
    ~SceneParlormenus() override;
    void Update() override;
    virtual void EndLoading();

    bool loadingEnded = false;
};

// The cue table of the parlour sound: rows 0..4 of the common bank, 5..22 of
// the casino bank.
class ParlormenusAudio {
public:
    static constexpr int kCueCount = 23;
    static constexpr int kSlots = 4;
    ParlormenusAudio();
    // Plays row `cue`; slot 0..3 stops the sound held there and keeps the new
    // one, slot -1 keeps nothing. -1 for a row outside the table.
    int PlaySe(int cue, int slot, float fade);
    // Any sound of row `cue`'s bank is playing.
    bool IsBankPlaying(int cue);
    void StopSe(int cue);
    void StopHandle(int handle, float fade);
    void PlayStream(const char* path);
    void StopStream();
    void StopAll();
    void Release();
    void Update() {}
    // Row `cue` {bank key, cue key}; null outside the table.
    static const ArbeitCue* GetCue(int cue);

    int handles[kSlots];
};

// A row of the parlour sprite table.
typedef ArbeitSpriteRow ParlorSpriteRow;

class SceneParlormenus;

class ParlormenusResource : public ArbeitResource {
public:
    static constexpr int kSlotCount = 17;
    static constexpr int kSpriteRowCount = 46;

    explicit ParlormenusResource(SceneParlormenus* scene);
    ~ParlormenusResource() override;
    // Loads everything the scene needs (the job resource's Load).
    virtual void Init() = 0;
    void Load() override { Init(); }
    ParlorArchive* GetArchive() override = 0;

    // Slot `slot` (0..16) from its row of the parlour's slot table.
    void LoadCse(int slot);
    const CseRef& GetCse(int slot) const;
    void LoadAudio();
    void ReleaseAudio();
    // Row `row` of the sprite table; null outside 0..45.
    static const ParlorSpriteRow* GetSpriteRow(int row);
    // A roulette item's effect code: 300..306, only at the roulette.
    bool IsRouletteItem(unsigned code);
    // The carried bag holds an item that IsRouletteItem accepts.
    bool HasRouletteItem();

    SceneParlormenus* owner;
    ParlormenusAudio sound;
    int itemEffect = 0;
};

class ParlormenusSprite : public ArbeitSprite {
public:
    explicit ParlormenusSprite(ParlormenusResource* res);
    ~ParlormenusSprite() override;
    // Binds to a row of the parlour sprite table (-1 when refused).
    void SetAnimation(int row) override;
};

class ParlormenusSkeletonModel : public ArbeitSkeletonModel {
public:
    void SetBoneMatrix(int bone, const Matrix4* m);
};
// The pack loader takes the parlour archive through the resource.
typedef ArbeitSkeletonModelFactory ParlormenusSkeletonModelFactory;

class ParlormenusState : public ArbeitState {
public:
    explicit ParlormenusState(ParlormenusResource* res);
    ~ParlormenusState() override;
    // Resets the guide and makes this state its page and text filler.
    void Enter() override;
    // A question or a message, answered through OnMessage.
    void ShowMessage(int id, bool question, const char* text, bool defaultFirst, bool flag);
    // Fills the guide's layout for `page`; the base fills nothing.
    virtual void OnGuidePage(OperationGuide* guide, int page, CSE* layout);
    // Draws the texts of `page`; the base draws nothing.
    virtual void OnGuideText(OperationGuide* guide, int page, CSE* layout);
    // The fader quad and the guide: the last draws of every state.
    void DrawClosing();

    ParlormenusResource* parlor;
};
