/*
 * Runs the profile book: three tabs of profiles, with the picture and text of the one at the
 * cursor. Enter first advances each profile's stage as far as its conditions allow, then builds
 * the lists from the result and hands them to the shared tab window. A stage counts the steps
 * passed, so the step shown is the one before it. Rows are positions within a tab, and IdAt reads
 * them against currentTab, which must therefore be set before any look-up.
 */
#include "scene/book/profile/ProfileBookMainState.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "host/BookRecords.h"
#include "host/GameData.h"
#include "host/GameFlags.h"
#include "host/Graphics.h"
#include "host/GuideOverlay.h"
#include "host/InputState.h"
#include "host/NameHash.h"
#include "host/SceneManager.h"
#include "host/TabWindow.h"
#include "host/TextCodes.h"
#include "scene/book/common/BookText.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/SceneArbeit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kProfileBookMainStateCross = 0x4000;
constexpr const char* kStoryPrefix = "mainstory_";
constexpr int kPartNew = 410, kPartStepText = 409, kPartLockedPicture = 579;
constexpr int kTabCaptions[3] = {48355, 48353, 48354};
// Parts of the frame sprite: where the lists lie, and the tab window's frame.
constexpr int kListPart = 613;
constexpr int kTabFramePart = 615;
constexpr uint32_t kTabColor = 0xFFA57828u;
}  // namespace

ProfileBookMainState::ProfileBookMainState(ProfileBookResource* r)
    : BookState(r),
      currentTab(0),
      lists{},
      counts{},
      phase(kOpening),
      storyProgress(0),
      listBoxes{},
      sprites{},
      cursorRow_{} {}

ProfileBookMainState::~ProfileBookMainState() {}

// A condition is either a story threshold or the name of a game flag. "mainstory_12" is met once
// storyProgress is 12 or more; other texts are hashed and tested as a flag.
bool ProfileBookMainState::IsConditionMet(int key) const {
    char condition[ProfileBookResource::kConditionText + 1];
    book()->FindCondition(key, condition);
    const size_t prefix = std::strlen(kStoryPrefix);
    if (std::strncmp(condition, kStoryPrefix, prefix) == 0) return storyProgress >= std::atoi(condition + prefix);
    return GameFlagTest(HashName(condition));
}

// Stage 3 looks at step index 2; stages 0 and 1 both look at index 0. An empty step, key 0, counts
// as locked.
bool ProfileBookMainState::IsStepLocked(int id) const {
    const int s = GetStage(id);
    const int key = book()->GetStep(id, s > 1 ? s - 1 : 0);
    return key == 0 || !IsConditionMet(key);
}

const char* ProfileBookMainState::GetName(int id) const {
    if (IsStepLocked(id)) return ArbeitResource::GetMessage("EA1_0004");
    return ArbeitResource::GetMessage("EA1_%04d", book()->GetNameNumber(id));
}

// The step's key serves twice, as the condition to look up and as the number of its message.
const char* ProfileBookMainState::GetStepText(int id) const {
    if (IsStepLocked(id)) return ArbeitResource::GetMessage("EA1_0005");
    const int s = GetStage(id);
    return ArbeitResource::GetMessage("EA1_%04d", book()->GetStep(id, s > 1 ? s - 1 : 0));
}

// The new and stage bytes of a profile are two apart from those of the next, hence 2 * id. Ids
// outside 1 to 64 are never new.
bool ProfileBookMainState::IsNew(int id) const {
    return id >= 1 && id <= 64 && BookRecordsPtr->U8(BookRecords::kProfileNew + 2 * size_t(id)) != 0;
}

void ProfileBookMainState::SetNew(int id, bool on) {
    if (id >= 1 && id <= 64) BookRecordsPtr->SetU8(BookRecords::kProfileNew + 2 * size_t(id), on ? 1 : 0);
}

int ProfileBookMainState::GetStage(int id) const {
    return id >= 1 && id <= 64 ? BookRecordsPtr->U8(BookRecords::kProfileStage + 2 * size_t(id)) : 0;
}

