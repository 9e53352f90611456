// The parlour's front menu: a free table, the ranking battle, the record,
// buying points with money (a sub-menu of this scene) and back.
#pragma once
#include <cstdint>

#include "host/Layout.h"
#include "host/IScene.h"
#include "scene/common/minigame/LayoutSlot.h"
#include "scene/tilehall/parlour/MhScene.h"
#include "scene/tilehall/parlour/ParlourShell.h"

// Two state machines share this class: steps_ drives the menu, and purchaseState_ drives the
// sub-menu while purchaseOpen_ is set. Initialize resets both, so one object can be entered again
// after Finalize.
class SceneMahjongMenu : public IScene {
public:
    static constexpr int kSceneId = 132;
    // kItemCount must stay last, because it sizes the tables indexed by these values and is the
    // limit for cursor wrapping.
    enum { kItemFree, kItemRanking, kItemRecord, kItemPoints, kItemBack, kItemCount };
    enum { kBuyRows = 4 };

    SceneMahjongMenu();
    ~SceneMahjongMenu() override;
    void Initialize() override;
    void Finalize() override;
    void Update() override;

    // What the tests look at.
    int Cursor() const { return m_cursor; }
    int PurchaseOpen() const { return purchaseOpen_; }
    int PurchaseState() const { return purchaseState_; }
    int PurchaseCursor() const { return purchaseCursor_; }
    const MhScene& Steps() const { return steps_; }
    const CseRef& Layout() const { return layout_.cse; }
    int DispTip() const { return m_dispTip; }
    unsigned DispMoney() const { return m_dispMoney; }

private:
    void UpdateMenu();
    void UpdateCursor();
    void UpdatePurchase();
    void OpenPurchase();
    void ClosePurchase();
    void RequestNextScene();
    void BuySelectedPoints();
    void Draw();
    void Play(int node, const char* anim);

    ParlourResources res_;
    MhScene steps_;
    int32_t purchaseOpen_ = 0;
    // Means something only while purchaseOpen_ is 1; OpenPurchase puts it back to 0.
    int32_t purchaseState_ = 0;
    int32_t purchaseCursor_ = 0;
    int32_t m_cursor = 0;
    // Set by CIRCLE or CROSS in UpdateCursor and cleared by Initialize and ClosePurchase.
    int32_t decided_ = 0;
    LayoutSlot layout_;
    // The balance as drawn, which trails the saved one while tipCounting_ is 1.
    int32_t m_dispTip = 0;
    int32_t tipCounting_ = 0;
    uint32_t m_dispMoney = 0;
    int32_t moneyCounting_ = 0;
};
