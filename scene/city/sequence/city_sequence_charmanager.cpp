#include "scene/city/sequence/city_sequence_charmanager.h"

#include "host/CompanionData.h"
#include "host/Console.h"
#include "scene/city/CityState.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/sequence/CitySequenceTask.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
const char kUnit[] = "scene/city/sequence/city_sequence_charmanager";
}

CCitySequenceCharManager::CCitySequenceCharManager()
    : capacity(0), count(0), entries(nullptr), engine(nullptr), player(nullptr) {}

bool CCitySequenceCharManager::Init(SequenceEngine* e, int n) {
    if (n <= 0) return false;
    FreeEntries();
    entries = new Entry[size_t(n)]();
    capacity = n;
    count = 0;
    engine = e;
    if (e) SequenceRegisterCommand(e->GetCommandTable(), kCommandKey, &Command, this);
    // The citizen manager (which finds citizens by id) is not built yet.
    city::CityState* town = city::CityState::Current();
    player = town ? town->player : nullptr;
    return true;
}

bool CCitySequenceCharManager::Regist(int key, city::CharacterBase* character) {
    if (!entries || count >= capacity || key == 0) return false;
    for (int i = 0; i < count; ++i)
        if (entries[i].key == key || (character && entries[i].character == character)) return false;
    entries[count++] = Entry{key, character};
    return true;
}

bool CCitySequenceCharManager::RegistById(int id) {
    if (id == 1) return Regist(1, player);
    // No citizen manager yet: only the player can be registered by id.
    HostPrintf("CCitySequenceCharManager::Regist characterが設定できませんでした。[id %d]\n", id);
    return false;
}

city::CharacterBase* CCitySequenceCharManager::Find(int key) const {
    // Key -1 is the current companion; the companion manager is not built
    // yet, so there is none to give.
    if (key == -1) return nullptr;
    for (int i = 0; i < count; ++i)
        if (entries[i].key == key) return entries[i].character;
    return nullptr;
}

bool CCitySequenceCharManager::ContainsKey(int key) const {
    for (int i = 0; i < count; ++i)
        if (entries[i].key == key) return true;
    return false;
}

void CCitySequenceCharManager::ResetCharacters(bool) {
    // Citizens have no move scripts or placement records yet (the town's
    // characters are not built), so no entry has a behaviour or pose to get
    // back; the caller empties the table.
}

void CCitySequenceCharManager::FreeEntries() {
    delete[] entries;
    entries = nullptr;
    capacity = count = 0;
}

void CCitySequenceCharManager::Command(SequenceWaitRef*, int argc, const SequenceArgument* args, int*, void* owner) {
    using namespace city::SequenceArgs;
    Count(argc, 1, kUnit, __LINE__);
    static_cast<CCitySequenceCharManager*>(owner)->RegistById(Int(argc, args, 0, kUnit, __LINE__));
}
