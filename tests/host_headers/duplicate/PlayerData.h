/*
 * Opens PlayerData for one constant and defines ItemBag outside it.
 */
#pragma once
namespace PlayerData {
constexpr int kHealth = 0;
}  // namespace PlayerData
class ItemBag {
public:
    int slots;
};
