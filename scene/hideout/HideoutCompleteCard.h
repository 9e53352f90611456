// Menu 6: the four card sets with the cards owned in each, and once every
// card is owned a fifth row with the group movie. Choosing a set opens the
// card viewer, which runs inside the list until it closes.
#pragma once
#include <cstdint>

#include "scene/hideout/HideoutCompleteBase.h"

class CSE;
class MoviePlayer;

// The full-screen page of one card set (missing cards covered) and, for a
// complete set, its character movie; set 4 is the group movie alone.
class HideoutCardViewer {
public:
    static constexpr uint32_t kLayout = 0x883FC5D0u;
    static constexpr int kSets = 4;
    static constexpr int kGroupSet = 4;
    static constexpr int kCardsPerSet = 6;
    static constexpr int kFirstCard = 800;
    static constexpr int kFirstCover = 308;
    static constexpr int kCoverStep = 8;
    static const char* const kGroupMovie;
    static const char* const kSetMovies[kSets];
    enum State {
        kInactive = 0,
        kGroupOpening = 1,
        kPageOpening = 2,
        kPage = 3,
        kMovieOpening = 6,
        kPlaying = 7,
        kStopping = 10,
        kClosing = 11,
    };

    HideoutCardViewer() = default;
    HideoutCardViewer(const HideoutCardViewer&) = delete;
    HideoutCardViewer& operator=(const HideoutCardViewer&) = delete;
    ~HideoutCardViewer() { Destroy(); }

    void Create();
    void Destroy();
    // A set outside 0-4 opens nothing.
    void Open(int set);
    void Close();
    void Update(float dt);
    void Draw();
    void SetupGuide();
    bool IsActive() const { return state != kInactive; }
    bool IsFullScreen() const { return state >= kPage; }

    CSE* layout = nullptr;
    MoviePlayer* player = nullptr;
    int32_t set = 0;
    int32_t state = kInactive;
    uint8_t complete = 0;

private:
    void OpenMovie(const char* path);
};

class HideoutCompleteCard : public HideoutCompleteBase {
public:
    static constexpr uint32_t kFrame = 0x6A658B0Du;
    static constexpr uint32_t kTitleKey = 0x6BFA35C3u;
    static constexpr uint32_t kRowPrefix = 0x8E620797u;
    static constexpr uint32_t kHelpPrefix = 0x11B7E148u;

    ~HideoutCompleteCard() override;
    void Enter(uint8_t cursor) override;
    void Leave() override;
    void Update(float dt) override;
    void Draw() override;
    void DrawRow(int row, int x, int y, const Color* colour) override;
    void SetupGuide() override;
    void BuildList() override;
    // `value` -1: the row under the cursor.
    void ShowHelp(int value);

    HideoutCardViewer* viewer = nullptr;

private:
    // The cards owned in each set and the set size, read as the rows are
    // built (every row is drawn each frame).
    int owned_[HideoutCardViewer::kSets + 1] = {};
    int setSize_ = 0;
    static void OnCursor(void* context, ListBox* list, ListBoxItem* item);
};