// A stage that does not fit in a byte is ignored, not cut down.
void ProfileBookMainState::SetStage(int id, int stage) {
    if (id >= 1 && id <= 64 && stage >= 0 && stage <= 255)
        BookRecordsPtr->SetU8(BookRecords::kProfileStage + 2 * size_t(id), uint8_t(stage));
}

// Goes on from the saved stage and stops at the first unmet condition, so steps open in order.
// With keys 5, 0, 7, 9 and all but 9 met, a profile at stage 0 goes to 1, skips the empty step,
// goes to 3 and stops.
void ProfileBookMainState::AdvanceStages() {
    for (int id = 1; id <= ProfileBookResource::kProfileCount && book()->FindProfile(id); ++id) {
        for (int j = GetStage(id); j < ProfileBookResource::kStepCount;) {
            const int key = book()->GetStep(id, j);
            // Moved on before the stage is saved, so the stage is one past the step just met and
            // never points back at an empty one.
            ++j;
            if (key == 0) continue;
            if (!IsConditionMet(key)) break;
            SetNew(id, true);
            SetStage(id, j);
        }
    }
}

// A row outside the tab gives 0, which the other methods treat as no profile.
int ProfileBookMainState::IdAt(int row) const {
    return row >= 0 && row < counts[currentTab] ? lists[currentTab][row] : 0;
}

void ProfileBookMainState::SelectTab(int tab) {
    // Must come before ShowProfile, because IdAt reads currentTab. The row comes from the tab's
    // own list, so each tab returns to where its cursor was.
    currentTab = tab;
    GetTabWindow()->SelectTab(tab, 0);
    ListBox* shown = GetTabWindow()->GetCurrentControl();
    ShowProfile(IdAt(shown ? shown->cursorRow : 0));
}

// Creates the sprite again for each profile and plays it from there, then sets the parts, as the
// new sprite row does not know which profile is meant. Id 0 hides all the profile pictures and
// empties the text.
void ProfileBookMainState::ShowProfile(int id) {
    BookSprite* profile = sprites[kProfile];
    if (!profile) return;
    profile->Create(2);
    profile->Play();
    for (int other = 1; other <= ProfileBookResource::kProfileCount && book()->FindProfile(other); ++other) {
        if (other != id) {
            profile->SetPartHidden(book()->GetPart(other), true);
            continue;
        }
        const bool locked = IsStepLocked(id);
        profile->SetPartHidden(book()->GetPart(id), locked);
        profile->SetPartHidden(kPartLockedPicture, !locked);
    }
    profile->SetPartHidden(kPartNew, !IsNew(id));
    profile->SetPartText(kPartStepText, id ? GetStepText(id) : "");
}

// The row left loses its new mark, unless its step is still locked: the player has not read
// anything there yet.
void ProfileBookMainState::OnCursorMove(int newRow, int oldRow) {
    const int old = IdAt(oldRow);
    ShowProfile(IdAt(newRow));
    if (old && !IsStepLocked(old)) SetNew(old, false);
}

