/*
 * Supplies what the completion screens share: a frame holding a list box, a header with a title
 * and counts, and static queries of the play records. A derived screen calls MakeFrameAndList,
 * after which the list reaches the virtual DrawRow through DrawRowCallback. Update runs the frame
 * and turns a tab change into OnTabChanged, and a cancel into a return to the completion menu. The
 * list lives until DestroyList, which Leave calls, while the header texts stay with the object
 * until its destructor.
 */
#include "scene/hideout/HideoutCompleteBase.h"

#include <cstring>

#include "host/GameData.h"
#include "host/GuideOverlay.h"
#include "host/ListBox.h"
#include "host/MessageWindow.h"
#include "host/PlayRecords.h"
#include "host/TabWindow.h"
#include "scene/common/StaticInit.h"
#include "scene/common/menu/MenuResourceManager.h"
#include "scene/hideout/HideoutMenuController.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Returns a new copy that the caller must store in place of old. A null text becomes an empty
// string. The old buffer is freed before the copy is made, so text must not point into it.
char* ReplaceText(char* old, const char* text) {
    delete[] old;
    const size_t n = std::strlen(text ? text : "") + 1;
    char* copy = new char[n];
    std::memcpy(copy, text ? text : "", n);
    return copy;
}
void WriteCounts(char** slot, int done, int total) {
    // The buffer is allocated at the first call and reused afterwards, so updating the counts does
    // not allocate again.
    if (!*slot) *slot = new char[HideoutCompleteBase::kCountText];
    // The header takes both values as unsigned 16-bit.
    HideoutManuBase::FormatPadded(*slot, HideoutCompleteBase::kCountText / 2, int(uint16_t(done)), int(uint16_t(total)), 3);
}
}  // namespace

// After DestroyList the list pointer is null and deleting it here does nothing. Texts that were
// never set are null as well.
HideoutCompleteBase::~HideoutCompleteBase() {
    delete[] title;
    delete[] counts;
    delete[] subCounts;
    delete list;
}

void HideoutCompleteBase::SetTitle(const char* text) { title = ReplaceText(title, text); }
void HideoutCompleteBase::SetCounts(int done, int total) { WriteCounts(&counts, done, total); }
void HideoutCompleteBase::SetSubCounts(int done, int total) { WriteCounts(&subCounts, done, total); }

// The result tells only whether the frame loaded; the list is created and attached either way. The
// list pointer is overwritten without a look at its old value, so a previous list must have gone
// through DestroyList first.
bool HideoutCompleteBase::MakeFrameAndList(uint32_t frameKey, int a, int b) {
    uint32_t size = 0;
    const uint8_t* definition = MenuResourceManager::GetInstance()->FindSetting(frameKey, &size);
    const bool ok = frame.Load(definition, size);
    list = new ListBox;
    list->Init();
    frame.AttachList(list, a, b);
    // The list keeps this object as its context, so the object must outlive the list's drawing.
    list->SetDrawCallback(&DrawRowCallback, this);
    return ok;
}

// May be called repeatedly: the pointer is cleared after the delete. The shared tab window is
// reset even when there was no list, so that the next screen does not inherit this one's tabs.
void HideoutCompleteBase::DestroyList() {
    if (list) {
        list->Term();
        delete list;
        list = nullptr;
    }
    GetTabWindow()->Reset();
}

void HideoutCompleteBase::Update(float dt) {
    // Read before the frame runs, because the frame's update may switch the tab; the comparison
    // below then reports the change once, in the same call.
    const int tab = GetTabWindow()->GetCurrentTab();
    frame.Update(dt);
    if (GetTabWindow()->GetCurrentTab() != tab) OnTabChanged(GetTabWindow()->GetCurrentTab());
    if (frame.IsReady() && frame.cancelled) {
        // The completion menu is requested before this one asks to be popped. A screen that
        // overrides Update without calling this one must handle its own cancel.
        controller->OpenMenu(HideoutMenuId::kComplete);
        controller->RequestPop();
        PlayHideoutSound(HideoutSound::kBack);
    }
}

// The header texts come last and so lie over the tab window and the list.
void HideoutCompleteBase::Draw() {
    GetTabWindow()->Draw();
    if (list) list->Draw();
    DrawTexts();
}

// Screens that add nothing to their rows keep this empty version, so the callback can be installed
// for every list.
void HideoutCompleteBase::DrawRow(int, int, int, const Color*) {}

