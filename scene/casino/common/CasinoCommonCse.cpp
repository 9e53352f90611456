/*
 * Binds each row of a fixed table to a node of the common effect layout and runs the nodes as
 * one-shot effects. Init must come first, as it makes the objects that Play, Update and Draw look
 * up. Play makes an effect visible, Update advances the visible ones, and Draw shows them until
 * their animation ends, then rewinds and hides them. The visible flag is thus what keeps idle
 * effects out of the per-frame work.
 */
#include "scene/casino/common/CasinoCommonCse.h"

#include "host/Layout.h"
#include "host/SecondHeap.h"
#include "scene/casino/common/AbstractCasinoCseObjFactory.h"
#include "scene/casino/common/CasinoSound.h"

namespace {
struct EffectRow {
    int node;
    uint32_t key;
};
// The row number is the effect index callers pass to Play, so rows must keep their places: kWon is
// 1 and picks node 14. Nodes are not in ascending order; row 20 holds node 67 after row 19's node
// 131.
const EffectRow kEffects[CasinoCommonCse::kEffectCount] = {
    {0, 0x8D707FF6u},   {14, 0xFCC26F92u},  {15, 0x3D4A0097u},  {20, 0xCCE92652u},  {30, 0x65CB4704u},
    {32, 0x8432CFEDu},  {35, 0x9827E143u},  {37, 0xDD80F758u},  {39, 0xBFA11E83u},  {47, 0xD081CD29u},
    {53, 0xD081CD3Du},  {59, 0x98F74F4Cu},  {61, 0x3A4CD40Au},  {63, 0x3A4CD41Eu},  {98, 0x3480F586u},
    {106, 0x81F57B91u}, {114, 0xF62A7672u}, {118, 0x1C707B3Du}, {123, 0x88CBE829u}, {131, 0xADA8E555u},
    {67, 0xAADB8270u},  {65, 0x61C67112u},  {69, 0xADD96C45u},  {71, 0xE0462807u},  {73, 0x6F363A02u},
    {75, 0x5D604650u},  {78, 0x9D17B0CAu},  {81, 0x6116D0DBu},  {85, 0xF7371CB9u},  {90, 0xD87973D6u},
    {94, 0x71596BB4u},  {136, 0xB7AC2B10u}, {138, 0x77DB2CFDu}, {140, 0x9DAFDB4Eu}, {142, 0x05CAB7CBu},
    {144, 0x60DAFB14u}, {146, 0x1D362131u}, {148, 0xA7E9C7B2u}, {150, 0x439F1A1Fu}, {152, 0x18C60A1Bu},
    {154, 0xDBDF531Eu}, {156, 0x8FED2381u}, {158, 0xD81C4FE4u}, {160, 0x17D4CBCFu}, {162, 0xA5932119u},
    {164, 0xFB953DDAu}, {166, 0xF69FD75Au}, {168, 0x633DE013u},
};
constexpr int kWonCue = 9;
constexpr int kLostCue = 10;
}  // namespace

CasinoCommonCse::CasinoCommonCse() {}
CasinoCommonCse::~CasinoCommonCse() { Release(); }

void CasinoCommonCse::Init(CasinoResource* resource) {
    owner = resource;
    CseSlot slot;
    slot.data = data;
    AbstractCasinoCseObjFactory::LoadLayout(&slot, resource, 8, 9);
    layout = slot.cse;
    data = slot.data;
    for (int i = 0; i < kEffectCount; ++i) {
        // Without a layout the objects are still made, with a null node, so the calls below need
        // no check and such an effect shows nothing.
        CasinoCSEObj::CreateShared(&objects[i], layout, layout ? layout->GetNodeById(kEffects[i].node) : nullptr);
        objects[i]->AddAnimation(kEffects[i].key);
        // At rest as the first Draw would leave an effect that is not
        // playing (stopped and hidden), so the table's first frame does not
        // stop all 48.
        objects[i]->Stop();
        objects[i]->visible = false;
    }
}

void CasinoCommonCse::Play(int index) {
    CasinoCSEObj* obj = GetObject(index);
    if (!obj) return;
    // Starts again from frame 0 even if the effect is still playing. Nothing is chained after it,
    // which lets Draw see the end and hide it.
    obj->Play(0, -1);
    obj->visible = true;
    if (index == kWon) CasinoSound::PlaySe(kWonCue, 0.0f);
    if (index == kLost) CasinoSound::PlaySe(kLostCue, 0.0f);
}

void CasinoCommonCse::Update() {
    for (const CasinoCSEObjRef& obj : objects)
        if (obj && obj->visible) obj->Update();
}

void CasinoCommonCse::Draw() {
    for (const CasinoCSEObjRef& obj : objects) {
        if (!obj || !obj->visible) continue;
        if (obj->IsPlaying()) {
            obj->Draw();
        } else {
            obj->Stop();
            obj->visible = false;
        }
    }
}

// Leaves the visible flags set; the next Draw finds these effects not playing and hides them.
void CasinoCommonCse::StopAll() {
    for (const CasinoCSEObjRef& obj : objects)
        if (obj) obj->Stop();
}

bool CasinoCommonCse::IsAnyPlaying() const {
    for (const CasinoCSEObjRef& obj : objects)
        if (obj && obj->IsPlaying()) return true;
    return false;
}

// The pointer stays owned by this class; Release or another Init drops that ownership, so callers
// should not keep it beyond them.
CasinoCSEObj* CasinoCommonCse::GetObject(int index) const {
    return index >= 0 && index < kEffectCount ? objects[index].get() : nullptr;
}

void CasinoCommonCse::Release() {
    for (CasinoCSEObjRef& obj : objects) obj.reset();
    SecondHeap::Free(data);
    data = nullptr;
}
