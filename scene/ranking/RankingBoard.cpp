/*
 * Plays out what a ranked fight did to the player's place and writes the result into the saved
 * record. Setup loads packs and layout, reads the player's and the challenged rank from the record
 * and derives from them and the fight's result which change to play. Update runs StepState, whose
 * states share one timer: 1 and 2 play the change animation, 3 to 5 fade, slide and refill the
 * rows, 6 to 9 book money, counters and rewards, 10 browses and 11 waits to leave. The rows stay
 * fixed in the layout; FillRows writes the ranks from firstRow on into them.
 */
#include "scene/ranking/RankingBoard.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cmath>
#include <cstdio>

#include "common/bytes/Bytes.h"
#include "host/BattleSetup.h"
#include "host/Draw2D.h"
#include "host/GameData.h"
#include "host/GameFlags.h"
#include "host/Graphics.h"
#include "host/GuideOverlay.h"
#include "host/HonourRecord.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/Pad.h"
#include "host/PlayRecords.h"
#include "host/PlayerMoney.h"
#include "host/ResourceManager.h"
#include "host/RewardSystem.h"
#include "host/SceneManager.h"
#include "host/ScreenFader.h"
#include "host/Sound.h"
#include "host/TextCodes.h"
#include "host/Types.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr int kFrameIds[3] = {424, 425, 426};
constexpr int kRowTextIds[RankingBoard::kRows] = {212, 229, 233, 237, 241, 245, 249};
constexpr int kRowFrameIds[RankingBoard::kRows] = {109, 363, 368, 373, 378, 383, 388};
constexpr int kHeaderIds[4] = {358, 359, 360, 361};
// Children of a row's text node: rank, name, second text, prize, "&".
constexpr int kRankCell = 1, kNameCell = 2, kTitleCell = 3, kPrizeCell = 4, kAndCell = 5;
constexpr int kSecondDistrictNode = 468;
constexpr int kOtherDistrictNodes[3] = {467, 418, 421};

const char* const kPrizeFiles[3] = {"vesmor_defend_prize.bin", "trevask_defend_prize.bin", "boss_defend_prize.bin"};
const char* const kCaptions[3] = {"JA1_0001", "JA1_0003", "JA1_0002"};
// The change animations of groups 4..6 and the sounds of the board (keys of
// our layout and sound data).
const char* const kChangeAnimations[3] = {"rank_promotion", "rank_loss", "rank_defence"};
const char* const kBank = "sound/se_nightclub.sgd";
const char* const kPromotionSound = "SE_RANK_UP";
const char* const kCursorSound = "SE_CURSOR";
const char* const kConfirmSound = "SE_DECIDE";
constexpr int kLossCue = 4, kDefenceCue = 17, kSlideCue = 13;

// A prize file opens with the row count in its first word; each row starts with 16-bit words for
// rank, streak and the two values state 9 passes to Grant.
constexpr size_t kPrizeHeader = 8, kPrizeRowSize = 12;
constexpr float kPause = 0.5f, kFade = 0.5f, kSlideStep = 0.2f;

uint32_t WhiteWithAlpha(uint32_t alpha) { return alpha << 24 | 0x00FFFFFFu; }
}  // namespace

// Ranks count from 1, so the 0 given without a record matches no row: Draw then uses plain frames
// and VisibleRow returns -1.
int RankingBoard::Rank() const { return record ? record[DefendRanking::kRank] : 0; }
int RankingBoard::Challenged() const { return record ? record[DefendRanking::kChallenged] : 0; }

// The record starts with one byte per place, rank 1 at index 0, holding the entrant who stands
// there. Outside 1 to kMaxEntrants this gives 0 and SetEntrant writes nothing.
uint32_t RankingBoard::Entrant(int rank) const {
    return (record && rank >= 1 && rank <= DefendRanking::kMaxEntrants) ? record[rank - 1] : 0;
}
void RankingBoard::SetEntrant(int rank, uint32_t entrant) {
    if (record && rank >= 1 && rank <= DefendRanking::kMaxEntrants) record[rank - 1] = uint8_t(entrant);
}

