/*
 * Holds the table through which a script's commands find their characters by key. Init makes the
 * table, takes the player and the citizens from the town and registers the command that adds a
 * character by id. Find then serves the lookups, and ResetCharacters gives the citizens back to
 * their own routines. The used entries fill the front of the array without gaps, and the
 * characters in them are not owned.
 */
#include "scene/city/sequence/city_sequence_charmanager.h"

#include "common/bytes/Bytes.h"
#include "host/CompanionData.h"
#include "host/Console.h"
#include "host/GameData.h"
#include "host/NetMission.h"
#include "host/Trace.h"
#include "scene/city/CityState.h"
#include "scene/city/ai/CharacterMoveScript.h"
#include "scene/city/ai/CityCharacterAiBase.h"
#include "scene/city/character/CitizenManager.h"
#include "scene/city/character/CompanionManager.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/sequence/CitySequenceTask.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
const char kCharmanagerUnit[] = "scene/city/sequence/city_sequence_charmanager";
}

CCitySequenceCharManager::CCitySequenceCharManager()
    : capacity(0), count(0), entries(nullptr), citizens(nullptr), engine(nullptr), player(nullptr) {}

bool CCitySequenceCharManager::Init(SequenceEngine* e, int n) {
    // Checked before the old table is freed, so a refused call leaves the former table as it was.
    if (n <= 0) return false;
    FreeEntries();
    // The trailing parentheses zero the entries.
    entries = new Entry[size_t(n)]();
    capacity = n;
    count = 0;
    engine = e;
    if (e) SequenceRegisterCommand(e->GetCommandTable(), kCommandKey, &Command, this);
    city::CityState* town = city::CityState::Current();
    player = town ? town->player : nullptr;
    citizens = town ? town->citizens : nullptr;
    return true;
}

bool CCitySequenceCharManager::Regist(int key, city::CharacterBase* character) {
    if (!entries || count >= capacity || key == 0) return false;
    // Both the key and the character must be new: a character held under key 3 is refused under
    // key 5. Null characters skip the second test, so several keys may hold null.
    for (int i = 0; i < count; ++i)
        if (entries[i].key == key || (character && entries[i].character == character)) return false;
    entries[count++] = Entry{key, character};
    HostTrace::Event("CCitySequenceCharManager::Regist", key);
    return true;
}

bool CCitySequenceCharManager::RegistById(int id) {
    if (id == 1) return Regist(1, player);
    city::CharacterBase* c = citizens ? citizens->FindById(id) : nullptr;
    // Tried only after the plain lookup fails, so a citizen that really has this id is taken
    // first.
    if (!c && citizens && id == kOwnNetworkId && city::CityState::IsNetworkMode())
        c = citizens->FindById(NetMission::Get()->GetOwnCharacterId());
    if (!c) {
        HostPrintf("CCitySequenceCharManager::Regist characterが設定できませんでした。[id %d]\n", id);
        return false;
    }
    // The script moves the citizen now: its own routine holds still.
    if (c->ai && c->ai->moveScript) c->ai->moveScript->SetPaused(true);
    return Regist(id, c);
}

city::CharacterBase* CCitySequenceCharManager::Find(int key) const {
    if (key == -1) {
        city::CityState* town = city::CityState::Current();
        return town && town->companions ? town->companions->GetCurrent() : nullptr;
    }
    // Entries come before the citizens, and a matching entry is returned even when its character
    // is null.
    for (int i = 0; i < count; ++i)
        if (entries[i].key == key) return entries[i].character;
    return citizens ? citizens->FindById(key) : nullptr;
}

bool CCitySequenceCharManager::ContainsKey(int key) const {
    // Unlike Find, this looks at the table alone: neither the companion key nor a citizen outside
    // the table counts.
    for (int i = 0; i < count; ++i)
        if (entries[i].key == key) return true;
    return false;
}

void CCitySequenceCharManager::ResetCharacters(bool keepFacing) {
    // The player (1), key 0 and the current companion follow no routine of
    // their own here; points (kind 5) keep none. The caller empties the table.
    const int companion = CompanionData::GetCurrent(CompanionDataPtr);
    for (int i = 0; i < count; ++i) {
        city::CharacterBase* c = entries[i].character;
        const int key = entries[i].key;
        if (!c || key == 0 || key == 1 || key == companion) continue;
        if (c->record && ReadS16LE(c->record + 18) == 5) continue;
        if (c->ai && c->ai->moveScript) c->ai->moveScript->SetPaused(false);
        // Unpausing above needs no flag, but the base motion and the facing go back only for
        // characters marked for it that have a record.
        if (!(c->stateFlags & city::CharacterBase::kScriptReturn) || !c->record) continue;
        c->baseMotion = ReadU32LE(c->record + 24);
        c->PlayMotion(c->baseMotion, true);
        c->baseMotionApplied = 1;
        c->motion.loop = 1;
        // Turns back to the record's facing over 10 frames instead of snapping to it.
        if (!keepFacing) c->rotate.Start(Vector3{0.0f, float(ReadS16LE(c->record + 14)), 0.0f}, 10.0f);
    }
}

void CCitySequenceCharManager::Forget(const city::CharacterBase* character) {
    int kept = 0;
    for (int i = 0; i < count; ++i)
        if (entries[i].character != character) entries[kept++] = entries[i];
    count = kept;
}

void CCitySequenceCharManager::FreeEntries() {
    // Deleting null does nothing, so this may run before the first Init or twice in a row.
    delete[] entries;
    entries = nullptr;
    capacity = count = 0;
}

void CCitySequenceCharManager::Command(SequenceWaitRef*, int argc, const SequenceArgument* args, int*, void* owner) {
    using namespace city::SequenceArgs;
    Count(argc, 1, kCharmanagerUnit, __LINE__);
    static_cast<CCitySequenceCharManager*>(owner)->RegistById(Int(argc, args, 0, kCharmanagerUnit, __LINE__));
}
