#include "scene/casino/common/AbstractCloneCseSet.h"

AbstractCloneCseSet::~AbstractCloneCseSet() {
    for (CloneCseElement& e : elements) e.clone.reset();
}

void AbstractCloneCseSet::Release() {
    for (int i = 0; i < GetCount(); ++i) {
        CloneCseElement& e = elements[size_t(i)];
        if (e.object) e.object->Term();
        delete e.object;
        e.object = nullptr;
        e.clone.reset();
    }
    elements.clear();
}

int AbstractCloneCseSet::GetCount() { return int(elements.size()); }

CloneCseElement* AbstractCloneCseSet::GetElement(int element) {
    return element >= 0 && element < int(elements.size()) ? &elements[size_t(element)] : nullptr;
}

CasinoCSEObj* AbstractCloneCseSet::ObjectAt(int element) {
    CloneCseElement* e = GetElement(element);
    return e ? e->object : nullptr;
}

// The per-frame loops walk the elements directly: a table updates and draws
// some hundred copies a frame, mostly idle or hidden.
void AbstractCloneCseSet::UpdateAll() {
    for (CloneCseElement& e : elements)
        if (e.object && e.object->playing) e.object->Update();
}

void AbstractCloneCseSet::DrawAll() {
    for (CloneCseElement& e : elements)
        if (e.object && e.object->visible) e.object->Draw();
}

void AbstractCloneCseSet::DrawOne(int element) {
    if (CasinoCSEObj* o = ObjectAt(element)) o->Draw();
}

void AbstractCloneCseSet::Play(int element, int anim, int next) {
    if (CasinoCSEObj* o = ObjectAt(element)) o->Play(unsigned(anim), next);
}

int AbstractCloneCseSet::PlayAll(int anim, int next) {
    for (int i = 0; i < GetCount(); ++i) Play(i, anim, next);
    return GetCount();
}

bool AbstractCloneCseSet::IsAnyPlaying() {
    for (CloneCseElement& e : elements)
        if (e.object && e.object->IsPlaying()) return true;
    return false;
}

void AbstractCloneCseSet::SetVisible(int element, bool visible) {
    if (CasinoCSEObj* o = ObjectAt(element)) o->visible = visible;
}

int AbstractCloneCseSet::SetAllVisible(bool visible) {
    for (CloneCseElement& e : elements)
        if (e.object) e.object->visible = visible;
    return GetCount();
}

void AbstractCloneCseSet::SetPosition(int element, float x, float y) {
    if (CasinoCSEObj* o = ObjectAt(element)) o->SetPosition(x, y);
}

void AbstractCloneCseSet::SetAllPosition(float x, float y) {
    for (int i = 0; i < GetCount(); ++i) SetPosition(i, x, y);
}

void AbstractCloneCseSet::AddCopy(const CseRef& layout, int node, std::initializer_list<uint32_t> keys) {
    // Each copy is a layout of its own whose node of that id stands where the
    // original does (hostcore makes a layout's node when first asked for
    // it). The object finds its parts through its layout, so the texts one
    // seat's copy shows stay apart from the others'.
    CseRef copy(new CSE);
    CSENode* part = copy->GetNodeById(node);
    if (CSENode* from = layout ? layout->GetNodeById(node) : nullptr) part->SetPosition(from->X(), from->Y());
    CasinoCSEObj* object = CasinoCSEObj::Create(copy, part);
    for (uint32_t key : keys) object->AddAnimation(key);
    object->visible = false;
    elements.push_back(CloneCseElement{object, copy});
}