void RankingBoard::Setup() {
    SceneManager* scenes = GetSceneManager();
    scenes->BeginLoading();
    const SceneRequest* request = scenes->GetSceneParameter();
    list = request ? request->arg[0] : -1;

    resources = RankingResources::GetInstance();
    if (resources) {
        resources->Init();
        resources->LoadTexturePack(HashName("cse_tex.pack"));
        resources->LoadCsePack(HashName("cse_cse.pack"));
        resources->LoadSettingPack(HashName("setting.pack"));
    }

    // The prize rows come from the disc: only whole rows inside the entry count.
    if (list >= 0 && list < 3 && resources && resources->settingPack) {
        PackReader settings(resources->settingPack, resources->settingPackSize);
        const uint32_t key = HashName(kPrizeFiles[list]);
        const uint8_t* file = static_cast<const uint8_t*>(settings.EntryData(key));
        const uint32_t size = settings.EntrySize(key);
        if (file && size >= kPrizeHeader) {
            // A 40-byte entry has room for (40 - 8) / 12 = 2 rows, so a stored count of 5 is cut
            // to 2.
            const uint32_t fit = (size - kPrizeHeader) / kPrizeRowSize;
            // This is no copy: FindPrizeRow and state 9 read the entry's data later, so it must
            // stay loaded as long as the board.
            prizes = file + kPrizeHeader;
            prizeCount = int32_t(std::min(ReadU32LE(file), fit));
        }
        caption_ = MessageTable::GetTextByLabel(kCaptions[list]);
    }

    LoadLayout();
    if (!layout) {
        leaving = 1;  // no memory for the layout: the scene only ends
        return;
    }
    for (int i = 0; i < 3; ++i) frames[i] = layout->GetNodeById(kFrameIds[i]);
    for (int i = 0; i < kRows; ++i)
        rows[i] = {layout->GetNodeAt(2)->FindChild(kRowTextIds[i]), layout->GetNodeAt(3)->FindChild(kRowFrameIds[i])};
    const bool second = list == 1;
    layout->GetNodeAt(1)->FindChild(kSecondDistrictNode)->SetVisible(second ? 0 : 1);
    layout->GetNodeAt(1)->FindChild(kOtherDistrictNodes[0])->SetVisible(second ? 1 : 0);
    layout->GetNodeAt(3)->FindChild(kOtherDistrictNodes[1])->SetVisible(second ? 1 : 0);
    layout->GetNodeAt(3)->FindChild(kOtherDistrictNodes[2])->SetVisible(second ? 1 : 0);

    // The resting heights are taken before any slide. PlaceRow adds its offset to them, not to the
    // current position, so calls in successive frames don't add up.
    for (int i = 0; i < kRows; ++i) rowY_[i] = {rows[i].text->Y(), rows[i].frame->Y()};
    rowStep = rows[1].frame->Y() - rows[0].frame->Y();
    timer = 0.0f;
    state = 1;

    record = DefendRanking::GetRecord(PlayRecordsPtr, list, rowStep, rows[0].frame->Y(), 0);
    entrantCount = std::min(DefendRanking::GetCount(PlayRecordsPtr, list), DefendRanking::kMaxEntrants);
    if (record) {
        // Saved places outside the list would move bytes past the record.
        uint8_t& rank = record[DefendRanking::kRank];
        uint8_t& challenged = record[DefendRanking::kChallenged];
        if (entrantCount > 0) rank = uint8_t(std::clamp<int>(rank, 1, entrantCount));
        // A record without a challenged rank gets the next better place, 4 for rank 5, or 2 when
        // the player holds rank 1.
        if (challenged == 0) challenged = uint8_t(rank - 1 != 0 ? rank - 1 : 2);
        if (entrantCount > 0) challenged = uint8_t(std::clamp<int>(challenged, 1, entrantCount));
    }

    won = BattleSetupPtr->S32(BattleSetup::kModeWord) == 0;
    const int rank = Rank(), challenged = Challenged();
    // A smaller number is the better place. A player at 10 who beat 7 is promoted, and one at 7
    // who lost to 10 loses the place. In the other two cases the ranks stay, so kDefence also
    // covers a lost challenge and state 6 must look at won again.
    if (challenged < rank)
        kind = won ? kPromotion : kDefence;
    else
        kind = won ? kDefence : kLossOfPlace;

    // In a long list the player starts in the fourth row: rank 10 gives firstRow 6 and shows ranks
    // 7 to 13. A challenged rank more than three places below pushes the window down until it fits
    // in the last row: with 15, firstRow becomes 8 and ranks 9 to 15 show.
    firstRow = rank - 4;
    if (challenged - rank > 3) firstRow += challenged - rank - 3;
    // Both ways: a list of fewer than seven would otherwise start above rank 1.
    firstRow = std::max(0, std::min(firstRow, entrantCount - kRows));
    FillRows();

    GuideOverlay* guide = GetGuideOverlay();
    guide->StartCounter(0, 1);
    guide->Open();
    guide->SetPartHidden(0, 5);
    guide->SetPartVisible(2, 3, 6);
    guide->SetPartText(6, caption_);
    guide->ClearButtons();
    guide->AddButton(kPadCircle, 12);

    GetStreamPlayer()->Play("sound/amb_rankbtl_LR.sgd", 60, 0);
    GetSoundSystem()->LoadBank(HashName(kBank), kBank);
}

