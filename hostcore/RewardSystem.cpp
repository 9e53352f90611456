#include "host/RewardSystem.h"

#include "host/ItemStore.h"
#include "host/Trace.h"

void RewardSystem::Grant(int item, int count, int a, int b) {
    HOST_CALL(item, count, a, b);
    ItemStore::SetCount(ItemStorePtr, item, ItemStore::GetCount(ItemStorePtr, item) + count);
}
bool RewardSystem::IsBusy() { return HOST_RETURN(false); }
RewardSystem* GetRewardSystem() {
    static RewardSystem system;
    return &system;
}
