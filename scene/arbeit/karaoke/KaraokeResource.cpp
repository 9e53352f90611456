/*
 * Carries the karaoke job's shared data from one state to the next. Load opens the archive, reads
 * the charts, looks up texts and builds the sprites; Release undoes this at the end of the visit.
 * In between, SelectSong sets what a note is worth, AddResult turns each judged note into score
 * and counts, and the result and ranking read them back. A state asks for its successor through
 * SetNextState, which just records the id for the scene to read.
 */
#include "scene/arbeit/karaoke/KaraokeResource.h"

#include "host/Layout.h"
#include "host/Memory.h"
#include "host/PlayRecords.h"
#include "host/ResourceManager.h"
#include "host/SceneManager.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitSprite.h"

OVERLAY_STATIC_INIT_PLAIN()

KaraokeResource::KaraokeResource(SceneArbeit* owner)
    : ArbeitResource(owner),
      stateId(kSelect),
      previousStateId(kSelect),
      builtInNames{},
      songTitles{},
      playerName(""),
      lastRowLabel(""),
      rankingEvent(HostTrace::EventInfo("Karaoke::Ranking")),
      hud{nullptr, nullptr},
      selectedSong(1),
      maxScore(800),
      noteValue{},
      noteCount(0),
      score(0.0f),
      combo(0),
      missCount(0),
      grade1(0),
      grade2(0),
      grade3(0),
      level(0) {}

KaraokeResource::~KaraokeResource() {}

void KaraokeResource::Load() {
    // The visit is counted at load, before a song is chosen, so leaving without singing still
    // counts.
    PlayRecords_AddCount(PlayRecordsPtr, kPlayCounter, 1);
    GetTempHeap()->SetActive(1);
    archive.Open();
    effectFactory.Load(this, 44, 45);
    params.Load(this);
    for (int i = 0; i < kBuiltInNames; ++i) builtInNames[i] = GetMessage("MR5_%04d", i + 51);
    // The charts must be loaded by now, because the title ids come from their song records. The id
    // is cut to a byte, the same width GetSongTitle compares.
    for (int s = 0; s < KaraokeParameterFile::kSongCount; ++s) {
        const uint8_t id = uint8_t(params.GetSong(uint16_t(s + 1)).songId);
        songTitles[s] = SongTitle{id, GetMessage("MR5_%04d", int(id) + 30)};
    }
    playerName = GetMessage("MR5_0050");
    lastRowLabel = GetMessage("MR5_0014");
    for (int slot : {0, 4, 15, 16, 17, 19, 20, 18}) LoadCse(slot);
    // The ranking's list stands at node 34 of slot 19: the layout's node
    // table is made here rather than in the frame the ranking opens.
    if (cse[19].cse) cse[19].cse->GetNodeById(34);
    // A sprite that already exists is kept. Release sets both pointers to null, so a later Load
    // builds new ones.
    for (int i = 0; i < 2; ++i)
        if (!hud[i]) {
            hud[i] = new ArbeitSprite(this);
            if (hud[i]) hud[i]->SetAnimation(i == 0 ? 27 : 41);
        }
    camera.Setup();
    ResourceManager* loader = GetResourceManager();
    loader->SetArchive("arbeit.cpk");
    for (int entry : {28, 29, 232, 245}) loader->QueueFile(archive.GetFileName(entry), 0);
    loader->StartLoad();
    loader->WaitLoad();
    LoadAudio();
    GetSceneManager()->BeginLoading();
}

void KaraokeResource::Release() {
    camera.Term();
    for (ArbeitSprite*& s : hud) {
        delete s;
        s = nullptr;
    }
    ReleaseAllCse();
    params.Unload();
    ReleaseAudio();
    stageEffect.Release();
    effectFactory.Unload();
    archive.Close();
    QwTextureManager::Clear(GetTextureManager());
}

void KaraokeResource::Update() { audio.Update(); }

void KaraokeResource::SetNextState(int id) {
    previousStateId = stateId;
    stateId = id;
}

// Must run before the first AddResult of a song, which depends on the note values and maximum set
// here. It leaves the score, combo and grade counts as they are.
void KaraokeResource::SelectSong(uint16_t song) {
    selectedSong = song;
    const KaraokeSongRecord record = params.GetSong(song);
    maxScore = record.fullScore ? 1000 : 800;
    noteCount = 0;
    // Counts entries up to the first whose time is not above zero. The negated test also stops at
    // a NaN, and a chart with no end mark stops at 512.
    for (uint16_t i = 1; i <= KaraokeParameterFile::kNotesPerBlock; ++i) {
        if (!(params.GetNote(record.noteBlock, i).noteTime > 0.0f)) break;
        ++noteCount;
    }
    // No notes: the values are never used (nothing can be judged).
    const float v = noteCount ? float(maxScore) / float(noteCount) : 0.0f;
    // Types 4 and 5 count double, yet the share is taken over the plain note count. With 200 notes
    // and a maximum of 800, a note is worth 4 and a double one 8, so a chart holding doubles can
    // add up to more than the maximum; AddResult caps it.
    for (int t = 0; t < kNoteTypes; ++t) noteValue[t] = t == 4 || t == 5 ? 2.0f * v : v;
}

uint16_t KaraokeResource::GetSongId() const { return params.GetSong(selectedSong).songId; }
bool KaraokeResource::IsFullScoreSong() const { return params.GetSong(selectedSong).fullScore != 0; }

// A grade outside 0..3 changes no count and no combo. Grades 1 to 3 earn the same points and
// differ just in the counter they raise.
void KaraokeResource::AddResult(int grade, int noteType) {
    if (grade == 0) {
        combo = 0;
        ++missCount;
    } else if (grade >= 1 && grade <= 3) {
        // A type outside the table is worth nothing.
        if (noteType >= 0 && noteType < kNoteTypes) score += noteValue[noteType];
        ++combo;
        if (grade == 1) ++grade1;
        if (grade == 2) ++grade2;
        if (grade == 3) ++grade3;
    }
    if (score >= float(maxScore)) score = float(maxScore);
}

// The text pointer is tested first because an unfilled slot has id 0 and would otherwise match
// song id 0 with a null text.
std::string_view KaraokeResource::GetSongTitle(uint8_t songId) {
    for (const SongTitle& t : songTitles)
        if (t.text.data() && t.songId == songId) return t.text;
    return GetMessage("MR5_%04d", int(songId) + 30);
}
// Before the load (or outside the list).
std::string_view KaraokeResource::LookUpBuiltInName(int i) {
    if (i < 0 || i >= kBuiltInNames) return "";
    return GetMessage("MR5_%04d", i + 51);
}
const char* KaraokeResource::GetSongCaption(uint8_t songId) { return GetMessage("MR5_%04d", int(songId) + 20); }
// The grade picks the message directly: a score in a grade 5 row reads "MR5_0085".
const char* KaraokeResource::GetRankComment(uint16_t s) {
    return GetMessage("MR5_%04d", 80 + int(params.FindRank(s).rankGrade));
}
const char* KaraokeResource::GetScoreScaleText(bool full) { return GetMessage(full ? "MR5_0005" : "MR5_0004"); }

// The guide's layout comes from slot 15, which the resource's Load fills, so the resource must be
// loaded before a karaoke state is entered.
void KaraokeState::Enter() {
    ArbeitState::Enter();
    guide.SetLayout(karaoke->cse[15].cse, 0);
}