void RankingBoard::LoadLayout() {
    layout = SceneNew<CSE>();
    if (!layout) return;
    const void* data = nullptr;
    uint32_t size = 0;
    PackReader layouts;
    if (resources && resources->layoutPack && layouts.Attach(resources->layoutPack, resources->layoutPackSize)) {
        data = layouts.EntryDataByName("30_04_ranking.cse");
        size = layouts.EntrySizeByName("30_04_ranking.cse");
    }
    const TextureManagerRef textures = resources ? resources->textures : TextureManagerRef();
    layout->Load(data, size, &textures);
    PackReader images;
    // textures can only be set when resources is, so resources needs no test of its own here.
    if (textures && resources->texturePack && images.Attach(resources->texturePack, resources->texturePackSize))
        Layout_LoadPendingTextures(textures.get(), &images);
}

void RankingBoard::FillRows() {
    static const char* const kHeaders[4] = {"JA2_0001", "JA3_0001", "JA4_0001", "JA5_0001"};
    for (int h = 0; h < 4; ++h) {
        const char* label = (h == 2 && list == 1) ? kHeaders[1] : kHeaders[h];
        layout->GetNodeAt(1)->FindChild(kHeaderIds[h])->SetText(MessageTable::GetTextByLabel(label));
    }
    for (int i = 0; i < kRows; ++i) {
        CSENode* row = rows[i].text;
        const int k = firstRow + i + 1;
        if (k > entrantCount) {
            for (int cell : {kRankCell, kNameCell, kTitleCell, kPrizeCell, kAndCell}) row->FindChild(cell)->SetText("");
            continue;
        }
        char text[32];
        // The rank and U+4F4D; no printf, every row is filled in one frame.
        char* end = std::to_chars(text, text + 16, k).ptr;
        // Copies three UTF-8 bytes and the terminator, since to_chars writes none; rank 12 takes 2
        // + 3 + 1 = 6 bytes.
        std::memcpy(end, "\xE4\xBD\x8D", 4);
        row->FindChild(kRankCell)->SetText(text);
        const int entrant = int(Entrant(k));
        // Name and title belong to the entrant, the prize to the place, so after MovePlaces an
        // entrant appears with the prize of the new rank.
        row->FindChild(kNameCell)->SetText(DefendRanking::GetName(PlayRecordsPtr, list, entrant));
        row->FindChild(kTitleCell)->SetText(DefendRanking::GetTitle(PlayRecordsPtr, list, entrant));
        uint16_t wide[32];
        const int n = FormatNumberText(wide, 32, DefendRanking::GetPrize(PlayRecordsPtr, list, k), 1, 0);
        for (int c = 0; c <= n; ++c) text[c] = char(wide[c]);  // digits, ',' and '-' only
        row->FindChild(kPrizeCell)->SetText(text);
        if (list == 1) row->FindChild(kAndCell)->SetText("&");
    }
}

