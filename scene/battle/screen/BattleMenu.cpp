/*
 * Runs a reference menu laid over the battle: a category menu, and behind each category a page
 * with a two-column list or a picture. Create copies the text table and builds the widgets,
 * SetOpen starts opening or closing, and Draw first runs Update, then paints what state and page
 * select. Update moves state along as the panel, the menu and the screen fade report that they are
 * done. The menu callbacks feed into it: a decision stores the entry and starts a fade, and the
 * page changes once that fade has ended.
 */
#include "scene/battle/screen/BattleMenu.h"

#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/AnimPanel.h"
#include "host/Console.h"
#include "host/FrameClock.h"
#include "host/GuideOverlay.h"
#include "host/Layout.h"
#include "host/ListBox.h"
#include "host/Menu.h"
#include "host/MessageWindow.h"
#include "host/Pad.h"
#include "host/ScreenFader.h"
#include "host/Sound.h"
#include "host/Trace.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/screen/BattleResource2D.h"
#include "scene/battle/screen/ScreenKeys.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr float kMenuFadeSeconds = 0.2f;
constexpr uint32_t kMenuBlack = 0xFF000000u;
constexpr uint32_t kMenuClear = 0x00000000u;
// Guide labels of the CIRCLE and CROSS entries.
constexpr int kLabelDecide = 0;
constexpr int kLabelBack = 1;

const char* Text(int32_t key) { return MessageTable::GetText(uint32_t(key)); }
}  // namespace

BattleMenu::BattleMenu()
    : panel(nullptr),
      menu(nullptr),
      picture(nullptr),
      table(nullptr),
      tableCount(0),
      list(nullptr),
      state(0),
      page(0),
      open(false),
      chosenEntry(0) {}

BattleMenu::~BattleMenu() { Destroy(); }

void BattleMenu::Create(BattleResource2D* resources) {
    Destroy();
    // The entry is data: its element size must be 8 and its count must fit
    // what it holds, else the menu stays empty.
    const uint8_t* entry = resources ? static_cast<const uint8_t*>(resources->FindLayoutEntry(kTableKey)) : nullptr;
    const uint32_t size = resources ? resources->LayoutEntrySize(kTableKey) : 0;
    // The count is checked by division, so a huge value cannot overflow a multiplication. A
    // 64-byte entry leaves 56 bytes after its two leading words, so at most 7 elements pass.
    if (entry && size >= 8) {
        const uint32_t count = ReadU32LE(entry);
        const uint32_t elementSize = ReadU32LE(entry + 4);
        if (elementSize != kElementSize || count > (size - 8) / kElementSize) {
            HostPrintf("battle menu: table of %u elements of %u bytes does not fit its %u-byte entry\n", count,
                       elementSize, size);
        } else if (count > 0) {
            table = SceneNewBytes(size_t(count) * kElementSize);
            if (table) {
                std::memcpy(table, entry + 8, size_t(count) * kElementSize);
                // Set only once the copy exists: after a failed allocation the count stays 0 and
                // TableWord answers 0.
                tableCount = count;
            }
        }
    }

    picture = SceneNew<CSE>();
    if (picture && resources) resources->LoadLayout(picture, kPictureKey);

    panel = SceneNew<AnimPanel>();
    if (panel) panel->Reset();

    menu = SceneNew<Menu>();
    if (menu) {
        menu->Init();
        menu->SetStyle(0);
        // One row per category element the table holds: a HUD pack without
        // the table builds no rows rather than rows asking the message table
        // for key 0.
        for (int i = 1; i <= kCategories && uint32_t(i) < tableCount; ++i)
            menu->AddEntry(Text(TableWord(uint32_t(i), 0)), i);
        // The rows carry ids from 1 up, and the decided id becomes the page and section number in
        // ShowPage, so the rows must follow the order of the table's sections.
        menu->SetDecideCallback(&BattleMenu::OnDecide, this);
        menu->SetCursorCallback(&BattleMenu::OnCursor, this);
        menu->SetCursor(0);
    }

    list = SceneNew<ListBox>();
    if (list) {
        list->Init();
        ListBoxLayout layout;
        layout.SetWords(0, {3, 8, 20, 6});  // word 1: visible rows
        layout.SetWord(6, 0);
        layout.SetFlags({0, 0, 0});
        list->Setup(&layout);
        list->SetActive(0);
        list->SetFlag(1);
        list->SetX(10);
        list->SetY(36);
        list->SetWidth(460);
        // The two widths add up to the list's 460. ShowPage fills cells 0 and 1 of a row, so both
        // columns have to exist.
        list->GetColumns()->AddColumn(0, 150);
        list->GetColumns()->AddColumn(0, 310);
    }
    Reset();
}

