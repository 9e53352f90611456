/*
 * Runs the announcements as a chain driven by the message window. Update starts it, CheckFrom
 * finds the next entry whose condition holds, applies its effect and shows its text, and
 * OnMessageClosed asks CheckFrom for the entry after the one just closed. The message id is the
 * table index, so it carries the place in the chain. Step 1 has no case in Update: it waits there
 * until the last callback raises step to 2, from where the save and the title request follow.
 */
#include "scene/title/state/TitleState_ExtraUnlock.h"

#include "host/Effects.h"
#include "host/HonourRecord.h"
#include "host/ItemStore.h"
#include "host/SystemData.h"
#include "host/MessageWindow.h"
#include "host/SaveDataDialog.h"
#include "host/SceneSwitch.h"
#include "scene/common/StaticInit.h"
#include "scene/title/TitleCommon.h"
#include "scene/common/title/TitleStateManager.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
enum Condition { kExtrasLocked, kNoDeathMatch, kFourthDifficultyEarned, kAlways };
enum Effect { kNone, kFirstOpponent, kExtraValue, kFourthDifficulty, kUnlockExtras };

struct Announcement {
    Condition when;
    Effect effect;
    const char* label;
};

// The entry that sets the unlock bit must stay last: kExtrasLocked tests that same bit, so setting
// it sooner would skip the entries after it. Its own condition holds every time, so a player who
// already has the extras still gets this message.
const Announcement kAnnouncements[TitleState_ExtraUnlock::kLastStep + 1] = {
    {kExtrasLocked, kNone, "TA1_0032"},          {kExtrasLocked, kNone, "TA1_0033"},
    {kExtrasLocked, kNone, "TA1_0034"},          {kExtrasLocked, kNone, "TA1_0035"},
    {kNoDeathMatch, kFirstOpponent, "TA1_0036"}, {kExtrasLocked, kExtraValue, "TA1_0042"},
    {kExtrasLocked, kNone, "TA1_0037"},          {kFourthDifficultyEarned, kFourthDifficulty, "TA1_0038"},
    {kExtrasLocked, kNone, "TA1_0039"},          {kExtrasLocked, kNone, "TA1_0046"},
    {kExtrasLocked, kNone, "TA1_0040"},          {kExtrasLocked, kNone, "TA1_0041"},
    {kAlways, kUnlockExtras, "ZS3_0069"},
};

uint8_t Extras(size_t byte) { return ExtrasDataPtr->U8(byte); }

bool Holds(Condition c) {
    switch (c) {
        case kExtrasLocked:
            return (Extras(TitleExtras::kUnlockByte) & 0x01) == 0;
        case kNoDeathMatch:
            return (Extras(TitleExtras::kProgressByte) & 0x1F) == 0;
        case kFourthDifficultyEarned:
            return SystemData::GetDifficulty(SystemDataPtr) == 2 && (Extras(TitleExtras::kNewGameByte) & 0x02) == 0;
        default:
            return true;
    }
}

void Apply(Effect e) {
    switch (e) {
        case kFirstOpponent:
            // Puts 1 in the low five bits and keeps the top three, so 0x40 becomes 0x41. After
            // this kNoDeathMatch no longer holds.
            ExtrasDataPtr->SetU8(TitleExtras::kProgressByte, uint8_t((Extras(TitleExtras::kProgressByte) & 0xE0) | 1));
            break;
        case kExtraValue:
            SystemData::SetExtraValue(SystemDataPtr, 3);
            break;
        case kFourthDifficulty:
            ExtrasDataPtr->SetU8(TitleExtras::kNewGameByte, uint8_t(Extras(TitleExtras::kNewGameByte) | 0x02));
            break;
        case kUnlockExtras:
            ExtrasDataPtr->SetU8(TitleExtras::kUnlockByte, uint8_t(Extras(TitleExtras::kUnlockByte) | 0x01));
            for (int item = 794; item <= 796; ++item) ItemStore::SetCount(ItemStorePtr, item, 0);
            break;
        default:
            break;
    }
}
}  // namespace

void TitleState_ExtraUnlock::Enter(int, int) {
    HonourRecord::Award(HonourRecordPtr, 10);
    step = 0;
}

void TitleState_ExtraUnlock::Update(float) {
    switch (step) {
        case 0: {
            SceneSwitch* sw = GetSceneSwitch();
            sw->Set(1);
            // Set(1) is repeated each frame until both pending values are zero; the first message
            // waits for that, and Set(0) then ends the hold.
            if (sw->PendingB() == 0 && sw->PendingA() == 0) {
                step = CheckFrom(0) ? 1 : 2;
                sw->Set(0);
            }
            break;
        }
        case 2:
            if (!GetMessageWindow()->IsBusy()) {
                step = 3;
                GetSaveDataDialog()->StartSave(0);
            }
            break;
        case 3:
            if (!GetSaveDataDialog()->IsBusy()) {
                step = 4;
                // Step 4 has no case, so the request is made once.
                TitleStateManager::Get()->RequestState(kTitleStateTitle, kTitleFadeIn, 0, 0);
            }
            break;
        default:
            break;
    }
}

bool TitleState_ExtraUnlock::CheckFrom(int first) {
    for (int s = first < 0 ? 0 : first; s <= kLastStep; ++s) {
        if (!Holds(kAnnouncements[s].when)) continue;
        Apply(kAnnouncements[s].effect);
        ShowMessage(s);
        return true;
    }
    return false;
}

void TitleState_ExtraUnlock::ShowMessage(int s) {
    if (s < 0 || s > kLastStep) return;
    GetMessageWindow()->SetListener(&OnMessageClosed, this);
    GetMessageWindow()->OpenMessage(s, 0, 1, MessageTable::GetTextByLabel(kAnnouncements[s].label), 1);
}

void TitleState_ExtraUnlock::OnMessageClosed(void* context, MessageWindow* window, int id, const int*) {
    TitleState_ExtraUnlock* self = static_cast<TitleState_ExtraUnlock*>(context);
    // When CheckFrom opens another message the callback returns early. Closing the window or
    // clearing the listener at that point would end the chain, so both happen only after the last
    // entry.
    if (id < kLastStep) {
        if (self->CheckFrom(id + 1)) return;
        self->step += 1;
    } else {
        self->step += 1;
    }
    window->Close();
    window->ClearListener();
}