int RankingBoard::FindPrizeRow() const {
    if (!record || !prizes) return -1;
    for (int i = 0; i < prizeCount; ++i) {
        const uint8_t* row = prizes + kPrizeRowSize * size_t(i);
        // Both words must match. State 7 raises the streak before it asks, so the fourth defence
        // in a row at rank 3 looks for the row with 3 and 4.
        if (ReadU16LE(row) == record[DefendRanking::kRank] && ReadU16LE(row + 2) == record[DefendRanking::kStreak])
            return i;
    }
    return -1;
}

int RankingBoard::VisibleRow(int rank) const {
    const int i = rank - 1 - firstRow;
    return (i >= 0 && i < kRows) ? i : -1;
}

void RankingBoard::SetAlpha(CSENode* frame, int rank, uint32_t alpha) {
    if (frame) frame->SetColor(WhiteWithAlpha(alpha));
    const int i = VisibleRow(rank);
    if (i >= 0) rows[i].text->SetColor(WhiteWithAlpha(alpha));
}

void RankingBoard::AddPrize(int rank, int sign) {
    AddMoney(PlayerDataPtr, sign * DefendRanking::GetPrize(PlayRecordsPtr, list, rank));
}

void RankingBoard::Enter(int32_t next) {
    // Each state measures its time from 0. SlideRows relies on that: its first cue needs before to
    // be 0 on the first call.
    state = next;
    timer = 0.0f;
}

void RankingBoard::Update(float t) {
    if (leaving) {
        SceneManager* scenes = GetSceneManager();
        // leaving stays set, so this is tried in each later frame until loading is done; the
        // IsChanging test keeps EndScene out of a change already running.
        if (GetResourceManager()->IsLoaded() && !scenes->IsChanging()) scenes->EndScene(3);
        return;
    }
    if (!layout) return;
    layout->Update(t);
    StepState(t);
    GetGuideOverlay()->Update(t);
}

// The rows between the two places move down one place each, 0.2 s apart,
// the row next to the moving entrant first.
void RankingBoard::SlideRows(float before) {
    const int lo = std::min(Rank(), Challenged()), hi = std::max(Rank(), Challenged());
    for (int j = 0; j < hi - lo; ++j) {
        // If 10 beats 7, ranks 9, 8 and 7 start at 0.0, 0.2 and 0.4 s and the last arrives at 0.6
        // s, when state 4 ends.
        const float start = kSlideStep * float(j);
        // True only in the frame where the timer passes start, so each cue sounds once, even for a
        // row that is off screen.
        if (before <= start && timer > start) GetSePlayer()->PlayCue(HashName(kBank), kSlideCue, 0);
        const int i = VisibleRow(hi - 1 - j);
        if (i < 0) continue;
        const float share = std::clamp((timer - start) / kSlideStep, 0.0f, 1.0f);
        PlaceRow(i, share * (rowStep + 0.5f));
    }
}

void RankingBoard::PlaceRow(int i, float down) {
    rows[i].text->SetPosition(rows[i].text->X(), rowY_[i].text + down);
    rows[i].frame->SetPosition(rows[i].frame->X(), rowY_[i].frame + down);
}

// The places change: the entrants between the two ranks shift by one and
// the moving one takes the better place.
void RankingBoard::MovePlaces() {
    const int rank = Rank(), challenged = Challenged();
    const int lo = std::min(rank, challenged), hi = std::max(rank, challenged);
    if (lo == hi) return;
    const uint32_t moving = Entrant(hi);
    // Runs from the larger rank down so that each entrant is read before its place is overwritten.
    // If 10 beats 7, the entrants of 9, 8 and 7 go to 10, 9 and 8, and the saved one to 7.
    for (int k = hi; k > lo; --k) SetEntrant(k, Entrant(k - 1));
    SetEntrant(lo, moving);
    // The two ranks end up side by side: after 10 beats 7 the player has 7 and the beaten entrant
    // 8; after 7 loses to 10 the winner has 7 and the player 8.
    if (kind == kPromotion) {
        record[DefendRanking::kRank] = uint8_t(challenged);
        record[DefendRanking::kChallenged] = uint8_t(challenged + 1);
    } else {
        record[DefendRanking::kChallenged] = uint8_t(rank);
        record[DefendRanking::kRank] = uint8_t(rank + 1);
    }
}

