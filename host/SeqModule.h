// hostcore's script modules: command sets of hostcore's own that a scene adds
// to a sequence engine's command table (Init, then RegisterCommands), steps
// each frame (Update, where a module has one), draws (A and M) and ends
// (Term). What each command takes and does is listed in host/README.md.
//
// A command's numbers may be written as integers or floats; a name argument
// is a key (HashName). A timed command keeps its script waiting until its
// time has run out on the module's Update; a module that is never updated
// holds its script for ever, as the engine's own figures would.
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "host/SequenceEngine.h"
#include "host/Types.h"

// Seconds left of a module's timed command, shared with the wait the script
// holds (the wait outlives a module that is ended first).
typedef boost::shared_ptr<float> SeqModuleClock;

// A: the screen fade over the scene ("screen_fade").
class SeqModuleA {
public:
    SeqModuleA();
    void Init();
    void RegisterCommands(SequenceCommandTable* table);
    void Update(float dt);
    void Draw();
    void Term();
    // Fades from the colour on screen to `colour` over `seconds` (0: at once).
    void FadeOut(ColorArgb colour, float seconds);
    // The colour on screen now (0xAARRGGBB; alpha 0 draws nothing).
    uint32_t CurrentColor() const;
    const SeqModuleClock& Clock() const { return left_; }

private:
    uint32_t from_, to_;
    float length_;
    SeqModuleClock left_;
};

// B: layouts the script shows and hides by name ("layout_show", "layout_hide").
class SeqModuleB {
public:
    static constexpr int kMaxShown = 8;
    SeqModuleB();
    void Init();
    void RegisterCommands(SequenceCommandTable* table);
    // The command set under the name the club registers it by (the same commands).
    void RegisterCommandSet(SequenceCommandTable* table);
    void Update(float dt);
    void Term();
    // Shows a layout for `seconds` (0: until hidden); false when 8 are shown.
    bool Show(uint32_t layoutKey, float seconds);
    void Hide(uint32_t layoutKey);
    bool IsShown(uint32_t layoutKey) const;

private:
    struct Shown {
        uint32_t key;
        float left;  // seconds until hidden; 0: until the script hides it
    };
    Shown shown_[kMaxShown];
    int count_;
};

// C: where the script's camera looks ("camera_look").
class SeqModuleC {
public:
    SeqModuleC();
    void Init();
    void RegisterCommands(SequenceCommandTable* table);
    void Term();
    void Look(const Vector3& eye, const Vector3& target);
    Vector3 eye, target;
};

// D: the motions the script gives the characters ("chara_motion").
class SeqModuleD {
public:
    static constexpr int kSlots = 4;
    SeqModuleD();
    void Init();
    void RegisterCommands(SequenceCommandTable* table);
    void Update(float dt);
    void Term();
    void SetMotion(int slot, uint32_t motionKey, float seconds);
    // The motion key of a slot (0: none or a slot outside 0..3).
    uint32_t Motion(int slot) const;
    const SeqModuleClock& Clock() const { return left_; }

private:
    uint32_t motion_[kSlots];
    SeqModuleClock left_;
};

// E: the colours of the script's lights ("light_color").
class SeqModuleE {
public:
    static constexpr int kLights = 4;
    SeqModuleE();
    void Init();
    void RegisterCommands(SequenceCommandTable* table);
    void Term();
    // False for an index outside 0..3.
    bool SetLightColor(int index, uint32_t argb);
    uint32_t LightColor(int index) const;

private:
    uint32_t color_[kLights];
};

// F: ties an engine's figure and camera blocks to the scene; no commands.
class SeqModuleF {
public:
    void Attach(SequenceEngine* engine);
    SequenceEngine* Engine() const { return engine_; }

private:
    SequenceEngine* engine_ = nullptr;
};

// G: sound cues ("se_play", "se_stop") on hostcore's cue player.
class SeqModuleG {
public:
    explicit SeqModuleG(void* owner = nullptr);
    void Init();
    void RegisterCommands(SequenceCommandTable* table);
    void Update(float dt);
    void Term();
    void PlaySe(uint32_t cueKey, int flags);
    void StopSe(uint32_t cueKey, int flags);
    // Cues started through this module and not stopped since (at most 8 kept).
    int PlayingCount() const { return playing_; }

private:
    void* owner_;
    uint32_t cues_[8];
    int playing_;
};

// H: a wait in seconds of the frame time ("wait_time"), and the scene
// request a script leaves ("scene").
class SeqModuleH {
public:
    SeqModuleH();
    void Init();
    void RegisterCommands(SequenceCommandTable* table);
    void Update(float dt);
    void Term();
    void Wait(float seconds);
    const SeqModuleClock& Clock() const { return left_; }

private:
    SeqModuleClock left_;
};

// I: a wait for a button ("wait_button").
class SeqModuleI {
public:
    void Init();
    void RegisterCommands(SequenceCommandTable* table);
    void Term();
};

// J: the script's camera shake ("camera_shake").
class SeqModuleJ {
public:
    SeqModuleJ();
    void Init();
    void RegisterCommands(SequenceCommandTable* table);
    void Update(float dt);
    void Term();
    void Shake(float strength, float seconds);
    // The shake's strength now (0 when none runs).
    float Strength() const;

private:
    float strength_;
    SeqModuleClock left_;
};

// K: the music stream ("bgm_stop").
class SeqModuleK {
public:
    void Init();
    void RegisterCommands(SequenceCommandTable* table);
    void Term();
};

// L: the ambient colour of the script's lights ("light_ambient").
class SeqModuleL {
public:
    SeqModuleL();
    void Init();
    void RegisterCommands(SequenceCommandTable* table);
    void Term();
    uint32_t ambient;
};

// M: a caption of the message table over the scene ("caption").
class SeqModuleM {
public:
    SeqModuleM();
    void Init();
    void RegisterCommands(SequenceCommandTable* table);
    void Update(float dt);
    void Draw();
    void Term();
    void Show(uint32_t textKey, float seconds);
    // The caption shown, or null.
    const char* Caption() const { return text_; }

private:
    const char* text_;
    SeqModuleClock left_;
};

// N: the letterbox bars ("letterbox").
class SeqModuleN {
public:
    void Init();
    void RegisterCommands(SequenceCommandTable* table);
    void Term();
    bool shown = false;
};

// O: characters turned by the script over a time ("chara_turn").
class SeqModuleO {
public:
    static constexpr int kSlots = 4;
    SeqModuleO();
    void Init();
    void RegisterCommands(SequenceCommandTable* table);
    void Update(float dt);
    void Term();
    void Turn(int slot, float degrees, float seconds);
    // A slot's facing in degrees (0 for a slot outside 0..3).
    float Facing(int slot) const;

private:
    float facing_[kSlots];
    float rate_[kSlots];  // degrees a second while turning
    SeqModuleClock left_;
};
