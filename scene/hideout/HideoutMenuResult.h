// Menu 12: the player's play records in three tabs (both groups, the story
// records, the activity counters); read only.
#pragma once
#include <string>
#include <string_view>

#include "host/MenuFrame.h"
#include "scene/hideout/HideoutManuBase.h"

// The rows' labels and value formats, looked up once as the menu resources
// load: the menu writes some forty rows in the frame it opens. An entry not
// loaded is looked up when first asked.
class HideoutResultTexts {
public:
    // Every row the menu can show, in the order the menu shows them.
    void Load();
    const char* Label(int n) { return LabelText(n).c_str(); }
    const std::string& LabelText(int n);
    const char* Format(int n);

private:
    struct Text {
        bool read = false;
        std::string text;
    };
    static const std::string& Read(Text* t, uint32_t prefix, int n);
    Text labels_[256], formats_[256];  // row numbers are a byte
    Text spare_;
};

class HideoutMenuResult : public HideoutManuBase {
public:
    static constexpr uint32_t kFrame = 0xB7E7B942u;
    static constexpr uint32_t kStatList = 0xCC95BBF3u;
    static constexpr uint32_t kLabelPrefix = 0x785FE069u;
    static constexpr uint32_t kFormatPrefix = 0xD82200BAu;
    static constexpr uint32_t kTabCaptions[3] = {0xC6F1F5C0u, 0xCD9DA8BFu, 0xCD9DA8BCu};
    static constexpr int kCellSize = 32;

    ~HideoutMenuResult() override;
    void Enter(uint8_t cursor) override;
    void Leave() override;
    void Update(float dt) override;
    void Draw() override;
    void SetupGuide() override;
    void BuildList();
    void FillRows(int tab);
    void ShowHelp();

    // Texts of the rows (shared with tests).
    static const char* DifficultyName(int difficulty);
    static void FormatPlayTime(char* out, int size, const char* format, int seconds);
    static void FormatRatio(char* out, int size, const char* format, float ratio);

    ListBox* list = nullptr;
    MenuFrame frame;

private:
    // The cell's length comes with it: the counters' cells are measured as they are made.
    void AddRow(HideoutResultTexts* texts, int label, int value, std::string_view cell);
};