void RankingBoard::StepState(float t) {
    const float before = timer;
    timer += t;
    SePlayer* se = GetSePlayer();
    switch (state) {
        case 1:
            if (timer < kPause) return;
            // kind picks both node and animation, node 4 for a promotion, 5 for a loss and 6 for a
            // defence, so kChangeAnimations must keep the order of Kind.
            layout->GetNodeAt(kind + 4)->PlayAnimation(HashName(kChangeAnimations[kind]));
            if (kind == kPromotion)
                se->PlayByKey(HashName(kPromotionSound));
            else
                se->PlayCue(HashName(kBank), kind == kLossOfPlace ? kLossCue : kDefenceCue, 0);
            Enter(2);
            return;
        case 2:
            if (!layout->GetNodeAt(kind + 4)->IsAnimationAtEnd()) return;
            // Without a record the board goes straight to browsing; states 3 to 9 can therefore
            // use the record unchecked.
            if (!record) return Enter(10);
            Enter(kind == kDefence ? 6 : 3);
            // The one who moves has the larger rank: the player in a promotion, the challenged one
            // in a loss of place. States 3 to 5 fade this frame.
            fading_ = kind == kPromotion ? frames[1] : frames[2];
            return;
        case 3: {
            // At 0.25 s share is 0.5 and the alpha 128; the min ends the fade at exactly 0 when a
            // long frame overshoots.
            const float share = std::min(timer / kFade, 1.0f);
            SetAlpha(fading_, std::max(Rank(), Challenged()), uint32_t(std::lround(255.0f * (1.0f - share))));
            if (timer >= kFade) Enter(4);
            return;
        }
        case 4: {
            const int d = std::abs(Rank() - Challenged());
            SlideRows(before);
            if (timer < kSlideStep * float(d)) return;
            // The order matters from here. The rows return to rest and the vacated row turns
            // opaque while the ranks are still the old ones. After MovePlaces the smaller rank is
            // the mover's new row, which is hidden before FillRows writes the new names, so state
            // 5 can fade it in.
            for (int i = 0; i < kRows; ++i) PlaceRow(i, 0.0f);
            SetAlpha(fading_, std::max(Rank(), Challenged()), 255);
            MovePlaces();
            SetAlpha(fading_, std::min(Rank(), Challenged()), 0);
            FillRows();
            Enter(5);
            return;
        }
        case 5: {
            const float share = std::min(timer / kFade, 1.0f);
            SetAlpha(fading_, std::min(Rank(), Challenged()), uint32_t(std::lround(255.0f * share)));
            if (timer < kFade) return;
            // MovePlaces has run, so this pays the prize of the new rank. A loss of place costs no
            // money.
            if (kind == kPromotion) AddPrize(Rank(), 1);
            Enter(7);
            return;
        }
        case 6:
            // The places have not changed here. A successful defence pays the prize of the
            // player's own rank; a lost challenge costs that of the challenged rank.
            if (won)
                AddPrize(Rank(), 1);
            else
                AddPrize(Challenged(), -1);
            Enter(7);
            return;
        case 7: {
            uint8_t* r = record;
            if (!won) {
                r[DefendRanking::kLosses] = uint8_t((r[DefendRanking::kLosses] + 1) % 100);
                r[DefendRanking::kStreak] = 0;
                return Enter(10);
            }
            r[DefendRanking::kWins] = uint8_t((r[DefendRanking::kWins] + 1) % 100);
            int32_t next = 10;
            if (kind == kDefence) {
                r[DefendRanking::kStreak] = uint8_t((r[DefendRanking::kStreak] + 1) % 100);
                const int row = FindPrizeRow();
                if (row >= 0 && !DefendRanking::IsPrizeGiven(PlayRecordsPtr, list, row)) next = 9;
            } else {
                // The streak counts defences of one place, so a promotion starts it again at 0.
                r[DefendRanking::kStreak] = 0;
            }
            const int rank = Rank();
            // A smaller rank is better, and the strict test ties flag and reward to a new best:
            // with best rank 5, another 5 gives nothing and 4 does.
            if (rank < r[DefendRanking::kBestRank]) {
                r[DefendRanking::kBestRank] = uint8_t(rank);
                const uint32_t flag = DefendRanking::GetFlagKey(PlayRecordsPtr, list, rank);
                if (flag != DefendRanking::kNoFlag) GameFlagSet(flag);
                const bool reward = DefendRanking::GetRewardId(PlayRecordsPtr, list, rank) != 0 &&
                                    DefendRanking::GetRewardFlag(PlayRecordsPtr, list, rank) != 0;
                next = reward ? 8 : 10;
                if (list == 0) HonourRecord::NoteVesmorRank(HonourRecordPtr, rank);
                if (list == 1) HonourRecord::NoteTrevaskRank(HonourRecordPtr, rank);
            }
            return Enter(next);
        }
        case 8:
            if (timer < kPause) return;
            GetRewardSystem()->Grant(DefendRanking::GetRewardId(PlayRecordsPtr, list, Rank()),
                                     DefendRanking::GetRewardFlag(PlayRecordsPtr, list, Rank()), 0, 0);
            return Enter(10);
        case 9: {
            if (timer < kPause) return;
            // Finds the same row as state 7, since rank and streak have not changed in between.
            const int row = FindPrizeRow();
            if (row >= 0) {
                const uint8_t* p = prizes + kPrizeRowSize * size_t(row);
                DefendRanking::MarkPrize(PlayRecordsPtr, list, row, 1);
                GetRewardSystem()->Grant(ReadU16LE(p + 4), ReadU16LE(p + 6) & 0xFF, 0, 0);
            }
            return Enter(10);
        }
        case 10:
            // Scrolling changes only firstRow, one rank per step. With 20 entrants it runs from 0
            // to 13; with seven or fewer neither scroll branch is taken.
            if (Pad::IsRepeatedWithStick(kPadUp) && firstRow > 0) {
                --firstRow;
                se->PlayByKey(HashName(kCursorSound));
                FillRows();
            } else if (Pad::IsRepeatedWithStick(kPadDown) && firstRow < entrantCount - kRows) {
                ++firstRow;
                se->PlayByKey(HashName(kCursorSound));
                FillRows();
            } else if (Pad::IsPressed(kPadCircle)) {
                se->PlayByKey(HashName(kConfirmSound));
                GetScreenFader()->FadeTo(ColorFromArgb(0xFF000000u), 1.0f);
                GetSceneManager()->EndLoading();
                Enter(11);
            }
            return;
        case 11:
            if (GetGuideOverlay()->IsCounterBusy(0)) return;
            leaving = 1;
            Enter(0);
            return;
        default:
            return;
    }
}

