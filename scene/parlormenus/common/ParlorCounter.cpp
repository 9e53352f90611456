/*
 * Runs the menus of a counter described by a CounterSpec: a top menu leads to a game list, a
 * purchase list, a shop window or the way out. A decision stores the wanted menu in requested, and
 * the next UpdateMain carries it out through ChangeMenu, which cleans up after the old menu and
 * builds the new one. The menus share a single list box, rebuilt for each. The resource class
 * loads and frees the archive, textures and sound around all this, and the help file keeps its
 * text blocks as copies.
 */
#include "scene/parlormenus/common/ParlorCounter.h"

#include <cstring>

#include "host/GameData.h"
#include "host/Graphics.h"
#include "host/GuideOverlay.h"
#include "host/InputState.h"
#include "host/Memory.h"
#include "host/MessageWindow.h"
#include "host/Pad.h"
#include "host/PlayerMoney.h"
#include "host/SceneManager.h"
#include "host/Sound.h"
#include "host/TextCodes.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kCancelSound = 0xC5493A16u;
constexpr int kAskBuy = 1, kNotice = 2;
}  // namespace

// --- help file

CounterHelpFile::CounterHelpFile(const int* e, int n) : entries(e), count(n < kMaxBlocks ? n : kMaxBlocks) {
    // An entry that fails to load stays all zero, so GetBlock still returns a readable block for
    // it.
    std::memset(blocks, 0, sizeof(blocks));
}
CounterHelpFile::~CounterHelpFile() {}

void CounterHelpFile::Load(ParlorArchive* archive, const int* loadOrder) {
    for (int k = 0; k < count; ++k) {
        const int entry = loadOrder[k];
        int block = -1;
        // Entries are read in loadOrder but stored by their place in entries: with entries {7, 9}
        // and loadOrder {9, 7}, the first one read goes to block 1.
        for (int b = 0; b < count; ++b)
            if (entries[b] == entry) block = b;
        JobEntry e = {nullptr, 0};
        if (archive) archive->GetEntry(entry, &e, 1);
        // Just a full 1024 bytes are accepted, the 64 records of 16 bytes that GetRecord indexes.
        if (block >= 0 && e.data && e.size == 1024) SystemMemcpy(blocks[block], e.data, 1024);
    }
    GetTempHeap()->Reset();
}

const uint8_t* CounterHelpFile::GetBlock(int block) const {
    return block >= 0 && block < count ? blocks[block] : nullptr;
}

const uint8_t* CounterHelpFile::GetRecord(int block, unsigned index) const {
    const uint8_t* b = GetBlock(block);
    return b && index < 64 ? b + index * 16 : nullptr;
}

// --- resource

CounterResource::CounterResource(SceneParlormenus* scene, const int* slots, int slotCount, const char* ambience)
    : ParlormenusResource(scene), slots_(slots), slotCount_(slotCount), ambience_(ambience) {}
CounterResource::~CounterResource() {}

void CounterResource::Init() {
    ReadRequest();
    GetTempHeap()->SetActive(1);
    archive.Load();
    LoadOwn();
    for (int i = 0; i < slotCount_; ++i) LoadCse(slots_[i]);
    LoadAudio();
    GetSceneManager()->BeginLoading();
    // Started last, with the audio loaded; Release stops the stream before it releases the audio.
    sound.PlayStream(ambience_);
}

void CounterResource::Release() {
    sound.StopStream();
    ReleaseOwn();
    ReleaseAllCse();
    ReleaseAudio();
    archive.Unload();
    QwTextureManager::Clear(GetTextureManager());
}

// --- the menu machine

ParlorCounterState::ParlorCounterState(CounterResource* res, const CounterSpec& s)
    : ParlormenusState(res), counter(res), setup(s) {}

ParlorCounterState::~ParlorCounterState() {
    delete background;
    delete shopWindow;
    if (listBox) listBox->Term();
    delete listBox;
}

void ParlorCounterState::SetupGuideOverlay() {
    GuideOverlay* overlay = GetGuideOverlay();
    overlay->Clear();
    overlay->SetMode(0);
    overlay->SetPartVisible(11, 6);
    overlay->AddButton(kPadCross, 1);
    overlay->AddButton(kPadCircle, 0);
    overlay->SetButtonPressed(kPadCircle, 0);
    overlay->SetPartVisible(setup.guideParts[0], setup.guideParts[1]);
    overlay->SetPartVisible(2, 3, 10);
}

void ParlorCounterState::SetCaption(int part, const char* text) { GetGuideOverlay()->SetPartText(part, text); }

void ParlorCounterState::Enter() {
    ParlormenusState::Enter();
    guide.SetFlag(0);
    background = new ParlormenusSprite(counter);
    background->SetAnimation(setup.backgroundRow);
    MakeRowSprites();
    // SetupGuideOverlay clears the overlay, so it comes before ChangeMenu writes the captions.
    SetupGuideOverlay();
    ChangeMenu(setup.top);
}

