/*
 * Plays one stamp animation of a layout and, separately, writes record figures as short texts.
 * Create loads the layout and looks up the stamp nodes, Start picks one by kind, then Update
 * advances it until it returns false, and Draw paints the layout. The Format functions use none of
 * this state: they write into the caller's buffer and return it.
 */
#include "scene/battle/screen/BattleNetRecordDisplay.h"

#include <cstdio>

#include "host/BattleSetup.h"
#include "host/MessageWindow.h"
#include "host/Sound.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/screen/BattleResource2D.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Indexed by the kind given to Start, so kind 4 is node 0.
constexpr int kStampNodes[BattleNetRecordDisplay::kStampKinds] = {2, 5, 8, 11, 0, 13};
// The keys are not one consecutive run, so they are listed and not computed from the index.
constexpr uint32_t kResultTextKeys[4] = {0x485EB3A4, 0x485EB3A5, 0xC97B5151, 0xC97B5158};
// The record texts' characters, in UTF-8 as hostcore's texts take them.
const char kWin[] = "\xE5\x8B\x9D";      // U+52DD
const char kLoss[] = "\xE6\x95\x97";     // U+6557
const char kPercent[] = "\xEF\xBC\x85";  // U+FF05
const char kMinute[] = "\xE5\x88\x86";   // U+5206
const char kSecond[] = "\xE7\xA7\x92";   // U+79D2
const char kTimes[] = "\xE5\x9B\x9E";    // U+56DE

// Writes the last of kTextSize bytes however short the text is, so the caller's buffer must have
// that full size.
char* Finish(char* buf) {
    buf[BattleNetRecordDisplay::kTextSize - 1] = 0;
    return buf;
}

char* MinutesSeconds(char* buf, unsigned minutes, unsigned seconds) {
    // An hour or more does not fit the display: it shows its last second.
    if (minutes >= 60) minutes = seconds = 59;
    std::snprintf(buf, BattleNetRecordDisplay::kTextSize, "%u%s%u%s", minutes, kMinute, seconds, kSecond);
    return Finish(buf);
}
}  // namespace

BattleNetRecordDisplay::BattleNetRecordDisplay() : layout(nullptr), shown(false), currentStamp(nullptr), stamps() {
    Reset();
}

BattleNetRecordDisplay::~BattleNetRecordDisplay() { Destroy(); }

void BattleNetRecordDisplay::Create(BattleResource2D& resources) {
    delete layout;
    layout = new CSE;
    resources.LoadLayout(layout, kLayoutKey);
    for (int k = 0; k < kStampKinds; ++k) stamps[k] = layout->GetNodeById(kStampNodes[k]);
}

void BattleNetRecordDisplay::Reset() {
    shown = false;
    currentStamp = nullptr;
}

void BattleNetRecordDisplay::Destroy() {
    delete layout;
    layout = nullptr;
    // These nodes came from the layout just deleted; Reset drops currentStamp for the same reason.
    for (CSENode*& s : stamps) s = nullptr;
    Reset();
}

void BattleNetRecordDisplay::Start(bool show, int kind) {
    shown = show;
    if (!show || !layout) return;
    // Every stamp gets the same value first, so one picked by an earlier Start does not stay
    // singled out.
    for (CSENode* s : stamps)
        if (s) s->SetVisible(1);
    if (kind < 0 || kind >= kStampKinds) {
        currentStamp = nullptr;
        return;
    }
    currentStamp = stamps[kind];
    currentStamp->SetVisible(0);
    currentStamp->PlayAnimation(kStampAnimation);
    if (kind == 0 || kind == 3 || kind == 4) GetSePlayer()->PlayByKey(kStampSound);
}

bool BattleNetRecordDisplay::Update() {
    if (!shown) return true;
    // Without a stamp to wait for (a kind outside the six) there is nothing to
    // play: reporting "still running" would hold its result screen for good.
    if (!currentStamp) return false;
    // Checked before advancing, so an animation that reaches its end in this call is reported by
    // the next one.
    if (currentStamp->IsAnimationAtEnd()) return false;
    BattleManager* m = BattleManager::Instance();
    // Ticks are sixtieths of a second: 2 ticks advance the layout by about 0.033. Without a battle
    // manager one tick is assumed.
    layout->Update((m ? m->frameTicks : 1.0f) / 60.0f);
    return true;
}

void BattleNetRecordDisplay::Draw() {
    if (shown && layout) layout->Draw();
}

char* BattleNetRecordDisplay::FormatWinLoss(char* buf, unsigned wins, unsigned losses) {
    std::snprintf(buf, kTextSize, "%u%s%u%s", wins, kWin, losses, kLoss);
    return Finish(buf);
}

char* BattleNetRecordDisplay::FormatWinLossWide(char* buf, unsigned wins, unsigned losses) {
    // Padding to four places keeps the columns aligned for counts up to 9999.
    std::snprintf(buf, kTextSize, "%4u%s  %4u%s", wins, kWin, losses, kLoss);
    return Finish(buf);
}

// The sum is made in double, so two large counts cannot wrap around. Adding 0.5 rounds to the
// nearest percent: 2 wins and 1 loss give 66.67, shown as 67. No games at all give 0, avoiding a
// division by zero.
char* BattleNetRecordDisplay::FormatWinRate(char* buf, unsigned wins, unsigned losses) {
    const double total = double(wins) + double(losses);
    const unsigned percent = total == 0.0 ? 0u : unsigned(double(wins) * 100.0 / total + 0.5);
    return FormatPercent(buf, percent);
}

char* BattleNetRecordDisplay::FormatPercent(char* buf, unsigned percent) {
    std::snprintf(buf, kTextSize, "%u%s", percent, kPercent);
    return Finish(buf);
}

// The array runs from seconds to minutes to hours: {5, 10, 0} shows 10 minutes 5 seconds, while
// {5, 10, 1} makes 70 minutes and is capped at 59 minutes 59 seconds.
char* BattleNetRecordDisplay::FormatPlayTime(char* buf, const int32_t time[3]) {
    const unsigned minutes = unsigned(time[1]) + unsigned(time[2]) * 60u;
    return MinutesSeconds(buf, minutes, unsigned(time[0]));
}

// 125 seconds become 2 minutes 5 seconds; from 3600 on the cap applies.
char* BattleNetRecordDisplay::FormatSeconds(char* buf, unsigned seconds) {
    return MinutesSeconds(buf, seconds / 60u, seconds % 60u);
}

char* BattleNetRecordDisplay::FormatCount(char* buf, unsigned count) {
    std::snprintf(buf, kTextSize, "%u%s", count, kTimes);
    return Finish(buf);
}

const char* BattleNetRecordDisplay::GetResultText(int index) {
    return index >= 0 && index < 4 ? MessageTable::GetText(kResultTextKeys[index]) : "";
}

const char* BattleNetRecordDisplay::GetCharacterName(int id) { return BattleSetup::GetCharacterName(id); }

const char* BattleNetRecordDisplay::GetRankText(int rank) {
    // Ranks run from 1 to 4, and a value outside them is shown as rank 1.
    if (rank < 1 || rank > 4) rank = 1;
    return GetMessageTextNumbered(kRankTextKey, rank, 4);
}
