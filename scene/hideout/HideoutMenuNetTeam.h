// Menu 17: the player's network profile in two tabs: rank, points and the
// progress values; the network records of the setting table, greyed out
// until achieved.
#pragma once
#include "host/MenuFrame.h"
#include "scene/hideout/HideoutManuBase.h"

class ListBox;
struct ListBoxRowDraw;
class NetProfileData;
class NetProfileView;

class HideoutMenuNetTeam : public HideoutManuBase {
public:
    static constexpr uint32_t kRecordTable = 0x4CC24777u;
    static constexpr uint32_t kFrameTab0 = 0x0B6A950Du;
    static constexpr uint32_t kFrameTab1 = 0x544A3102u;
    static constexpr uint32_t kTexts = 0xB2C6603Eu;
    static constexpr uint32_t kTabCaptions[2] = {0x4A47CF0Au, 0xCD9DA8B8u};
    static constexpr size_t kRecordSize = 20;
    static constexpr int kRankThresholds[9] = {100, 200, 300, 400, 500, 650, 800, 1000, 1250};

    ~HideoutMenuNetTeam() override;
    void Enter(uint8_t cursor) override;
    void Leave() override;
    void Update(float dt) override;
    void Draw() override;
    void SetupGuide() override;
    void BuildList(int tab, bool animate);
    void FillRows(int tab);
    void ShowHelp(int value);

    // Thresholds the points reach, counted from the first while they hold.
    static int RankOf(int points);

    ListBox* list = nullptr;
    MenuFrame frame;
    NetProfileData* data = nullptr;
    NetProfileView* view = nullptr;
    const uint8_t* records = nullptr;
    int recordCount = 0;
    int points = 0;
    int tab = 0;

private:
    static void OnCursor(void* context, ListBox* list, ListBoxItem* item);
    // The rows carry no marks of their own.
    static void DrawRow(void* context, const ListBoxRowDraw* row, int x, int y);
};