void BattleMenu::Destroy() {
    SceneDeleteBytes(table);
    tableCount = 0;
    SceneDelete(picture);
    if (panel) panel->Release();
    SceneDelete(panel);
    if (menu) menu->Term();
    SceneDelete(menu);
    if (list) list->Term();
    SceneDelete(list);
}

void BattleMenu::Reset() {
    page = 0;
    open = false;
    state = 0;
}

// Element 3, word 1 is read at byte 3 * 8 + 4 = 28. The 0 given for a bad index differs from
// kSectionHeader, so it cannot pass for a header.
int32_t BattleMenu::TableWord(uint32_t element, int word) const {
    if (!table || element >= tableCount || word < 0 || word > 1) return 0;
    return ReadS32LE(table + element * kElementSize + 4 * uint32_t(word));
}

// Sections count from 0 in table order. With headers at elements 0, 7 and 12, section 1 gives 7,
// and ShowPage then lists elements 8 to 11.
int BattleMenu::FindSection(int section) const {
    int seen = 0;
    for (uint32_t i = 0; i < tableCount; ++i) {
        if (TableWord(i, 1) != kSectionHeader) continue;
        if (seen++ == section) return int(i);
    }
    return -1;
}

// Takes the zero-based cursor position, unlike page numbers, where the categories start at 1:
// position 2 reads element 3.
void BattleMenu::ShowDescription(int category) {
    GuideOverlay* guide = GetGuideOverlay();
    // Table elements 1 to 6 are the categories; their second word keys the description.
    guide->SetPartText(0, Text(TableWord(uint32_t(category + 1), 1)));
    guide->SetPartVisible(0);
}

// Page 0 is the category menu and the only one that changes state here; for the others the caller
// sets it. Page 6 fills the list as well, though Draw shows the picture for it.
void BattleMenu::ShowPage(int next) {
    const int header = FindSection(next);
    int rows = 0;
    GuideOverlay* guide = GetGuideOverlay();
    guide->Reset(0);
    guide->SetPartHidden(0, 2, 3);
    guide->SetPartHidden(5);
    guide->SetPartVisible(6);
    guide->SetPartText(6, header >= 0 ? Text(TableWord(uint32_t(header), 0)) : "");
    if (next != 0) {
        guide->AddButton(kPadCross, kLabelBack);
        if (list) {
            ListBoxItems* items = list->GetItems();
            items->Clear();
            // A section without rows (or without a header) gives an empty list.
            for (uint32_t row = header >= 0 ? uint32_t(header) + 1 : tableCount; row < tableCount; ++row) {
                if (TableWord(row, 1) == kSectionHeader) break;
                ListBoxItem* item = items->AddEmptyItem();
                const char* name = Text(TableWord(row, 0));
                item->SetText(name);
                item->SetValue(0);
                item->GetCells()->At(0)->SetText(name);
                item->GetCells()->At(1)->SetText(Text(TableWord(row, 1)));
                ++rows;
            }
        }
    } else {
        // Returning from a page passes through state 3 again, so CROSS cannot close the menu until
        // the panel has settled and the menu is waiting.
        state = 3;
        guide->SetPartVisible(8);
        guide->AddButton(kPadCircle, kLabelDecide);
        // Back on the menu the cursor stands on the category just left.
        const int category = page > 0 ? page - 1 : 0;
        if (menu) {
            menu->SetCursor(category);
            menu->Open(1);
            menu->Update(0.0f);
        }
        ShowDescription(category);
    }
    // Written last, because the page 0 branch reads the page being left to place the cursor:
    // coming from page 4 puts it on position 3.
    page = next;
    HostTrace::Event("BattleMenu::Page", next, rows);
}

