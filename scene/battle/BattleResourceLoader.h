// The battle's resource loader: unpacks each battle resource (found by name
// key in hostcore's resource manager) just before the member that uses it,
// into hostcore's temporary area (valid until ReleaseTemporary) or into one of
// the battle heaps, and reserves the graphics work memory.
//
// A resource hostcore does not have stays {0, null}: consumers treat a null
// pointer or size 0 as empty.
#pragma once
#include <cstddef>
#include <cstdint>

#include "scene/common/SceneSingleton.h"

struct BattleResource {
    uint32_t size;  // unpacked size
    void* data;
    bool IsEmpty() const { return data == nullptr || size == 0; }
};

class BattleResourceLoader : public SceneSingleton<BattleResourceLoader> {
public:
    static constexpr int kFighterSlots = 4;
    static constexpr uint32_t kWorkAreaSize = 0x20000;

    // In the order of the loads (the stage takes three resources; effects,
    // 2D, lesson, weapons, shadow and the two crowd loads two each).
    BattleResource fighterArchive;
    BattleResource motionPack;
    BattleResource commonMotions;
    BattleResource motionEntries;
    BattleResource motionSet;  // set A or set B
    BattleResource introMotions;
    BattleResource happenIntroMotions;
    BattleResource stage[3];  // model, textures, stage pack (heap B)
    BattleResource effects[2];
    BattleResource lowHealth;     // heap A
    BattleResource layout2D[2];   // heap B, heap A
    BattleResource lesson[2];     // heap B, heap A
    BattleResource motionAppend;  // heap B
    BattleResource stageMotionsA;
    BattleResource stageMotionsB;
    BattleResource weapons[2];
    BattleResource shadow[2];
    BattleResource renderHolder;
    BattleResource crowdA[2];
    BattleResource crowdB[2];
    BattleResource extraMotions;
    BattleResource introScript;
    // Graphics memory: the background block and one work area per fighter slot.
    BattleResource graphicsBlock;
    uint32_t workAreaSize[kFighterSlots];
    void* workArea[kFighterSlots];

    void Clear();
    // Mode 0 is the only mode: four fighter work areas, then the largest block
    // left for the stage background.
    void ReserveGraphicsMemory(int mode);
    void ReleaseTemporary();

    void LoadFighterArchive();
    void LoadMotionPack();
    void LoadCommonMotions();
    void LoadMotionEntries();
    void LoadMotionSetA();
    void LoadMotionSetB();
    void LoadIntroMotions();
    void LoadHappenIntroMotions();
    void LoadStage();
    void LoadEffects();
    void LoadLowHealth();
    void Load2D(bool adhoc);
    void LoadLesson(int lessonId);
    void LoadMotionAppend();
    void LoadStageMotionsA();
    void LoadStageMotionsB();
    void LoadWeapons();
    void LoadShadow();
    void LoadRenderHolder();
    void LoadCrowdA();
    void LoadCrowdB();
    void LoadExtraMotions();
    void LoadIntroScript();

    // Keys of the lesson resources by lesson id (keys 0 for a last digit 4..9
    // or a negative id).
    static void LessonKeys(int lessonId, uint32_t* keyB, uint32_t* keyA);
    // What the resource `key` begins with once unpacked ("HPAK" for a pack),
    // or null when any bytes will do.
    static const char* KindOf(uint32_t key);

private:
    friend struct ::SceneMemoryAccess;
    enum Where { kTemporary, kHeapA, kHeapB };
    BattleResourceLoader() { Clear(); }
    static void LoadOne(BattleResource* out, uint32_t key, Where where);
};
