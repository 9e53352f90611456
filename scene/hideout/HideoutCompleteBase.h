// The base of the completion menu and the completion lists: a framed list
// box in the shared tab window, a header with a title and two counts, and
// one accessor per query of the play records.
#pragma once
#include <cstdint>

#include "host/Draw2D.h"
#include "host/MenuFrame.h"
#include "scene/hideout/HideoutManuBase.h"

struct ListBoxRowDraw;

class HideoutCompleteBase : public HideoutManuBase {
public:
    static constexpr uint32_t kHeaderFrame = 0x63279F7Cu;
    static constexpr int kCountText = 64;

    ~HideoutCompleteBase() override;
    void Leave() override { DestroyList(); }
    void Update(float dt) override;
    void Draw() override;
    virtual void DrawRow(int row, int x, int y, const Color* colour);
    virtual void BuildList() {}
    virtual void DestroyList();
    virtual void OnTabChanged(int tab) { (void)tab; }

    void SetTitle(const char* text);
    void SetCounts(int done, int total);
    void SetSubCounts(int done, int total);
    void SetSubCountsPos(int x, int y) {
        subX = int16_t(x);
        subY = int16_t(y);
    }
    void DrawTexts();
    // Builds the frame from setting entry `key` (false when it is missing)
    // and a list box in it.
    bool MakeFrameAndList(uint32_t frameKey, int a, int b);
    int Metric(int n) const { return frame.GetMetrics()[n]; }
    static void DrawRowCallback(void* context, const ListBoxRowDraw* row, int x, int y);

    // The play records.
    static int CompletionDone();
    static int CompletionTotal();
    static int ListDone(int list);
    static int ListTotal(int list);
    static int ListIsNew(int list);
    static int HostessIsNew(int hostess);
    static void ClearHostessNew(int hostess);
    static int CardsInSet(int set);
    static int CardSetSize();
    static int CardsOwned();
    static int CardsTotal();
    static int CardSetIsNew(int set);
    static void ClearCardSetNew(int set);
    static int DishesEatenInShop(int shop);
    static int DishesInShop(int shop);
    static int DishesEaten();
    static int DishesTotal();
    static int DishIsNew(int item);
    static void ClearDishNew(int item);
    static int TitlesHeldInCategory(int category);
    static int TitlesInCategory(int category);
    static int TitlesHeld();
    static int TitlesTotal();
    static int TitleIsNew(int title);
    static void ClearTitleNew(int title);
    static int ActionsDoneInTab(int tab);
    static int ActionsInTab(int tab);
    static int ActionsDone();
    static int ActionsTotal();
    static int ActionIsNew(int action);
    static void ClearActionNew(int action);
    static int GamesClearedInTab(int tab);
    static int GamesInTab(int tab);
    static int GamesCleared();
    static int GamesTotal();
    static int GameIsNew(int game);
    static void ClearGameNew(int game);
    static const char* CrimeName(int category, int crime);
    static const char* CrimeDescription(int category, int crime);
    static int CrimeCleared(int category, int crime);
    static int CrimeTarget(int category, int crime);
    static int CrimesDoneInCategory(int category);
    static int CrimesInCategory(int category);
    static int CrimeCategories();
    static int CrimesDone();
    static int CrimesTotal();
    static int CrimeIsNew(int category, int crime);
    static void ClearCrimeNew(int category, int crime);

    ListBox* list = nullptr;
    MenuFrame frame;
    char* title = nullptr;
    char* counts = nullptr;
    char* subCounts = nullptr;
    int16_t subX = 0;
    int16_t subY = 0;
};

// Menu 4: one row per completion list with its count, opening the list.
class HideoutMenuComplete : public HideoutCompleteBase {
public:
    static constexpr uint32_t kFrame = 0x5F91933Au;
    static constexpr uint32_t kTitleKey = 0x6BFA35C1u;
    static constexpr uint32_t kRowPrefix = 0x0C637E40u;
    static constexpr uint32_t kHelpPrefix = 0x8FB95731u;
    static constexpr int kLists = 7;

    void Enter(uint8_t cursor) override;
    void Update(float dt) override;
    void DrawRow(int row, int x, int y, const Color* colour) override;
    void SetupGuide() override;
    void BuildList() override;
    void ShowHelp(int value);
    static void OnCursor(void* context, ListBox* list, ListBoxItem* item);

private:
    // Each list's done count, read once as the rows are built (nothing is
    // done while the menu is open): asked again for every row drawn, the
    // menu's frames went over their instruction budget.
    int done_[kLists] = {};
};