void ParlorCounterState::Leave() {
    delete background;
    background = nullptr;
    GetGuideOverlay()->Clear();
    if (listBox) listBox->Term();
    delete listBox;
    listBox = nullptr;
    ArbeitState::Leave();
}

ListBox* ParlorCounterState::NewList(int x, int width, int rows, int textWidth) {
    // The old list is destroyed here, so this must not be reached from a callback that list is
    // still running; OnDecide stores the wanted menu and leaves the change to UpdateMain.
    if (listBox) listBox->Term();
    delete listBox;
    listBox = new ListBox();
    listBox->Init();
    listBox->SetX(x);
    listBox->SetY(40);
    listBox->SetWidth(width);
    ListBoxLayout layout;
    layout.SetWords(0, {3, rows, 16, 8});
    layout.SetWord(6, 0);
    layout.SetWord(8, 0);
    listBox->Setup(&layout);
    listBox->SetDecideCallback(&ParlorCounterState::DecideThunk, this);
    listBox->SetCursorCallback(&ParlorCounterState::CursorThunk, this);
    // A text width asks for a second column for numbers, which AddRow with numberCell needs; 0
    // gives one column of text.
    if (textWidth > 0) {
        listBox->GetColumns()->AddColumn(0, textWidth)->SetAlign(1);
        ListBoxColumn* number = listBox->GetColumns()->AddColumn(1, -1);
        number->SetAlign(0);
        number->SetOption(0);
    } else {
        listBox->GetColumns()->AddColumn(0, -1)->SetAlign(1);
    }
    return listBox;
}

void ParlorCounterState::AddRow(const char* text, int value, bool numberCell) {
    ListBoxItem* item = listBox->GetItems()->AddEmptyItem();
    item->SetText(text);
    // The top menu and the game list act on this value in their callbacks, not on the row's
    // position.
    item->SetValue(value);
    if (numberCell) item->GetCells()->At(1)->SetValue(value);
}

void ParlorCounterState::BuildTopMenu() {
    NewList(10, 180, setup.topRows, 0);
    int cursor = 0;
    for (int r = 0; r < setup.topRows; ++r) {
        AddRow(counter->GetMessage(setup.topLabel, r + 1), r, false);
        // Back from a menu, the cursor is on the row that led there.
        if (setup.topTargets[r] == previous && previous != setup.top) cursor = r;
    }
    listBox->SetCursor(cursor);
    listBox->SetVisible(1);
    listBox->SetActive(1);
    // Called by hand so that the help line matches the starting row before the cursor first moves.
    OnCursorMove(listBox, listBox->GetSelectedItem());
}

void ParlorCounterState::BuildPurchaseList() {
    NewList(200, 260, 4, 0);
    for (int r = 0; r < 4; ++r) AddRow(counter->GetMessage(setup.purchaseLabel, r + 1), r, false);
    listBox->SetVisible(1);
    listBox->SetActive(1);
}

void ParlorCounterState::ChangeMenu(int menu) {
    previous = current;
    // requested is set as well, or UpdateMain would see a difference and change the menu again.
    current = requested = menu;
    // The old menu is cleaned up first. A negative id marks a menu this counter lacks, and the
    // check keeps a current of -1 from matching it.
    if (previous == setup.list && setup.list >= 0 && previous != menu) {
        if (menu != setup.leave) GetGuideOverlay()->RemoveButton(kPadSelect);
        guide.SetFlag(0);
    } else if (previous == setup.shop && setup.shop >= 0 && previous != menu) {
        if (shopWindow) shopWindow->Close();
        delete shopWindow;
        shopWindow = nullptr;
        SetupGuideOverlay();
    }
    const char* caption = menu >= 0 && menu < 5 ? setup.captions[menu] : nullptr;
    if (menu == setup.top) {
        SetCaption(6, counter->GetMessage(caption));
        BuildTopMenu();
    } else if (menu == setup.list) {
        SetCaption(6, counter->GetMessage(caption));
        BuildGameList();
        GetGuideOverlay()->AddButton(kPadSelect, 18, 0);
        guide.SetFlag(1);
    } else if (menu == setup.purchase) {
        SetCaption(6, counter->GetMessage(caption));
        BuildPurchaseList();
        SetCaption(1, counter->GetMessage(setup.purchaseLine));
    } else if (menu == setup.shop) {
        // The shop is drawn in place of the list and the overlay, so the list goes and the overlay
        // is emptied; the branch above sets the overlay up again on the way out.
        if (listBox) listBox->Term();
        delete listBox;
        listBox = nullptr;
        GuideOverlay* overlay = GetGuideOverlay();
        overlay->Clear();
        overlay->ClearButtons();
        overlay->SetMode(0);
        shopWindow = new ShopWindow();
        shopWindow->SetMode(0);
        shopWindow->OpenShop(setup.shopId, ShopGoods(), ShopPrices());
    } else if (menu == setup.leave) {
        // The list stays on screen without input while UpdateMain waits to leave.
        if (listBox) listBox->SetActive(0);
    }
}

void ParlorCounterState::DecideThunk(void* self, ListBox* list, ListBoxItem* item) {
    static_cast<ParlorCounterState*>(self)->OnDecide(list, item);
}

