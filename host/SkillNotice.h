// hostcore's skill notice: the panel that announces an unlocked entry of the
// style table. Busy while shown (the stand-in's for kShowSeconds of updates).
// And the skill icon: the picture of a skill's kind on a list row.
#pragma once
#include <boost/shared_ptr.hpp>

#include "host/Layout.h"

class SkillNotice {
public:
    static constexpr float kShowSeconds = 1.0f;
    void SetLayout(const CseRef& layout);
    int IsBusy(int which) const;
    void Update(float dt);
    void Draw();
    void Reset();
    void Show(int entry, int flags);
    // What the dojo taught: a technique of set 0 (punch) or 1 (kick), a dojo
    // skill, a free skill, a style upgrade.
    void ShowTechnique(int set, int id);
    void ShowDojoSkill(int id);
    void ShowFreeSkill(int number);
    void ShowStyleUpgrade(int style);

private:
    CseRef layout_;
    float shown_ = 0.0f;
};
SkillNotice* GetSkillNotice();
void ReleaseSkillNotice();

class SkillIcon {
public:
    // Icons of set `set` (1 the dojo's list icons).
    void Init(int set);
    void Term();
    // The icon of `kind` at (x, y), scaled, with the row's fade and opacity
    // (recorded with everything it was given).
    void Draw(int set, int kind, int x, int y, float scaleX, float scaleY, int fade, int alpha);
};
