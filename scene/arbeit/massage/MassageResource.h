// What the massage job's states share for one visit: the job archive, the
// motion and face libraries, the pose lights, both figures, the camera, two
// HUD sprites (backdrop, remaining time), the pose effect, the tuning, the
// scores and the ending. One game per scene: the scores and the ending are
// set only by the constructor and the states.
#pragma once
#include <cstdint>

#include "host/Archive.h"
#include "host/Lighting.h"
#include "host/Motion.h"
#include "host/ScreenEffect.h"
#include "scene/arbeit/massage/MassageCharacters.h"
#include "scene/arbeit/massage/MassageParameterFile.h"
#include "scene/common/arbeit/ArbeitEffectModel.h"
#include "scene/common/arbeit/ArbeitResource.h"
#include "scene/common/arbeit/ArbeitState.h"

class ArbeitSprite;

class MassageResource : public ArbeitResource {
public:
    enum StateId { kViewer = 0, kPlay = 1, kBonus = 2, kPreresult = 3, kResult = 4 };
    enum Ending { kGameOver = 0, kGameClear = 1, kBonusClear = 2 };
    static constexpr int kPlayCounter = 14;
    static constexpr int kVisitsForVip = 10;

    explicit MassageResource(SceneArbeit* scene);
    ~MassageResource() override;
    void Load() override;
    void Release() override;
    void Update() override;
    JobArchive* GetArchive() override { return &archive; }

    void SetStateId(int id) { stateId = id; }
    int GetStateId() const { return stateId; }
    MassagePlayerCharacter* GetPlayer() { return &player; }
    MassageCabaCharacter* GetHostess() { return &hostess; }
    MotionLibrary* GetMotionLibrary() { return &motions; }
    FaceLibrary* GetFaceLibrary() { return &faces; }
    MassageCamera* GetCamera() { return &camera; }
    ArbeitSprite* GetSprite(int i) { return i == 0 || i == 1 ? sprites[i] : nullptr; }
    ArbeitEffectModelFactory* GetEffectFactory() { return &effectFactory; }
    ArbeitEffectModel* GetEffect() { return &effect; }
    const MassageParameterFile* GetParameters() const { return &params; }
    LightSet* GetLights() { return &lights; }

    void SetScore(uint32_t v) { score = v; }
    uint32_t GetScore() const { return score; }
    void SetBonusScore(int v) { bonusScore = v; }
    int GetBonusScore() const { return bonusScore; }
    uint32_t GetTotalScore() const { return score + uint32_t(bonusScore); }
    void SetEnding(int v) { ending = v; }
    int GetEnding() const { return ending; }
    uint8_t GetLevel() const { return level; }
    bool IsHostessA() const { return hostessA; }

    // Voices 2..30 on sound slot 1 (a new voice stops the last); others nothing.
    void PlayVoice(int voice);
    // The pose set's lights packed from slot 0; false (nothing lit) for a
    // pose without a pose set.
    bool ApplyPoseLights(uint8_t pose);
    void BeginLighting(const Vector3* position);
    void EndLighting();
    // The face and the looping body motion "FA_Y29<pose>" on the hostess.
    void SetHostessPose(const char* name);
    const FaceExpression* FindFace(const char* name);
    MotionRef FindMotion(const char* name);
    // The level and hostess from the scene request; a first argument outside
    // 0..7 is brought into the level records' range.
    void ReadRequest();

    int stateId;
    JobArchive archive;
    MotionLibrary motions;
    FaceLibrary faces;
    LightSet lights;
    MassagePlayerCharacter player;
    MassageCabaCharacter hostess;
    ScreenFilter screenFilter;
    MassageCamera camera;
    ArbeitSprite* sprites[2];
    ArbeitEffectModelFactory effectFactory;
    ArbeitEffectModel effect;
    MassageParameterFile params;
    uint32_t score;
    int bonusScore;
    int ending;
    uint8_t level;
    bool hostessA;
    // The HUD's fixed perspective and identity view, made once.
    Matrix4 fixedProjection;
    Matrix4 fixedView;
};

// The base of the massage states: the guide takes the job's guide layout.
class MassageState : public ArbeitState {
public:
    explicit MassageState(MassageResource* res) : ArbeitState(res), massage(res) {}
    ~MassageState() override {}
    void Enter() override;
    void Leave() override { ArbeitState::Leave(); }

    // A fixed perspective (30 degrees, 480/272, near 1, far 100) and an
    // identity view, for the HUD and the effects.
    void ApplyFixedView();
    // The room under the figures: the screen cleared, the backdrop, the
    // camera's view and the figures' render states.
    void DrawRoom();
    // The room with the hostess through the screen effect, then the pose
    // effect over it (play and bonus stage).
    void DrawHostessRoom();

    MassageResource* massage;
};