// In an adhoc battle both opening and closing are refused, with no change to the state.
bool BattleMenu::SetOpen(bool wantOpen) {
    const BattleManager* m = BattleManager::Current();
    if (m && m->adhoc) return false;
    if (wantOpen) {
        open = true;
        page = 1;  // the cursor starts on the first category
        ShowPage(0);
        GetGuideOverlay()->FadeIn(kMenuFadeSeconds);
        if (picture) picture->PlayAnimation(0, ScreenKeys::kAnimLoop);
        // Replaces the 3 that ShowPage(0) has just set. In the other order states 1 and 2 would be
        // skipped, and with them the panel's Open call and the opening sound.
        state = 1;
        return true;
    }
    if (GetScreenFader()->IsFading()) return false;
    if (open && state >= 1 && state <= 3) return false;
    if (panel) panel->Close();
    // Taken before state becomes 5, a value that would itself pass the test.
    const bool shown = open && state >= 4;
    state = 5;
    if (shown) {
        GetSePlayer()->PlayByKey(ScreenKeys::kSoundCancel);
        GetGuideOverlay()->FadeOut(kMenuFadeSeconds);
    }
    return true;
}

// Page stays 0 while the screen darkens, so the category menu remains drawn until Update sees the
// fade end and swaps the page under black.
int BattleMenu::OnDecide(void* context, int, int id) {
    BattleMenu* self = static_cast<BattleMenu*>(context);
    self->chosenEntry = id;
    GetScreenFader()->FadeTo(ColorFromArgb(kMenuBlack), kMenuFadeSeconds, 0.0f);
    self->state = 6;
    return 1;
}

int BattleMenu::OnCursor(void* context, int index, int) {
    static_cast<BattleMenu*>(context)->ShowDescription(index);
    return 0;
}

// The branch is chosen by page: a shown page handles states 7 and 8, the category menu the others.
// State 5 is finished at the end for both.
void BattleMenu::Update(float dt) {
    if (panel) panel->Update(dt);
    GuideOverlay* guide = GetGuideOverlay();
    guide->Update(dt);
    ScreenFader* fader = GetScreenFader();
    if (open && page != 0) {
        if (state == 7) {
            if (page == kPicturePage) {
                if (picture) picture->Update(dt);
            } else if (list) {
                list->Update(dt);
            }
            if (Pad::IsPressed(kPadCross)) {
                GetSePlayer()->PlayByKey(ScreenKeys::kSoundCancel);
                fader->FadeTo(ColorFromArgb(kMenuBlack), kMenuFadeSeconds, 0.0f);
                state = 8;
            }
        } else if (state == 8 && !fader->IsFading()) {
            fader->FadeTo(ColorFromArgb(kMenuClear), kMenuFadeSeconds, 0.0f);
            // This also sets page to 0 and state to 3, so the next call takes the category menu
            // branch.
            ShowPage(0);
        }
    } else if (open) {
        if (menu) menu->Update(dt);
        switch (state) {
        case 1:
            state = 2;
            break;
        case 2:
            if (panel) {
                panel->Open(1, 1);
                panel->SetShown(1, 1);
            }
            GetSePlayer()->PlayByKey(ScreenKeys::kSoundOpen);
            state = 3;
            break;
        case 3:
            // A missing panel or menu counts as ready; otherwise a failed allocation would hold
            // the state at 3.
            if ((!panel || panel->IsSettled()) && (!menu || menu->GetState() == Menu::kWaiting)) state = 4;
            break;
        case 4:
            if (Pad::IsPressed(kPadCross)) {
                if (panel) panel->Close();
                state = 5;
                GetSePlayer()->PlayByKey(ScreenKeys::kSoundCancel);
            }
            break;
        case 6:
            if (!fader->IsFading()) {
                fader->FadeTo(ColorFromArgb(kMenuClear), kMenuFadeSeconds, 0.0f);
                state = 7;
                // Entry ids start at 1, so ShowPage leaves the 7 in place, and with page now set
                // the next call goes to the page branch.
                ShowPage(chosenEntry);
            }
            break;
        default:
            break;
        }
    }
    // Kept outside the branches above because SetOpen can start closing from a shown page as well
    // as from the category menu.
    if (state == 5 && (!panel || panel->IsSettled())) {
        open = false;
        state = 0;
    }
}

bool BattleMenu::Draw() {
    if (!open) return true;
    // Without a clock the step is 0, yet states 1 and 2 still advance, as they count calls and not
    // time.
    Update(FrameClockPtr ? FrameClockPtr->frameSeconds : 0.0f);
    // Tested after Update, which may have just closed the menu. On opening, the first Draw moves
    // state 1 to 2 and returns false; the second reaches 3 and paints.
    if (!open || !IsBusy()) return false;
    if (panel) panel->Draw();
    if (page == 0) {
        if (menu) menu->Draw();
    } else if (page == kPicturePage) {
        if (picture) picture->Draw();
    } else if (list) {
        list->Draw();
    }
    GetGuideOverlay()->Draw();
    return true;
}
