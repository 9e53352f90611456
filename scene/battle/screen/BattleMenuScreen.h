// The in-battle (pause) menu. States: 0 closed, 1 and 2 opening, 3 open.
#pragma once
#include <cstdint>

#include "host/Layout.h"

class BattleResource2D;

class BattleMenuScreen {
public:
    static constexpr uint32_t kTableKey = 0xE9526C94;
    static constexpr uint32_t kLayoutKey = 0x4A7E21C9;

    BattleMenuScreen();
    ~BattleMenuScreen();
    void Load(const BattleResource2D* resources);
    void Reset();
    void Unload();

    void Open();
    void Close();
    bool IsOpen() const { return state > 2; }
    // 1 when the menu is neither open nor opening, otherwise its step's result.
    int Update();

    // The menu table's elements (two words each), copied from the entry.
    static constexpr uint32_t kElementSize = 8;
    int32_t TableWord(uint32_t element, int word) const;

    LayoutPtr layout;
    uint8_t* table;
    uint32_t tableCount;
    int32_t state;
};
