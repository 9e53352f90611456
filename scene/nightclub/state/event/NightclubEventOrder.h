// The order events: the player picks a drink or a dish from the host's
// category menu within the money still to spend; the item goes on the
// visit's order list (and the bill). The battle variants also grade the
// order by the hostess's taste.
#pragma once
#include "scene/nightclub/state/event/NightclubEvent.h"

class CategoryMenu;
class ListBox;
class ListBoxItem;

class NightclubEventOrder : public NightclubEvent {
public:
    // The budget of a free visit.
    static constexpr int kFreeBudget = 99999999;
    enum State { kOpening, kChoosing, kOrderQuestion, kLeaveQuestion, kNotice, kClosing, kWaitClosed, kFinished };

    using NightclubEvent::NightclubEvent;
    ~NightclubEventOrder() override;
    void Start() override;
    void End() override;
    void Update(float dt) override;
    void Draw() override;
    bool IsRunning() override { return state_ != kFinished; }

    virtual int GetCategory() = 0;
    virtual void OnOrder(int item) = 0;
    virtual const char* GetCaption() = 0;

    static void OnListDecide(void* context, ListBox* list, ListBoxItem* item);
    static void OnListCancel(void* context, ListBox* list, ListBoxItem* item);

    int state() const { return state_; }
    int budget() const { return budget_; }
    CategoryMenu* menu() const { return menu_; }

protected:
    // The item id of list row `row`, -1 for a row the menu does not hold.
    int ItemOfRow(int row) const;
    void SetListInput(bool on);

    int state_ = kFinished;
    CategoryMenu* menu_ = nullptr;
    ListBox* list_ = nullptr;
    int row_ = -1;
    int budget_ = 0;
};

class NightclubEventOrderDrink : public NightclubEventOrder {
public:
    using NightclubEventOrder::NightclubEventOrder;
    int GetCategory() override;
    void OnOrder(int item) override;
    const char* GetCaption() override { return "CO0_0004"; }
};

class NightclubEventOrderFoods : public NightclubEventOrder {
public:
    using NightclubEventOrder::NightclubEventOrder;
    int GetCategory() override;
    void OnOrder(int item) override;
    const char* GetCaption() override { return "CO0_0003"; }
};

// The order of a conversation-battle round: graded into the battle result
// (3 great, 4 good, 5 poor by the hostess's preference; 6 for no order or a
// neutral one).
class NightclubEventOrderDrink_Battle : public NightclubEventOrderDrink {
public:
    using NightclubEventOrderDrink::NightclubEventOrderDrink;
    void OnOrder(int item) override;
};

class NightclubEventOrderFoods_Battle : public NightclubEventOrderFoods {
public:
    using NightclubEventOrderFoods::NightclubEventOrderFoods;
    void OnOrder(int item) override;
};

// The grade of a battle order (the result the battle state branches on).
int GradeBattleOrder(NightclubGame* owner, int item);
