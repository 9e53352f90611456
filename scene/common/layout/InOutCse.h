// A layout whose node 0 plays its "in_out" animation once.
#pragma once
#include <boost/shared_ptr.hpp>

#include "host/Layout.h"

class InOutCse {
public:
    void SetLayout(const CseRef& l);
    void Release() { layout.reset(); }
    void Play();
    void Update(float dt);
    void Draw();
    bool IsPlaying() const { return playing; }

    CseRef layout;
    bool playing = false;
};
