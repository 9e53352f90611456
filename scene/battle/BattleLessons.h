// The lessons: a step script over the fight, from the lesson battles or the dojo.
#pragma once
#include <cstdint>

class BattleLessonPanel;
class BattleResource2D;

class BattleLessons {
public:
    BattleLessons();
    // Lesson, active and from-dojo from the battle id.
    void Select(int battleId);
    void Init(BattleResource2D* resources);
    void Release();
    void Reset();
    void Update(float seconds);
    void Draw();
    bool IsActive() const { return active != 0; }
    int GetRewardExperience() const { return 0; }

    BattleLessonPanel* panel;
    uint8_t active;
    uint8_t fromDojo;
    int32_t lesson;  // -1 none
};