void ProfileBookMainState::Enter() {
    BookState::Enter();
    BookResource::PlayBgm();
    guide.SetFlag(0);
    // AdvanceStages compares against this value, and the names below depend on the stages it
    // saves, so the order matters.
    storyProgress = BookRecordsPtr->U8(BookRecords::kStoryProgress);
    AdvanceStages();

    const SceneRequest* request = GetSceneManager()->GetSceneParameter();
    const int title = request ? request->arg[0] : 0;
    const int caption = request ? request->arg[1] : 0;
    // A title from 0 to 5 selects sprite rows 8 to 13; anything else falls back to 8.
    const int rows[4] = {8 + (title >= 0 && title <= 5 ? title : 0), 13, 0, 1};
    for (int i = 0; i < 4; ++i) {
        sprites[i] = new BookSprite(book());
        if (!sprites[i]) continue;
        sprites[i]->Create(rows[i]);
        if (i == kFrame || i == kProfile) sprites[i]->Play();
    }

    GuideOverlay* overlay = GetGuideOverlay();
    overlay->Clear();
    overlay->Reset(0);
    overlay->SetPartVisible(11);
    overlay->SetPartVisible(6);
    char text[64];
    char place[64];
    // The place name is copied into its own buffer before the next message is looked up.
    BookFormatText(place, sizeof(place), ArbeitResource::GetMessage("AHI_%04d", caption + 6), nullptr);
    WideSnprintf(text, int(sizeof(text)), ArbeitResource::GetMessage("AHI_0033"), {static_cast<const char*>(place)});
    overlay->SetPartText(6, text);
    overlay->AddButton(kProfileBookMainStateCross, 1, 0);

    for (int t = 0; t < kTabs; ++t) counts[t] = 0;
    for (int id = 1; id <= ProfileBookResource::kProfileCount && book()->FindProfile(id); ++id) {
        lists[0][counts[0]++] = uint16_t(id);
        const int category = book()->GetCategory(id);
        // The first tab holds all profiles. Category 0 also goes to the second and category 1 to
        // the third; other categories appear in the first tab only.
        if (category == 0 || category == 1) lists[1 + category][counts[1 + category]++] = uint16_t(id);
    }

    float listWidth = 0.0f, listHeight = 0.0f, frameWidth = 0.0f, frameHeight = 0.0f;
    if (sprites[kFrame]) {
        sprites[kFrame]->GetPartSize(kListPart, &listWidth, &listHeight);
        sprites[kFrame]->GetPartSize(kTabFramePart, &frameWidth, &frameHeight);
    }
    TabWindow* tabs = GetTabWindow();
    tabs->Reset();
    for (int t = 0; t < kTabs; ++t) {
        ListBox* list = NewList();
        listBoxes[t] = list;
        if (!list) continue;
        list->SetOptionF20(1);
        list->SetTextInsets(0, -2, 0, 0);
        list->SetWidth(int(listWidth));
        list->SetHeight(int(listHeight));
        SetupList(list, 8, 0);
        list->SetDrawCallback(&DrawRowFn, this);
        list->SetCursorCallback(&CursorMoved, this);
        AddColumns(list);
        for (int row = 0; row < counts[t]; ++row) {
            ListBoxItem* item = list->GetItems()->AddEmptyItem();
            item->SetText(GetName(lists[t][row]));
            item->SetValue(row);
            item->GetCells()->At(1)->SetValue(row);
        }
        list->SetFlag(1);
        list->SetActive(1);
        tabs->AddTab(ArbeitResource::GetMessage("FON_%05d", kTabCaptions[t]), list);
    }
    tabs->SetTabCount(kTabs);
    tabs->SetFrame(3, 0, 0, int(frameWidth), int(frameHeight), 0, 3);
    tabs->SetColor(kTabColor);
    SelectTab(0);
    // SelectTab has just started the profile sprite; it is held here until the tab window's frame
    // has finished opening.
    if (sprites[kProfile]) sprites[kProfile]->Pause();
}

void ProfileBookMainState::Leave() {
    BookResource::StopBgm();
    for (BookSprite*& s : sprites) {
        delete s;
        s = nullptr;
    }
    // The tab window still refers to the lists, so it is emptied before they are deleted.
    GetTabWindow()->Reset();
    for (ListBox*& list : listBoxes) {
        if (list) list->Term();
        delete list;
        list = nullptr;
    }
    GetGuideOverlay()->Clear();
    BookState::Leave();
}

