// The hideout's first screen: a vertical menu whose entries open the other
// menus, the profile book or the save dialog; CROSS asks whether to leave.
#pragma once
#include "scene/hideout/HideoutManuBase.h"

class Menu;

class HideoutMenuTop : public HideoutManuBase {
public:
    static constexpr uint32_t kCaptionPrefix = 0xD9879827u;
    static constexpr uint32_t kHelpPrefix = 0x5F16AD0Eu;
    static constexpr uint32_t kNetHelpPrefix = 0x019248E8u;
    static constexpr int kLeaveQuestion = 0;

    struct Entry {
        int row;
        int id;
    };
    static const Entry kNormalEntries[7];
    static const Entry kNetworkEntries[6];

    ~HideoutMenuTop() override;
    void Enter(uint8_t cursor) override;
    void Leave() override;
    void Update(float dt) override;
    void Draw() override;
    void SetupGuide() override;

    static int OnDecide(void* context, int index, int id);
    static int OnCursorMove(void* context, int index, int id);
    Menu* GetMenu() { return menu; }

    Menu* menu = nullptr;
    int32_t state = 0;
};
