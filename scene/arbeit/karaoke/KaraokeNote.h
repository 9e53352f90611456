// The karaoke's rhythm core. A note flies along a curve to its ring and is
// judged by the face button pressed and the distance of the press from its
// time; the sequencer spawns the chart's notes ahead of the song clock into
// a ring of twelve and hands each press to the oldest note still waiting.
#pragma once
#include <cstdint>

#include "host/InputState.h"
#include "host/Types.h"
#include "scene/arbeit/karaoke/KaraokeParameterFile.h"
#include "scene/common/arbeit/ArbeitEffectModel.h"
#include "scene/common/arbeit/ArbeitHudSprites.h"

class ArbeitSprite;
class KaraokeResource;

// The eased progress g(5p) / g(5) of p in 0..1: increasing, 0 at 0 and 1 at 1.
float KaraokeEase(float p);

namespace KaraokeNoteType {
constexpr uint32_t kFaceButtons = 0xF000;
enum Kind { kTap, kChord, kLong, kUnknown };
Kind KindOf(int type);
// The button a tap or long note asks for; a chord's pair; 0 for a type
// outside 0..9 (any press misses it).
uint32_t ButtonsOf(int type);
}  // namespace KaraokeNoteType

class KaraokeNote {
public:
    enum Phase { kIdle = 0, kApproaching = 1, kHolding = 2, kFading = 3 };
    static constexpr float kChordWindow = 0.1f;
    static constexpr float kFadeSeconds = 1.5f;

    KaraokeNote();
    ~KaraokeNote();
    void Setup(KaraokeResource* res);
    void Release();
    void Spawn(const KaraokeNoteStyle& style, const KaraokeNotePath& path, float spawnTime);
    void Update(float dt);
    // False when the note takes no more input (judged or done).
    bool Judge(const InputState* input, float dt);
    void Draw();
    bool IsActive() const { return phase != kIdle; }
    bool IsFinished() const { return finished != 0; }
    float ArrivalTime() const { return style.leadTime - style.leadTime / 5.0f; }
    float Elapsed() const { return songTime - spawnTime; }

    KaraokeResource* resource;
    ArbeitSprite* trail;
    ArbeitSprite* marker;
    ArbeitSprite* ring;
    ArbeitEffectModel effects[3];
    int nextEffect;
    ArbeitMiniResultSprite gradeMark;
    ArbeitCountComboSprite comboCounter;
    float timer;
    float songTime;
    float spawnTime;
    KaraokeNoteStyle style;
    KaraokeNotePath path;
    uint8_t finished;
    int phase;
    uint32_t firstButton;
    float chordTimer;
    Vector3 position;
    int holdGrade;

private:
    bool JudgeTap(const InputState* input);
    bool JudgeLong(const InputState* input);
    void Move();
    void UpdateRing();
    void UpdateHold();
    void OnJudged(int judgedPhase, int grade);
    void PlayTapResult(int grade);
    void PlayLongResult(int judgedPhase, int grade);
    void FinishHold();
    void Fade();
    void ShowGrade(int grade, bool atMarker);
    void ShowCombo(unsigned combo, bool atMarker);
    void HitEffect(int kind);
    void PlaySe(int cue);
    bool IsChord() const { return KaraokeNoteType::KindOf(style.noteType) == KaraokeNoteType::kChord; }
    bool IsLong() const { return KaraokeNoteType::KindOf(style.noteType) == KaraokeNoteType::kLong; }
};

class KaraokeNoteSequencer {
public:
    static constexpr int kRing = 12;

    KaraokeNoteSequencer();
    ~KaraokeNoteSequencer();
    void Setup(KaraokeResource* res);
    void Start(uint16_t song);
    void Update(float dt);
    int HandleInput(const InputState* input, float dt);
    void Draw();
    bool IsActive() const { return active != 0; }
    void Release();
    // Releases the hit effects of at most `most` notes that will not draw
    // them again: every note once the song has stopped, else the idle ones
    // (the caller spawns no more notes).
    void ReleaseUnseenEffects(int most);

    KaraokeResource* resource;
    KaraokeNote notes[kRing];
    int writePos;
    int readPos;
    // Notes spawned and not yet past the read position: with twelve waiting
    // the two positions meet, so equal positions alone do not say "none".
    int waiting;
    uint8_t active;
    KaraokeSongRecord song;
    uint16_t nextIndex;
};
