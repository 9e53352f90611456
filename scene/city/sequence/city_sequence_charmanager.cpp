#include "scene/city/sequence/city_sequence_charmanager.h"

#include "common/bytes/Bytes.h"
#include "host/CompanionData.h"
#include "host/Console.h"
#include "host/Trace.h"
#include "scene/city/CityState.h"
#include "scene/city/ai/CharacterMoveScript.h"
#include "scene/city/ai/CityCharacterAiBase.h"
#include "scene/city/character/CitizenManager.h"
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
    city::CityState* town = city::CityState::Current();
    player = town ? town->player : nullptr;
    return true;
}

bool CCitySequenceCharManager::Regist(int key, city::CharacterBase* character) {
    if (!entries || count >= capacity || key == 0) return false;
    for (int i = 0; i < count; ++i)
        if (entries[i].key == key || (character && entries[i].character == character)) return false;
    entries[count++] = Entry{key, character};
    HostTrace::Event("CCitySequenceCharManager::Regist", key);
    return true;
}

bool CCitySequenceCharManager::RegistById(int id) {
    if (id == 1) return Regist(1, player);
    city::CityState* town = city::CityState::Current();
    city::CharacterBase* c = town && town->citizens ? town->citizens->FindById(id) : nullptr;
    if (!c) {
        HostPrintf("CCitySequenceCharManager::Regist characterが設定できませんでした。[id %d]\n", id);
        return false;
    }
    // The script moves the citizen now: its own routine holds still.
    if (c->ai && c->ai->moveScript) c->ai->moveScript->SetPaused(true);
    return Regist(id, c);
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

void CCitySequenceCharManager::ResetCharacters(bool keepFacing) {
    // The player (1) and key 0 are the script's own; the companion (whose
    // manager is not built yet) is never registered. Points (kind 5) keep
    // no routine. The caller empties the table.
    for (int i = 0; i < count; ++i) {
        city::CharacterBase* c = entries[i].character;
        if (!c || entries[i].key == 0 || entries[i].key == 1) continue;
        if (c->record && ReadS16LE(c->record + 18) == 5) continue;
        if (c->ai && c->ai->moveScript) c->ai->moveScript->SetPaused(false);
        if (!(c->stateFlags & city::CharacterBase::kScriptReturn) || !c->record) continue;
        c->idleMotionKey = ReadU32LE(c->record + 24);
        c->PlayMotion(c->idleMotionKey, true);
        c->motion.loop = 1;
        if (!keepFacing) c->rotate.Start(Vector3{0.0f, float(ReadS16LE(c->record + 14)), 0.0f}, 10.0f);
    }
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
