// Menu 7: the dishes of the town's eating places, a tab per shop, beside a
// grey map of the shop's district with its markers, plate and stamp.
#pragma once
#include <cstdint>

#include "scene/hideout/HideoutCompleteBase.h"

class MapView;

class HideoutCompleteFood : public HideoutCompleteBase {
public:
    static constexpr uint32_t kFrame = 0x20E65213u;
    static constexpr uint32_t kTitleKey = 0x6BFA35C4u;
    static constexpr uint32_t kShopRecordSize = 20;
    static constexpr int kMarkers = 3;
    static constexpr uint32_t kDistrictMaps[2] = {0x0C7D04D7u, 0x316A71F9u};

    ~HideoutCompleteFood() override;
    void Enter(uint8_t cursor) override;
    void Leave() override;
    void Update(float dt) override;
    void Draw() override;
    void SetupGuide() override;
    void DrawRow(int row, int x, int y, const Color* colour) override;
    void BuildList() override;
    void OnTabChanged(int tab) override;
    // `value` -1: the first row's.
    void ShowHelp(int value);
    void SetMap(int district);
    void DrawStamp();
    void DrawDistrictPlate();
    void DrawMarkers();

    // Shop `tab`'s record, null outside the table.
    const uint8_t* Shop(int tab) const;
    // Whether the dish (an item id) has been eaten; its texts when it has.
    static bool Discovered(int item, uint32_t* nameKey = nullptr, uint32_t* infoKey = nullptr);

    const uint8_t* shops = nullptr;
    int32_t shopCount = 0;
    MapView* map = nullptr;
    int32_t last = -1;

private:
    // The current shop's counts, read as its tab is filled (the stamp is
    // drawn each frame).
    int eaten_ = 0;
    int dishes_ = 0;
    static void OnCursor(void* context, ListBox* list, ListBoxItem* item);
};