void RankingBoard::Draw() {
    Graphics::SetClearColor(ColorFromArgb(0));
    Graphics::SetAmbientColor(ColorFromArgb(0));
    Graphics::ClearScreen(23);
    if (!layout) return;
    layout->GetNodeAt(0)->Draw();
    layout->GetNodeAt(1)->Draw();
    const int rank = Rank(), challenged = Challenged();
    for (int i = 0; i < kRows; ++i) {
        const int k = firstRow + i + 1;
        // Three frame nodes serve all seven rows: the matching one is moved to the row and drawn
        // again. The player's frame wins if both ranks are equal.
        CSENode* frame = k == rank ? frames[1] : k == challenged ? frames[2] : frames[0];
        frame->SetPosition(std::round(rows[i].frame->X()), std::round(rows[i].frame->Y()));
        frame->Draw();
    }
    for (int g = 3; g <= 6; ++g) layout->GetNodeAt(g)->Draw();
    DrawScrollBar(442, 68, 160, entrantCount, kRows, firstRow);
    GetGuideOverlay()->Draw();
}

void RankingBoard::Release() {
    DefendRanking::Leave(PlayRecordsPtr, list);
    // The layout goes before RankingResources, which holds the texture manager and the packs it
    // was loaded from.
    SceneDelete(layout);
    GetGuideOverlay()->Clear();
    RankingResources::Release();
    resources = nullptr;
    GetStreamPlayer()->Stop(0);
    GetSoundSystem()->UnloadBanks();
}
