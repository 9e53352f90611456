/*
 * Runs a countdown window, a full-screen notice and a reward summary. The first two are small
 * state machines: a request records the new state, and the next Update starts its animation and
 * moves on when that has played out. The summary keeps no such state here: it copies its texts
 * into its own buffers, writes them to layout nodes and is then placed in the centre.
 */
#include "scene/city/ui/CrimeWindows.h"

#include <boost/shared_ptr.hpp>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/GameData.h"
#include "host/ItemStore.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/TextCodes.h"
#include "host/PackReader.h"
#include "host/Pad.h"
#include "host/Sound.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
void TimerWindow::Load(const void* data, uint32_t size, const LayoutTexturesPtr* textures) {
    if (!data) return;
    layout.Load(data, size, textures);
    loaded = true;
}

// The flag makes the next Update start the animation that belongs to the new state, once per
// change.
void TimerWindow::SetState(int s) {
    state = s;
    stateChanged = 1;
}

bool TimerWindow::Request(int type, bool force) {
    if (type == 1) {
        if (state != kClosed) return false;
        SetState(kOpeningState);
        return true;
    }
    if (type == 2) {
        // Force lets a window that is still opening be closed. It also accepts a closed or closing
        // window, which then plays the closing animation from its start.
        if (state != kOpenState && !force) return false;
        SetState(kClosingState);
        return true;
    }
    return false;
}

void TimerWindow::SetTime(float seconds) {
    const int whole = int(seconds);
    // 75.5 seconds gives "01:15:50". From one hour on only the minutes are held: 3700 seconds is
    // 61 minutes 40, shown as 59 and 40.
    int minutes = whole / 60, secs = whole % 60;
    if (minutes > 59) minutes = 59;
    if (secs > 59) secs = 59;
    const int hundredths = int((seconds - std::floor(seconds)) * 100.0f);
    char formatted[32];
    std::snprintf(formatted, sizeof formatted, "%02d:%02d:%02d", minutes, secs, hundredths);
    // The precision of 13 leaves room for the terminator in the 14 bytes of text.
    std::snprintf(text, sizeof text, "%.13s", formatted);
    if (CSENode* node = layout.GetNodeById(kTimeNode)) node->SetText(text);
}

void TimerWindow::Update(float dt) {
    if (state == kClosed) return;
    // Without a layout every animation counts as played out.
    CSENode* root = loaded ? layout.GetNodeAt(0) : nullptr;
    if (stateChanged) {
        stateChanged = 0;
        const uint32_t anim = state == kOpeningState ? kOpening : state == kOpenState ? kOpen : kClosing;
        if (root) {
            root->PlayAnimation(anim, 0.0f);
            root->SetVisible(0);
        }
    }
    layout.Update(dt);
    const bool finished = !root || root->IsAnimationFinished();
    // SetState raises the flag again, so the open animation starts in the following Update.
    // Without a layout, opening and closing each take a single Update.
    if (state == kOpeningState && finished) SetState(kOpenState);
    if (state == kClosingState && finished) SetState(kClosed);
}

void TimerWindow::Draw() {
    if (state != kClosed && loaded) layout.Draw();
}

int InformationFilter::Load(const PackReader* pack, uint32_t key) {
    // Dropping the old textures first also clears loaded, so an early return leaves the filter
    // unloaded and Draw shows nothing. The result is 1 on every path and does not tell success
    // from failure.
    Unload();
    if (!pack) return 1;
    textures = Layout_CreateTextureManager(pack);
    const void* data = pack->EntryData(key);
    if (!data) return 1;
    layout.Load(data, pack->EntrySize(key), &textures);
    while (TextureEntry* t = textures->NextPending()) {
        const uint32_t k = HashName(t->Name());
        t->LoadImage(pack->EntryData(k), pack->EntrySize(k));
    }
    loaded = true;
    return 1;
}

void InformationFilter::Unload() {
    textures.reset();
    loaded = false;
}

