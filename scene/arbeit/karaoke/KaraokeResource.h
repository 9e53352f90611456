// What the karaoke job's states share for one visit: the job archive, the
// camera, two HUD sprites (stage backdrop, score gauge), the stage effect,
// the charts, the chosen song and the score of the one song played.
#pragma once
#include <cstdint>
#include <string_view>

#include "host/Archive.h"
#include "host/Trace.h"
#include "scene/arbeit/karaoke/KaraokeParameterFile.h"
#include "scene/common/arbeit/ArbeitEffectModel.h"
#include "scene/common/arbeit/ArbeitResource.h"
#include "scene/common/arbeit/ArbeitState.h"
#include "scene/common/arbeit/KaraokeCamera.h"

class ArbeitSprite;

class KaraokeResource : public ArbeitResource {
public:
    enum StateId { kSelect = 0, kPlay = 1, kResult = 2, kRanking = 3 };
    static constexpr int kNoteTypes = 10;
    static constexpr int kPlayCounter = 13;

    explicit KaraokeResource(SceneArbeit* scene);
    ~KaraokeResource() override;
    void Load() override;
    void Release() override;
    void Update() override;
    JobArchive* GetArchive() override { return &archive; }

    void SetNextState(int id);
    int GetStateId() const { return stateId; }
    KaraokeCamera* GetCamera() { return &camera; }
    ArbeitSprite* GetSprite(int i) { return i == 0 || i == 1 ? hud[i] : nullptr; }
    ArbeitEffectModelFactory* GetEffectFactory() { return &effectFactory; }
    ArbeitEffectModel* GetEffect() { return &stageEffect; }
    const KaraokeParameterFile* GetParameters() const { return &params; }

    // Keeps the song and derives its maximum, note count and note values.
    void SelectSong(uint16_t song);
    uint16_t GetSelectedSong() const { return selectedSong; }
    uint16_t GetSongId() const;
    bool IsFullScoreSong() const;
    uint16_t GetNoteCount() const { return noteCount; }
    int GetMaxScore(bool full) const { return full || IsFullScoreSong() ? 1000 : 800; }
    // Grade 0 a miss, 1..3 a hit worth the type's value; the score stops at
    // the maximum.
    void AddResult(int grade, int noteType);
    uint16_t GetScore() const { return uint16_t(score); }
    uint16_t GetCombo() const { return combo; }
    uint16_t GetMissCount() const { return missCount; }
    uint16_t GetGrade1Count() const { return grade1; }
    uint16_t GetGrade2Count() const { return grade2; }
    uint16_t GetGrade3Count() const { return grade3; }
    uint16_t GetJudgedCount() const { return uint16_t(missCount + grade1 + grade2 + grade3); }
    uint16_t GetLevel() const { return level; }
    void SetLevel(uint16_t v) { level = v; }
    static uint16_t GetMaxLevel() { return 2; }

    // The ranking opens with all its rows in one frame, so the texts it
    // shows are looked up at load with their lengths: the chart's songs'
    // titles (another song's when asked), the built-in names ("MR5_0051"
    // on), the player's name and the last row's place label. The texts are
    // the message table's, zero-terminated.
    std::string_view GetSongTitle(uint8_t songId);
    const char* GetSongCaption(uint8_t songId);
    static constexpr int kBuiltInNames = 20;
    std::string_view GetBuiltInName(int i) const {
        return i >= 0 && i < kBuiltInNames && builtInNames[i].data() ? builtInNames[i] : LookUpBuiltInName(i);
    }
    std::string_view GetPlayerName() const { return playerName; }
    std::string_view GetLastRowLabel() const { return lastRowLabel; }
    const char* GetRankComment(uint16_t score);
    const char* GetScoreScaleText(bool full);

    int stateId;
    int previousStateId;
    static std::string_view LookUpBuiltInName(int i);
    std::string_view builtInNames[kBuiltInNames];  // null before the load
    struct SongTitle {
        uint8_t songId;
        std::string_view text;  // null before the load
    };
    SongTitle songTitles[KaraokeParameterFile::kSongCount];
    std::string_view playerName;
    std::string_view lastRowLabel;
    HostTrace::OpInfo* rankingEvent;  // "Karaoke::Ranking", named once with the resource
    JobArchive archive;
    KaraokeCamera camera;
    ArbeitSprite* hud[2];
    ArbeitEffectModelFactory effectFactory;
    ArbeitEffectModel stageEffect;
    KaraokeParameterFile params;
    uint16_t selectedSong;
    uint16_t maxScore;
    float noteValue[kNoteTypes];
    uint16_t noteCount;
    float score;
    uint16_t combo;
    uint16_t missCount;
    uint16_t grade1, grade2, grade3;
    uint16_t level;
};

// The base of the karaoke states: the guide takes the job's guide layout.
class KaraokeState : public ArbeitState {
public:
    explicit KaraokeState(KaraokeResource* res) : ArbeitState(res), karaoke(res) {}
    ~KaraokeState() override {}
    void Enter() override;
    void Leave() override { ArbeitState::Leave(); }

    KaraokeResource* karaoke;
};
