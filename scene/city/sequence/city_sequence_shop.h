// The shop command: chooses the shop the town's shop window shows, or (0 and
// below) waits until the player has left the window.
#pragma once
#include "scene/city/sequence/CitySequenceTask.h"

class ShopWindow;

namespace city {
class CCitySequenceShop : public CCitySequenceTask {
public:
    static constexpr uint32_t kKey = 0x1D0791F7u;
    void Regist(SequenceEngine* engine, CCitySequenceCharManager* registry) override;
    void Update(float) override {}
    void Term() override {}

private:
    static void Command(SequenceWaitRef* wait, int argc, const SequenceArgument* args, int* result, void* owner);
};

class CCitySequenceShopWait : public QSEQSequenceWait {
public:
    explicit CCitySequenceShopWait(const ShopWindow* w) : window(w) {}
    bool Update(float dt) override;
    const char* GetName() override { return "CCitySequenceShopWait"; }

    const ShopWindow* window;
};
}  // namespace city
