// Menu 3: the clothes the player owns beside a 3D viewer of the player;
// choosing one plays the change animation, stores the costume in the city
// state and shows the model in it. SELECT turns the list into four camera
// views. While browsing the model idles and strikes poses.
#pragma once
#include "host/Lighting.h"
#include "host/MenuFrame.h"
#include "scene/hideout/HideoutManuBase.h"

class CSE;
class CSENode;
class ListBox;
class ViewerCamera;
class ViewerModel;

class HideoutMenuChangeClothes : public HideoutManuBase {
public:
    static constexpr uint32_t kClothesTable = 0xD2AC57C9u;
    static constexpr uint32_t kFrame = 0xEC5D8500u;
    static constexpr uint32_t kLayout = 0xA77E2D9Cu;
    static constexpr size_t kRecordSize = 16;
    static constexpr int kIcons = 7;
    static constexpr uint32_t kPoseMotions[5] = {0x48EE5828u, 0xABE1D2D1u, 0x2F37AC18u, 0x2F37AC1Eu, 0x2F37AC1Bu};
    static constexpr int kChangeIconIds[kIcons] = {95, 96, 97, 98, 99, 121, 123};
    static constexpr int kWornIconIds[kIcons] = {107, 109, 111, 113, 115, 117, 119};
    static constexpr float kIdlePoseSeconds = 5.0f;
    static constexpr float kChangeHoldSeconds = 1.0f;

    ~HideoutMenuChangeClothes() override;
    void Enter(uint8_t cursor) override;
    void Leave() override;
    void Update(float dt) override;
    void Draw() override;
    void SetupGuide() override;

    void BuildList();
    void Refill();
    void ShowWornTitle(int record);
    void ShowDescription(int value);
    // The icon of a costume: the first of the first seven records with it,
    // 1 for costume 11 without a record, else -1.
    int FindIcon(int costume) const;
    void PlayPose(int pose);
    void Browse(float dt);

    int RecordCostume(int i) const;
    uint32_t RecordName(int i) const;

    CSE* layout = nullptr;
    CSENode* changeNode = nullptr;
    CSENode* wornNode = nullptr;
    int chosenIcon = -1;
    const uint8_t* records = nullptr;
    int recordCount = 0;
    const int16_t* metrics = nullptr;
    ViewerModel* model = nullptr;
    ViewerCamera* camera = nullptr;
    ListBox* list = nullptr;
    MenuFrame frame;
    DirectionalLight light;
    float idleTimer = 0.0f;
    uint8_t pose = 0;
    uint8_t poseCycle = 0;
    int mode = 0;
    int step = 0;
    uint8_t guideSetUp = 0;

private:
    void ShowOnlyIcon(CSENode* node, const int* ids, int icon);
    static void OnCursor(void* context, ListBox* list, ListBoxItem* item);
};
