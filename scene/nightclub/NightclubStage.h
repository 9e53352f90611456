// The club room's look: the lighting the characters are drawn with, the
// room model with the venue's stage effect, and the screen filter with the
// likability gauge.
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "host/Layout.h"
#include "host/Lighting.h"
#include "host/PackReader.h"
#include "host/Types.h"

class NightclubGame;
class SequenceCommandTable;
class StageObject;

class NightclubLight {
public:
    static constexpr int kLightCount = 2;
    explicit NightclubLight(NightclubGame* owner) : owner_(owner) {}
    void Initialize();
    void Terminate() {}
    void RegisterCommands(SequenceCommandTable* table);
    // Pitch and heading in degrees.
    void SetDirection(int light, float pitch, float heading);
    void SetColour1(int light, ColorArgb colour) { lights_[light].colour[0] = colour; }
    void SetColour2(int light, ColorArgb colour) { lights_[light].colour[1] = colour; }
    void SetColour3(int light, ColorArgb colour) { lights_[light].colour[2] = colour; }
    void SetEnabled(int light, bool enabled) { lights_[light].enabled = enabled; }
    bool IsEnabled(int light) const { return lights_[light].enabled; }
    const Vector3& Direction(int light) const { return lights_[light].direction; }
    ColorArgb Colour(int light, int which) const { return lights_[light].colour[which]; }
    void Update(float dt);
    void BeginCharacter(const Vector3& position);
    void EndCharacter();

private:
    struct Setting {
        Vector3 direction{0.0f, 0.0f, 1.0f};
        ColorArgb colour[3] = {{0xFFFFFFFFu}, {0xFF000000u}, {0xFF000000u}};
        bool enabled = false;
    };
    NightclubGame* owner_;
    DirectionalLight objects_[kLightCount];
    Setting lights_[kLightCount];
};

class NightclubStage {
public:
    explicit NightclubStage(NightclubGame* owner) : owner_(owner) {}
    // Builds the room from "cab_bg00.csc" in the work buffer and sets the
    // venue's stage effect from its BACKGROUND record.
    void Initialize(void* workBuffer, uint32_t workSize);
    void Terminate();
    void Update(float dt);
    void Draw();
    // The room's own light set when the room model brings lights (its set
    // holds any), else null: the characters are then lit by the club's two.
    LightSet* GetLightSet() const;
    bool dithered() const { return dither_; }

private:
    NightclubGame* owner_;
    StageObject* object_ = nullptr;
    bool dither_ = false;
};

// The screen filter and the likability gauge.
class NightclubScreenFilter {
public:
    explicit NightclubScreenFilter(NightclubGame* owner) : owner_(owner) {}
    void Initialize();
    void Terminate();
    // Moves the gauge one point toward the hostess's likability.
    void Update(float dt);
    // hostcore's gauge picture at the top left, showing the displayed value.
    void DrawGauge();
    void DrawWhiteFilter();
    void DrawColourFill(ColorArgb colour);
    int displayed() const { return displayed_; }

private:
    int Likability() const;
    NightclubGame* owner_;
    LayoutTexturesPtr textures_;
    int displayed_ = 0;
    float timer_ = 0.0f;
};
