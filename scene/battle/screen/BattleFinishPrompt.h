// The finishing-move prompt's highlight.
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "host/Layout.h"

class BattleFinishPrompt {
public:
    static constexpr int kHighlightAnimation = 0;

    BattleFinishPrompt();
    // Bind before SetHighlight: a layout bound later does not pick up a highlight already switched
    // on.
    void Bind(const LayoutPtr& layout);
    void SetHighlight(bool on);

    LayoutPtr layout;
    uint8_t highlight;
};