void InformationFilter::Update(float dt) {
    // Requests take effect here, at the start of an Update, so after Open the filter still reports
    // itself closed until this runs. kNone is a separate value because kClosed is itself a state
    // that can be requested.
    if (pendingState != kNone) {
        state = pendingState;
        pendingState = kNone;
    }
    if (state == kClosed) return;
    CSENode* root = loaded ? layout.GetNodeAt(0) : nullptr;
    // Request sets counter to 0, which makes the first pass in each state the one that starts its
    // animation and sound. The increment comes before any Request below, so that 0 survives until
    // the next Update.
    const bool first = counter++ == 0;
    if (state == kOpeningState) {
        if (first) {
            if (root) root->PlayAnimation(kOpening, 0.0f);
            GetSePlayer()->PlayByKey(kOpenSound);
        }
        layout.Update(dt);
        if (!root || root->IsAnimationFinished()) Request(kShownState);
    } else if (state == kShownState) {
        if (first && root) root->PlayAnimation(kShown, 0.0f);
        layout.Update(dt);
        if (Pad::IsPressed(kPadSelect)) Request(kClosingState);
    } else if (state == kClosingState) {
        if (first) {
            if (root) root->PlayAnimation(kClosing, 0.0f);
            GetSePlayer()->PlayByKey(kCloseSound);
        }
        layout.Update(dt);
        if (!root || root->IsAnimationFinished()) Request(kClosed);
    }
}

// Before C++17 a static constexpr array indexed at run time also needs a definition outside the
// class, or linking fails.
constexpr int CityDialogCrime::kLabelNodes[3];
constexpr int CityDialogCrime::kValueNodes[3];

void CityDialogCrime::Setup() {
    CSE* cse = Layout();
    const int slots[kNodeSlots] = {600, 431, 807, 600};
    for (int i = 0; i < kNodeSlots; ++i) nodes[i] = cse->GetNodeById(slots[i]);
    SetOpenAnimation(this, 0, kOpenAnimation);
    const Button buttons[3] = {{636, kButtonSound}, {778, kButtonSound}, {791, kButtonSound}};
    SetButtons(this, buttons, 3);
}

void CityDialogCrime::SetNodeText(int id, const char* text) {
    if (CSE* cse = Layout())
        if (CSENode* node = cse->GetNodeById(id)) node->SetText(text);
}

void CityDialogCrime::SetTitle(const char* text) {
    std::snprintf(title, sizeof title, "%s", text ? text : "");
    SetNodeText(kTitleNode, title);
}

void CityDialogCrime::SetLine(int line, const char* label, const char* value) {
    if (line < 1 || line > 3) return;
    // Each text is cut to 63 characters plus the terminator, and null becomes an empty text. The
    // copy lets ShowReward use one buffer for two lines.
    std::snprintf(labels[line - 1], sizeof labels[0], "%s", label ? label : "");
    std::snprintf(values[line - 1], sizeof values[0], "%s", value ? value : "");
    SetNodeText(kLabelNodes[line - 1], labels[line - 1]);
    SetNodeText(kValueNodes[line - 1], values[line - 1]);
}

void CityDialogCrime::PlaceCentred() {
    SetPlacement(this, 0, 0, 0.5f, 0.5f);
    SetPriority(this, kPriority);
}

namespace {
constexpr uint32_t kExpLabel = 0x2371C364u, kMoneyLabel = 0x2371C360u, kItemLabel = 0x2371C361u;
constexpr uint32_t kNoneText = 0xCF17C936u;

const char* Message(uint32_t key) {
    const char* t = MessageTable::GetText(key);
    return t ? t : "";
}
}  // namespace

void CityDialogCrime::ShowReward(const char* heading, int exp, int money, int itemId, int moneyUnits) {
    char value[64];
    SetTitle(heading);
    std::snprintf(value, sizeof value, "%d", exp);
    SetLine1(Message(kExpLabel), exp ? value : Message(kNoneText));
    uint16_t wide[256] = {};
    // The cap keeps the terminator inside value: 63 characters fill indexes 0 to 62 and the zero
    // goes to 63.
    if (moneyUnits > 63) moneyUnits = 63;
    const int n = FormatNumberText(wide, moneyUnits, money, 1, 1);
    // Each 16-bit unit is narrowed to one char, so this holds only for characters that fit in a
    // byte. With n at 5 and moneyUnits at 7, five are copied and value[5] ends the text.
    for (int i = 0; i < n && i < moneyUnits; ++i) value[i] = char(wide[i]);
    value[n < moneyUnits ? n : moneyUnits] = 0;
    SetLine2(Message(kMoneyLabel), money ? value : Message(kNoneText));
    const uint8_t* item = itemId ? ItemStore::GetCountPtr(ItemStorePtr, itemId) : nullptr;
    // The first four bytes of the item's data are the message key of its name. Id 0 means no item
    // and shows the "none" text, while an id the store does not find shows a fixed message.
    SetLine3(Message(kItemLabel), itemId ? (item ? Message(ReadU32LE(item)) : "invalid item id") : Message(kNoneText));
    PlaceCentred();
}

void InformationFilter::Draw() {
    if (IsOpen() && loaded) layout.Draw();
}
}  // namespace city
