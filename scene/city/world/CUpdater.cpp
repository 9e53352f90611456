/*
 * Runs the town's updaters in the order they were added and decides once a frame whether the
 * shared prompt slides out. The list takes entries after Reserve has made room; it owns the array
 * but not the updaters in it. The experience updater reads a table of flag and points records,
 * marks newly earned ones in the player's data and hands their sum to the experience system.
 */
#include "scene/city/world/CUpdater.h"

#include "common/bytes/Bytes.h"
#include "host/Console.h"
#include "host/ExpSystem.h"
#include "host/GameFlags.h"
#include "host/HonourRecord.h"
#include "host/PlayerData.h"
#include "scene/city/CityState.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/city/ui/CSlideMoveIcon.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {

bool UpdaterList::Reserve(int n) {
    // An earlier array goes first, so a second Reserve drops the entries added so far, and a size
    // of zero or less just leaves the list empty.
    Release();
    if (n <= 0) return false;
    items = new Item[size_t(n)];
    for (int i = 0; i < n; ++i) items[i] = Item{nullptr, false};
    capacity = n;
    return true;
}

bool UpdaterList::Add(CUpdater* updater) {
    if (count >= capacity) return false;
    items[count++] = Item{updater, true};
    return true;
}

void UpdaterList::SetEnabled(CUpdater* updater, bool enabled) {
    for (int i = 0; i < count; ++i) {
        if (items[i].updater == updater) {
            items[i].enabled = enabled;
            return;
        }
    }
}

void UpdaterList::SetAllEnabled(bool enabled) {
    for (int i = 0; i < count; ++i) items[i].enabled = enabled;
}

void UpdaterList::Update(float dt) {
    const bool busy = owner && owner->IsBusy();
    // A busy town lets no action offer its prompt.
    context.claimed = busy;
    for (int i = 0; i < count; ++i)
        if (items[i].enabled && items[i].updater) items[i].updater->Update(&context, dt);
    // In a busy town the claim set before the loop is withdrawn here, so the next test can still
    // slide the prompt out.
    if (busy) context.claimed = false;
    if (!context.claimed && prompt && prompt->CurrentIndex() != 5 && !prompt->IsSlidingOut())
        prompt->SetState(CSlideMoveIcon::kSlideOut);
}

void UpdaterList::Draw() {
    for (int i = 0; i < count; ++i)
        if (items[i].enabled && items[i].updater) items[i].updater->Draw();
}

bool UpdaterList::Release() {
    if (!items) return false;
    delete[] items;
    items = nullptr;
    capacity = count = 0;
    return true;
}

void UpdaterExp::Init() {
    uint32_t size = 0;
    const void* entry = owner ? owner->FindPackEntry(kEntryKey, &size) : nullptr;
    Init(entry, size);
}

void UpdaterExp::Init(const void* entry, uint32_t size) {
    records = nullptr;
    recordCount = 0;
    if (!entry || size < 8) return;
    const uint8_t* p = static_cast<const uint8_t*>(entry);
    uint32_t n = ReadU32LE(p);
    // The table must fit its entry, and each record needs its own bit in
    // the player's granted-experience bits.
    const uint32_t fits = (size - 8) / kRecordSize;
    const uint32_t bits = uint32_t(PlayerData::kGrantedExpBytes * 8);
    // A 28-byte entry has room for (28 - 8) / 8 = 2 records, so a header that says 5 is cut to 2.
    if (n > fits || n > bits) {
        HostError("city: experience table holds %u records, %u used", n, fits < bits ? fits : bits);
        n = fits < bits ? fits : bits;
    }
    if (n == 0) return;
    records = p + 8;
    recordCount = int(n);
}

void UpdaterExp::Update(ActionContext*, float) {
    if (GameFlags::HasChanged()) {
        GameRecord* player = PlayerDataPtr;
        for (int i = 0; i < recordCount; ++i) {
            PlayerFlagsHook();
            const size_t at = PlayerData::kGrantedExp + size_t(i / 8);
            // Record 10 lands in byte 1 under mask 4. The bit is set in the same pass that adds
            // the points, so a later scan skips the record.
            const uint8_t bit = uint8_t(1u << (i % 8));
            const uint8_t* r = records + size_t(i) * kRecordSize;
            if ((player->U8(at) & bit) || !GameFlagTest(ReadU32LE(r))) continue;
            PlayerFlagsHook();
            player->SetU8(at, uint8_t(player->U8(at) | bit));
            pending += ReadS32LE(r + 4);
        }
        HonourRecord::Evaluate(HonourRecordPtr);
        HonourRecord::Commit(HonourRecordPtr);
    }
    // Points earned during a script wait until it ends.
    if (pending != 0 && owner && owner->sequenceManager && owner->sequenceManager->IsIdle()) {
        GetExpSystem()->SetOptions(0, 1, 1, 1, 1);
        GetExpSystem()->AddExp(pending);
        // The sum is kept over frames in which a script runs, and cleared once handed over, or the
        // same points would be added again next frame.
        pending = 0;
    }
}
}  // namespace city
