#include "scene/casino/common/AbstractCloneCseSet.h"

AbstractCloneCseSet::~AbstractCloneCseSet() {
    for (CloneCseElement& e : elements) e.copy.reset();
}

void AbstractCloneCseSet::Release() {
    for (int i = 0; i < GetCount(); ++i) {
        CloneCseElement& e = elements[size_t(i)];
        if (e.object) e.object->Term();
        delete e.object;
        e.object = nullptr;
        e.copy.reset();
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
    // The copy takes the node's state and the parts under it, and belongs
    // to no layout: its object steps and draws it alone and finds its parts
    // under it. So every seat's copy of a node animates and shows its texts
    // apart from the others', while all of them stay bound to the one
    // effect layout (which the objects keep alive). Without a layout the
    // object is bound to no node and plays and shows nothing.
    CSENode* from = layout ? layout->GetNodeById(node) : nullptr;
    boost::shared_ptr<CSENode> copy = from ? from->Clone() : boost::shared_ptr<CSENode>();
    CasinoCSEObj* object = CasinoCSEObj::Create(layout, copy.get());
    for (uint32_t key : keys) object->AddAnimation(key);
    object->visible = false;
    elements.push_back(CloneCseElement{object, copy});
}
