/*
 * Adds granted items straight to the item store and keeps one scene draw callback with its
 * context. Both module hooks drop that pair, while the list hook reports the context.
 */
#include "host/RewardSystem.h"

#include "host/ItemStore.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"

void RewardSystem::Grant(int item, int count, int a, int b) {
    HOST_CALL(item, count, a, b);
    ItemStore::SetCount(ItemStorePtr, item, ItemStore::GetCount(ItemStorePtr, item) + count);
}
bool RewardSystem::IsBusy() { return HOST_RETURN(false); }
RewardSystem* GetRewardSystem() {
    static RewardSystem system;
    return &system;
}

void RewardSystem::SetSceneDraw(SceneDrawFn fn, void* scene) {
    HOST_CALL(fn != nullptr, scene);
    sceneDraw_ = fn;
    sceneDrawContext_ = scene;
}

namespace {
// The scene's draw belongs to its overlay.
void ForgetRewardSceneDraw() { GetRewardSystem()->SetSceneDraw(nullptr, nullptr); }
// The context is listed only while a draw function is set, so a cleared callback reports no held
// pointer.
void ListRewardHeld(std::vector<const void*>* out) {
    if (GetRewardSystem()->GetSceneDraw()) out->push_back(GetRewardSystem()->GetSceneDrawContext());
}
StandIn::Module g_rewardModule("RewardSystem", &ForgetRewardSceneDraw, &ForgetRewardSceneDraw, &ListRewardHeld);
}  // namespace