void HideoutCompleteBase::DrawRowCallback(void* context, const ListBoxRowDraw* row, int x, int y) {
    // White at the row's opacity.
    const Color white = {uint32_t(row->alpha & 0xFF) << 24 | 0x00FFFFFFu};
    // The context is the object given to SetDrawCallback. The colour is a local, so DrawRow may
    // use the pointer only during the call. An opacity of 128 gives 0x80FFFFFF.
    static_cast<HideoutCompleteBase*>(context)->DrawRow(row->row, x, y, &white);
}

// The header frame is created from its setting and deleted again on each call. Its metrics place
// things: 0 and 1 the title, 2 and 3 the counts, 4 to 7 the panel. They are read through a pointer
// obtained from the header, so the delete stays at the end.
void HideoutCompleteBase::DrawTexts() {
    uint32_t size = 0;
    const uint8_t* definition = MenuResourceManager::GetInstance()->FindSetting(kHeaderFrame, &size);
    MenuFrame* header = MenuFrame::CreateFromDefinition(definition, size);
    const int16_t* m = header->GetMetrics();
    const uint32_t colour = header->GetTextColor();
    // The last size takes metric 7 off metric 6 twice: 100 and 8 leave 84.
    DrawPanel(m[4], m[5], m[7], m[6] - 2 * m[7], colour);
    TextRenderer* text = GetTextRenderer();
    text->SetColor(colour);
    text->Begin(480, 272);
    // A text that was never set is null and is skipped, so a screen without sub counts needs no
    // special case.
    if (title) text->DrawTextPlain(title, m[0], m[1], 0.0f);
    if (counts) text->DrawTextPlain(counts, m[2], m[3], 0.0f);
    // This position is relative to the frame and is converted to drawing coordinates, whereas the
    // title and counts use the header's metrics as they are.
    if (subCounts) text->DrawTextPlain(subCounts, float(frame.ToDrawX(subX)), float(frame.ToDrawY(subY)), 0.0f);
    text->End();
    delete header;
}

