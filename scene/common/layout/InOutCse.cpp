/*
 * Runs the "in_out" animation once: Play rewinds and starts it, Update advances it and clears the
 * playing flag at its end, and Draw shows the node only while that flag is set.
 */
#include "scene/common/layout/InOutCse.h"

#include "host/NameHash.h"

void InOutCse::SetLayout(const CseRef& l) {
    layout = l;
    playing = false;
}

void InOutCse::Play() {
    CSENode* node = layout ? layout->GetNodeAt(0) : nullptr;
    if (!node) return;
    playing = true;
    node->PlayAnimation(HashName("in_out"));
    node->SetFrame(0.0f);
}

void InOutCse::Update(float dt) {
    CSENode* node = layout ? layout->GetNodeAt(0) : nullptr;
    if (!playing || !node) return;
    node->Update(dt);
    if (node->IsAnimationFinished()) playing = false;
}

void InOutCse::Draw() {
    CSENode* node = layout ? layout->GetNodeAt(0) : nullptr;
    if (playing && node) node->Draw();
}
