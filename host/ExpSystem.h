// hostcore's experience system: points earned in the town go to the player's
// experience through it; a scene installs the display that counts them up
// and the notice of a skill learnt.
#pragma once

class ExpDisplay;
class SkillNotice;

class ExpSystem {
public:
    // Five switches of the next award (how it is shown).
    static void SetOptions(ExpSystem* system, int a, int b, int c, int d, int e);
    static void AddExp(ExpSystem* system, int points);
    static void Install(ExpSystem* system, ExpDisplay* display, SkillNotice* notice);

    // The stand-in's record of what was awarded.
    int totalAdded = 0;
    int awards = 0;
    ExpDisplay* display = nullptr;
    SkillNotice* notice = nullptr;
};
ExpSystem* GetExpSystem();