// From here on the queries forward to the global play records. They are static, so they need no
// open screen, and they pass their indices on without a range check.
int HideoutCompleteBase::CompletionDone() { return PlayRecords_CompletionDone(PlayRecordsPtr); }
int HideoutCompleteBase::CompletionTotal() { return PlayRecords_CompletionTotal(PlayRecordsPtr); }
int HideoutCompleteBase::ListDone(int l) { return PlayRecords_ListDone(PlayRecordsPtr, l); }
int HideoutCompleteBase::ListTotal(int l) { return PlayRecords_ListTotal(PlayRecordsPtr, l); }
int HideoutCompleteBase::ListIsNew(int l) { return PlayRecords_ListIsNew(PlayRecordsPtr, l); }
int HideoutCompleteBase::HostessIsNew(int h) { return PlayRecords_HostessIsNew(PlayRecordsPtr, h); }
void HideoutCompleteBase::ClearHostessNew(int h) { PlayRecords_ClearHostessNew(PlayRecordsPtr, h); }
int HideoutCompleteBase::CardsInSet(int s) { return PlayRecords_CardsInSet(PlayRecordsPtr, s); }
int HideoutCompleteBase::CardSetSize() { return PlayRecords_CardSetSize(PlayRecordsPtr); }
int HideoutCompleteBase::CardsOwned() { return PlayRecords_CardsOwned(PlayRecordsPtr); }
int HideoutCompleteBase::CardsTotal() { return PlayRecords_CardsTotal(PlayRecordsPtr); }
int HideoutCompleteBase::CardSetIsNew(int s) { return PlayRecords_CardSetIsNew(PlayRecordsPtr, s); }
// Clears the mark that CardSetIsNew reports; the card list calls it when a row is opened.
void HideoutCompleteBase::ClearCardSetNew(int s) { PlayRecords_ClearCardSetNew(PlayRecordsPtr, s); }
int HideoutCompleteBase::DishesEatenInShop(int s) { return PlayRecords_DishesEatenInShop(PlayRecordsPtr, s); }
int HideoutCompleteBase::DishesInShop(int s) { return PlayRecords_DishesInShop(PlayRecordsPtr, s); }
int HideoutCompleteBase::DishesEaten() { return PlayRecords_DishesEaten(PlayRecordsPtr); }
int HideoutCompleteBase::DishesTotal() { return PlayRecords_DishesTotal(PlayRecordsPtr); }
int HideoutCompleteBase::DishIsNew(int i) { return PlayRecords_DishIsNew(PlayRecordsPtr, i); }
void HideoutCompleteBase::ClearDishNew(int i) { PlayRecords_ClearDishNew(PlayRecordsPtr, i); }
int HideoutCompleteBase::TitlesHeldInCategory(int c) { return PlayRecords_TitlesHeldInCategory(PlayRecordsPtr, c); }
int HideoutCompleteBase::TitlesInCategory(int c) { return PlayRecords_TitlesInCategory(PlayRecordsPtr, c); }
int HideoutCompleteBase::TitlesHeld() { return PlayRecords_TitlesHeld(PlayRecordsPtr); }
int HideoutCompleteBase::TitlesTotal() { return PlayRecords_TitlesTotal(PlayRecordsPtr); }
int HideoutCompleteBase::TitleIsNew(int t) { return PlayRecords_TitleIsNew(PlayRecordsPtr, t); }
void HideoutCompleteBase::ClearTitleNew(int t) { PlayRecords_ClearTitleNew(PlayRecordsPtr, t); }
int HideoutCompleteBase::ActionsDoneInTab(int t) { return PlayRecords_ActionsDoneInTab(PlayRecordsPtr, t); }
int HideoutCompleteBase::ActionsInTab(int t) { return PlayRecords_ActionsInTab(PlayRecordsPtr, t); }
int HideoutCompleteBase::ActionsDone() { return PlayRecords_ActionsDone(PlayRecordsPtr); }
int HideoutCompleteBase::ActionsTotal() { return PlayRecords_ActionsTotal(PlayRecordsPtr); }
int HideoutCompleteBase::ActionIsNew(int a) { return PlayRecords_ActionIsNew(PlayRecordsPtr, a); }
void HideoutCompleteBase::ClearActionNew(int a) { PlayRecords_ClearActionNew(PlayRecordsPtr, a); }
int HideoutCompleteBase::GamesClearedInTab(int t) { return PlayRecords_GamesClearedInTab(PlayRecordsPtr, t); }
int HideoutCompleteBase::GamesInTab(int t) { return PlayRecords_GamesInTab(PlayRecordsPtr, t); }
int HideoutCompleteBase::GamesCleared() { return PlayRecords_GamesCleared(PlayRecordsPtr); }
int HideoutCompleteBase::GamesTotal() { return PlayRecords_GamesTotal(PlayRecordsPtr); }
int HideoutCompleteBase::GameIsNew(int g) { return PlayRecords_GameIsNew(PlayRecordsPtr, g); }
void HideoutCompleteBase::ClearGameNew(int g) { PlayRecords_ClearGameNew(PlayRecordsPtr, g); }
// Crimes take two indices, the category and the crime within it, while the other lists' new marks
// take a single one.
const char* HideoutCompleteBase::CrimeName(int c, int k) { return PlayRecords_CrimeName(PlayRecordsPtr, c, k); }
const char* HideoutCompleteBase::CrimeDescription(int c, int k) {
    return PlayRecords_CrimeDescription(PlayRecordsPtr, c, k);
}
int HideoutCompleteBase::CrimeCleared(int c, int k) { return PlayRecords_CrimeCleared(PlayRecordsPtr, c, k); }
int HideoutCompleteBase::CrimeTarget(int c, int k) { return PlayRecords_CrimeTarget(PlayRecordsPtr, c, k); }
int HideoutCompleteBase::CrimesDoneInCategory(int c) { return PlayRecords_CrimesDoneInCategory(PlayRecordsPtr, c); }
int HideoutCompleteBase::CrimesInCategory(int c) { return PlayRecords_CrimesInCategory(PlayRecordsPtr, c); }
int HideoutCompleteBase::CrimeCategories() { return PlayRecords_CrimeCategories(PlayRecordsPtr); }
int HideoutCompleteBase::CrimesDone() { return PlayRecords_CrimesDone(PlayRecordsPtr); }
int HideoutCompleteBase::CrimesTotal() { return PlayRecords_CrimesTotal(PlayRecordsPtr); }
int HideoutCompleteBase::CrimeIsNew(int c, int k) { return PlayRecords_CrimeIsNew(PlayRecordsPtr, c, k); }
void HideoutCompleteBase::ClearCrimeNew(int c, int k) { PlayRecords_ClearCrimeNew(PlayRecordsPtr, c, k); }
