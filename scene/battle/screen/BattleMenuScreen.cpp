/*
 * Holds a pause menu's layout and its own copy of the menu table, and counts the frames it takes
 * to open. Load supplies both; Open then starts the animation, Update advances and draws the
 * layout in one call, and Close hides it at once with no closing state. Reset goes back to closed
 * but keeps what Load brought in, while Unload releases it.
 */
#include "scene/battle/screen/BattleMenuScreen.h"

#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/Console.h"
#include "scene/battle/screen/BattleResource2D.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

BattleMenuScreen::BattleMenuScreen() : table(nullptr), tableCount(0), state(0) {}

BattleMenuScreen::~BattleMenuScreen() { Unload(); }

void BattleMenuScreen::Load(const BattleResource2D* resources) {
    // Returns before anything is freed, so a null argument keeps the table and layout of an
    // earlier Load.
    if (!resources) return;
    SceneDeleteBytes(table);
    tableCount = 0;
    // The entry is data: its count and element size must fit what it holds,
    // else the menu stays empty.
    const uint8_t* entry = static_cast<const uint8_t*>(resources->FindLayoutEntry(kTableKey));
    const uint32_t size = resources->LayoutEntrySize(kTableKey);
    if (entry && size >= 8) {
        const uint32_t count = ReadU32LE(entry);
        const uint32_t elementSize = ReadU32LE(entry + 4);
        // Dividing avoids an overflow in count * 8: a 24-byte entry has room for (24 - 8) / 8 = 2
        // elements.
        if (elementSize != kElementSize || count > (size - 8) / kElementSize) {
            HostPrintf("battle menu: table of %u elements of %u bytes does not fit its %u-byte entry\n", count,
                       elementSize, size);
        } else if (count > 0) {
            table = SceneNewBytes(size_t(count) * kElementSize);
            if (table) {
                std::memcpy(table, entry + 8, size_t(count) * kElementSize);
                tableCount = count;
            }
        }
    }
    layout = resources->CreateLayout(kLayoutKey);
    layout->SetVisible(false);
}

void BattleMenuScreen::Reset() {
    state = 0;
    if (layout) layout->SetVisible(false);
}

void BattleMenuScreen::Unload() {
    layout.reset();
    SceneDeleteBytes(table);
    tableCount = 0;
}

int32_t BattleMenuScreen::TableWord(uint32_t element, int word) const {
    if (!table || element >= tableCount || word < 0 || word > 1) return 0;
    return ReadS32LE(table + element * kElementSize + 4 * uint32_t(word));
}

void BattleMenuScreen::Open() {
    // A repeated call while opening or open does nothing, so the animation does not restart.
    if (state > 0) return;
    state = 1;
    if (layout) {
        layout->SetVisible(true);
        layout->PlayAnimation(0);
    }
}

void BattleMenuScreen::Close() {
    state = 0;
    if (layout) layout->SetVisible(false);
}

// After Open sets 1, the first call makes it 2 and the second 3, when IsOpen turns true.
int BattleMenuScreen::Update() {
    if (state <= 0) return 1;
    // Opening takes two frames; the open menu covers the battle.
    if (state < 3) ++state;
    if (layout) {
        layout->Update(1.0f);
        layout->Draw();
    }
    return 1;
}
