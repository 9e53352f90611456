/*
 * Passes a script's shop number to the town's shop window, or holds the script on a wait object
 * that polls the window. With no city state or no window the command returns without a wait, so
 * the script goes on.
 */
#include "scene/city/sequence/city_sequence_shop.h"

#include <boost/shared_ptr.hpp>

#include "host/ShopWindow.h"
#include "scene/city/CityState.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
const char kShopUnit[] = "scene/city/sequence/city_sequence_shop";
}

void CCitySequenceShop::Regist(SequenceEngine* e, CCitySequenceCharManager* r) {
    Keep(e, r);
    SequenceRegisterCommand(e->GetCommandTable(), kKey, &Command, this);
}

// True means keep waiting; a null window ends the wait at once.
bool CCitySequenceShopWait::Update(float) { return window && !window->IsFinished(); }

void CCitySequenceShop::Command(SequenceWaitRef* wait, int argc, const SequenceArgument* args, int*, void*) {
    using namespace SequenceArgs;
    Count(argc, 1, kShopUnit, __LINE__);
    Type(argc, args, 0, 0, kShopUnit, __LINE__);
    const int n = Int(argc, args, 0, kShopUnit, __LINE__);
    const CityState* city = CityState::Instance();
    ShopWindow* window = city ? city->shopWindow : nullptr;
    if (!window) return;
    // The sign picks the action: 3 sets shop 3, while 0 or -1 waits.
    if (n < 1)
        wait->reset(new CCitySequenceShopWait(window));
    else
        window->SetShop(n);
}
}  // namespace city
