// The list of prizes the stray cats bring: a category menu over the town's
// four prize tables, a row per prize of the category's group in the group's
// order, rows of prizes already received disabled; CROSS closes it.
#pragma once
#include <cstdint>

class CategoryMenu;

namespace city {
class NyankoPrizeMenu {
public:
    static constexpr uint32_t kTables[4] = {0x1609C9EFu, 0x18CC45F9u, 0xA45D3876u, 0x4CF5D595u};
    static constexpr int kCategory = 100;
    static constexpr uint32_t kRowLabel = 0xACBD13BCu, kGuideText = 0xACBD13BDu;
    static constexpr uint32_t kReceivedFlag = 0x56BD5D1Bu;

    NyankoPrizeMenu() = default;
    ~NyankoPrizeMenu();
    NyankoPrizeMenu(const NyankoPrizeMenu&) = delete;
    NyankoPrizeMenu& operator=(const NyankoPrizeMenu&) = delete;

    void Open();
    void Fill(int category);
    // Row -1: the first row.
    void ShowDescription(int row);
    void Update(float dt);
    void Draw();
    bool IsOpen() const;
    void Close();
    CategoryMenu* Menu() const { return menu; }

    CategoryMenu* menu = nullptr;
};
}  // namespace city
