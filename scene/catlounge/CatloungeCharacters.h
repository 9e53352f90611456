// The cafe's drawable characters: the player's figure, animated cats and
// posed cat figures, on one base that holds the figure, the behaviour, the
// motion with its blend and the ground, and draws lit by the stage light
// with a drop shadow.
#pragma once
#include <cstdint>
#include <string>

#include "host/DrawList.h"
#include "host/Figure.h"
#include "host/ModelData.h"
#include "host/Motion.h"
#include "host/Types.h"

class CatloungeAiBase;
class CatloungeCamera;
class CatloungeCollision;
class CatloungeShadowModel;

// What the characters read of the running scene.
struct CatloungeSceneContext {
    CatloungeCollision* collision = nullptr;
    CatloungeCamera* camera = nullptr;
    CatloungeShadowModel* shadow = nullptr;
};
extern CatloungeSceneContext g_catloungeContext;

// A "const_neko.bin" record: a node of the player's figure and how a cat
// sits on it.
struct GatheredCatRecord {
    uint32_t nodeKey;
    int32_t pose;  // 1: an animated cat beside the player; else a figure's pose
    uint32_t motionKey;
    Vector3 offset;
    Vector3 rotation;  // radians
};

namespace CatloungeNames {
// The player's model for costume arguments (a, b): "QZIM%03d_%02d_MDL".
std::string PlayerModel(int a, int b);
std::string PlayerTexture(int a, int b);
// A posed cat of kind k and pose p: "QZIN%03d_Z%02d_NH".
std::string CatFigure(int kind, int pose);
}  // namespace CatloungeNames

class CatloungeCharacter : public DrawObject {
public:
    static constexpr float kBlendOutRate = 3.0f;
    CatloungeCharacter();
    ~CatloungeCharacter() override;
    void Draw() override;
    virtual void ReleaseModel() {}
    virtual void Update(float dt);
    virtual void DrawShadow();
    virtual bool IsReady() const { return true; }

    void PlayMotion(uint32_t key, bool blend, bool loop);
    bool IsMotionFinished() const { return motion.ended != 0; }
    void SetAi(CatloungeAiBase* controller);
    bool GetNodePosition(uint32_t key, Vector3* out);
    void SetAttachment(CatloungeCharacter* parent, const GatheredCatRecord* record);
    // Where an attached figure is drawn; the identity while it has no ready parent.
    void GetAttachMatrix(Matrix4* out);
    // Gives the figure the character's place, turn and scale (a posed
    // figure takes them once, where it is put).
    void PlaceFigure();

    Figure* figure = nullptr;
    CatloungeAiBase* controller = nullptr;
    CatloungeCharacter* parent = nullptr;
    const GatheredCatRecord* attachment = nullptr;
    float ground = 0.0f;
    // The motion state, advanced by hostcore (frames, length, rate, loop).
    CharacterMotion motion;
    float blend = 0.0f;
    float blendOutRate = kBlendOutRate;
    uint32_t motionKey = 0;

    // The figure's place, turn and scale, given to the figure at each update.
    Vector3 position = {0, 0, 0};
    Vector3 rotation = {0, 0, 0};  // radians
    Vector3 scale = {1, 1, 1};

protected:
    // With the attachment matrix when attached, else by its own placement.
    void DrawFigure();
};

// The player's figure: ready once the figure reports done on two frames.
class CatloungeCharacterB : public CatloungeCharacter {
public:
    void CreateModel(int a, int b);
    void ReleaseModel() override;
    void Update(float dt) override;
    bool IsReady() const override { return readyCount == 2; }
    std::string modelName;
    int readyCount = 0;
};

class CatloungeNeko : public CatloungeCharacter {
public:
    static constexpr float kScale = 0.65f;
    void CreateModel(int kind);
    void ReleaseModel() override;
    void DrawShadow() override;
    std::string modelName;
};

// A posed cat's figure: hostcore's figure base drawing a shared model of the
// model library under its own world matrix (or one it is given).
class CharacterFigure : public Figure {
public:
    // The shared model of the entry `key` (none: the figure draws nothing).
    void LoadModel(uint32_t key);
    void GetWorldMatrix(Matrix4* out);
    void Draw() override;
    void DrawWithMatrix(const Matrix4* m);
    LodRef model;
    Vector3 scale = {1, 1, 1};

private:
    void DrawModel(const Matrix4* m);
};

class CatloungeFigure : public CatloungeCharacter {
public:
    void CreateModel(int pose, int kind);
    void ReleaseModel() override;
    void Update(float dt) override;
    void Draw() override;
    void DrawShadow() override {}
    std::string modelName;
    CharacterFigure* model = nullptr;  // the figure, as its own type
};