void ParlorCounterState::CursorThunk(void* self, ListBox* list, ListBoxItem* item) {
    static_cast<ParlorCounterState*>(self)->OnCursorMove(list, item);
}

void ParlorCounterState::DrawThunk(void* self, const ListBoxRowDraw* row, int x, int y) {
    static_cast<ParlorCounterState*>(self)->DrawRow(row, x, y);
}

void ParlorCounterState::OnCursorMove(ListBox*, ListBoxItem* item) {
    if (!item) return;
    if (current == setup.top)
        SetCaption(1, counter->GetMessage(setup.topHelp, item->GetValue() + 1));
    else if (current == setup.list)
        CursorOnGame(item->GetValue());
}

void ParlorCounterState::OnDecide(ListBox* list, ListBoxItem* item) {
    if (!item) return;
    const int value = item->GetValue();
    if (current == setup.top) {
        // A value outside the table leads out of the counter instead of reading past topTargets.
        requested = value >= 0 && value < setup.topRows ? setup.topTargets[value] : setup.leave;
    } else if (current == setup.list) {
        DecideGame(value);
    } else if (current == setup.purchase) {
        const int row = list ? list->cursorRow : 0;
        if (row < 0 || row > 3) return;
        const long long balance = setup.balance.get();
        // Money is tested before the cap, so a player who is at the cap and cannot pay gets the
        // money notice.
        if (GetMoney(PlayerDataPtr) < setup.prices[row])
            ShowMessage(kNotice, false, counter->GetMessage(setup.noMoney), true, false);
        else if (balance < kCap)
            // Asked while below the cap; the part of a purchase above it is
            // lost, and the full price is paid.
            ShowMessage(kAskBuy, true, counter->GetMessage(setup.askBuy), true, false);
        else
            ShowMessage(kNotice, false, counter->GetMessage(setup.atCap), true, false);
    }
}

void ParlorCounterState::OnMessage(int id, const int* answer, MessageWindow*) {
    // Notices are closed here too; after that, just a yes (0) to the purchase question goes on to
    // pay.
    CloseMessage();
    if (id != kAskBuy || !answer || *answer != 0 || !listBox || setup.purchase < 0) return;
    // Still the row that was asked about, since the list takes no input while the message is up.
    const int row = listBox->cursorRow;
    if (row < 0 || row > 3) return;
    SetMoney(PlayerDataPtr, GetMoney(PlayerDataPtr) - setup.prices[row]);
    // Added as 64-bit so the sum cannot overflow before the cut: 20 below the cap, buying 50 ends
    // at the cap.
    const long long sum = static_cast<long long>(setup.balance.get()) + setup.amounts[row];
    setup.balance.set(int(sum > kCap ? kCap : sum));
}

bool ParlorCounterState::IsInputEnabled(const InputState* input, float dt) {
    if (!ArbeitState::IsInputEnabled(input, dt)) return false;
    if (!input || !(input->pressed & CardInput::Enabled(input) & kPadCross)) return true;
    if (current == setup.top) {
        GetSePlayer()->PlayByKey(kCancelSound);
        requested = setup.leave;
    } else if (current == setup.list || current == setup.purchase) {
        ChangeMenu(setup.top);
    }
    return true;
}

bool ParlorCounterState::IsFadeFinished() {
    return ArbeitState::IsFadeFinished() && current != setup.leave && (!listBox || !listBox->IsBusy());
}

void ParlorCounterState::UpdateMain(float rawDt) {
    const float dt = GetDeltaTime(rawDt);
    GetGuideOverlay()->Update(dt);
    if (current != requested) ChangeMenu(requested);
    if (listBox) {
        // The list takes no input while a message or the guide is up.
        const bool active = listBox->IsActive();
        const bool wanted = active && !IsBusy();
        if (wanted != active) listBox->SetActive(wanted);
        listBox->Update(dt);
        // Put back, because wanted is derived from this flag and the list would otherwise stay off
        // after the message closes. listBox is tested again since callbacks can run during the
        // update.
        if (listBox && wanted != active) listBox->SetActive(active);
    }
    UpdateRowSprites(dt);
    if (background) background->Update(dt);
    if (current == setup.shop && shopWindow) {
        shopWindow->Update(dt);
        // The window is closed and deleted by ChangeMenu in the next frame, when this request is
        // applied.
        if (shopWindow->IsFinished()) requested = setup.top;
    } else if (current == setup.leave && !IsBusy() && counter->owner) {
        counter->owner->Leave();
        // With both at -1 this branch no longer matches, so the owner is told to leave just once.
        requested = current = -1;
    }
}

void ParlorCounterState::Draw() {
    Graphics::ClearScreen(7);
    if (background) background->Draw();
    if (current == setup.shop && shopWindow) {
        shopWindow->Draw();
    } else {
        if (listBox) listBox->Draw();
        GetGuideOverlay()->Draw();
    }
    // Drawing order is depth: the fader covers the menus, and the guide goes over the fader.
    if (counter) counter->fader.Draw();
    if (DrawsGuide()) guide.Draw();
}