bool ProfileBookMainState::IsInputEnabled(const InputState* input, float dt) {
    if (!ArbeitState::IsInputEnabled(input, dt)) return false;
    // Closing and changing tabs are possible in the reading phase only.
    if (phase != kReading) return true;
    if (CloseOnCross(input, &phase)) return false;
    // The mode is swapped just for the tab tests and put back below; a return added in between
    // would leave it changed.
    const int mode = CardInput::SwapMode(input, 1);
    TabWindow* tabs = GetTabWindow();
    bool handled = false;
    if (tabs->IsPrevTabRequested()) {
        BookResource::PlaySe(BookResource::kCueTab, 0.0f);
        SelectTab(currentTab == 0 ? kTabs - 1 : currentTab - 1);
        handled = true;
    } else if (tabs->IsNextTabRequested()) {
        BookResource::PlaySe(BookResource::kCueTab, 0.0f);
        SelectTab((currentTab + 1) % kTabs);
        handled = true;
    }
    CardInput::SwapMode(input, mode);
    // A press that changed the tab is not passed on as further input.
    return !handled;
}

bool ProfileBookMainState::IsFadeFinished() { return ArbeitState::IsFadeFinished() && phase != kClosing; }

void ProfileBookMainState::UpdateMain(float dt) {
    for (BookSprite* s : sprites)
        if (s) s->Update(dt);
    const float step = GetDeltaTime(dt);
    GetGuideOverlay()->Update(step);
    switch (phase) {
        case kOpening: {
            // The lists follow the tab window's frame as it opens; the book is
            // open once the frame's animation has run.
            TabWindow* tabs = GetTabWindow();
            tabs->Update(step);
            tabs->UpdateInput(step);
            const CSENode* frame = tabs->GetFrameNode();
            Vector3 at = {0.0f, 0.0f, 0.0f};
            if (sprites[kFrame]) sprites[kFrame]->GetPartPosition(kListPart, &at);
            for (ListBox* list : listBoxes) {
                if (!list) continue;
                // The alpha is the top byte of the frame's colour, so the lists fade in with it.
                // Positions are set in this phase alone; afterwards the lists stay where the last
                // opening update put them.
                list->SetAlpha(int(frame->Color() >> 24));
                list->SetX(int(at.x) + tabs->GetX());
                list->SetY(int(at.y) + tabs->GetY());
            }
            if (frame->IsAnimationAtEnd()) {
                phase = kReading;
                if (sprites[kProfile]) sprites[kProfile]->Play();
            }
            break;
        }
        case kReading:
            // The tabs are picked by the book's input (wrapping round); the
            // window's input moves the list shown.
            GetTabWindow()->Update(step);
            GetTabWindow()->UpdateInput(step);
            break;
        case kClosing:
            // Leaves the scene once the state is no longer busy.
            if (!IsBusy() && resource && resource->scene) resource->scene->Leave();
            break;
        default:
            break;
    }
}

void ProfileBookMainState::Draw() {
    Graphics::ClearScreen(7);
    if (sprites[kTitle]) sprites[kTitle]->Draw();
    if (sprites[kSecondTitle]) sprites[kSecondTitle]->Draw();
    GetTabWindow()->Draw();
    GetTabWindow()->DrawTabs();
    if (sprites[kProfile]) sprites[kProfile]->Draw();
    GetGuideOverlay()->Draw();
}

void ProfileBookMainState::CursorMoved(void* context, ListBox* list, ListBoxItem* item) {
    ProfileBookMainState* self = static_cast<ProfileBookMainState*>(context);
    if (!self || !item) return;
    int tab = self->currentTab;
    // Finds the tab that owns the reporting list, because each tab remembers its own previous row;
    // an unknown list falls back to the current tab.
    for (int t = 0; t < kTabs; ++t)
        if (self->listBoxes[t] == list) tab = t;
    const int old = self->cursorRow_[tab];
    self->cursorRow_[tab] = item->GetValue();
    self->OnCursorMove(item->GetValue(), old);
}

// Draws the icon on rows of new profiles. A row outside the current tab gives id 0, which is never
// new, so nothing is drawn.
void ProfileBookMainState::DrawRowFn(void* context, const ListBoxRowDraw* row, int x, int y) {
    ProfileBookMainState* self = static_cast<ProfileBookMainState*>(context);
    if (self && row && row->item && self->IsNew(self->IdAt(row->item->GetValue())))
        GetMarkIcon()->Draw(ColorFromArgb(0xFFFFFFFFu), x, y);
}
