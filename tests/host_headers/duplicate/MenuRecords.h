#pragma once
// Opens PlayerData again: the check names both headers.
namespace PlayerData {
constexpr int kPlayMode = 148;
}  // namespace PlayerData
class ItemBag;  // a forward declaration is not an opening
