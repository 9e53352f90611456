// Page 2: the informant's list of the network board's entries. In mode 1
// they are missions of hostcore's mission manager, named and judged by it;
// in modes 0 and 2 plain topics named by message label. A yes/no question
// confirms the choice (or leaving); accepting hands the entry over and the
// page ends.
#pragma once
#include <cstdint>
#include <string>

#include "host/ListBox.h"
#include "scene/net/SceneNetModeSub.h"

class SceneNetModeInformant : public SceneNetModeSub {
public:
    SceneNetModeInformant();
    ~SceneNetModeInformant() override;

    void Open(const void* layoutData, const void* layoutTextures, const void* motions) override;
    void Close() override;
    int Update(float dt) override;
    void Draw() override;
    void OnReceive(const uint8_t* record) override;
    void OnEnterState(int state) override;

    int Mode() const { return mode_; }
    ListBox* List() { return &list_; }
    // The label shown as the entry's place (mode 1) and the times the list's
    // intro was played.
    const std::string& PlaceLabel() const { return placeLabel_; }
    int ListIntros() const { return listIntros_; }

private:
    const uint8_t* Entry(int row) const;
    void BuildList();
    void ShowHeaders();
    void SetCursor(int row, bool force);
    void ShowEntry(int row);
    void ShowAcceptButton(int row);
    void SetPartByteLabel(int part, const char* prefix, int8_t number);
    int AskQuestion();
    void AnswerQuestion();
    void Step();

    ListBox list_;
    int mode_ = 0;
    const uint8_t* entries_ = nullptr;
    uint32_t count_ = 0;
    uint8_t level_ = 0;
    uint8_t own_[NetRecord::kSize] = {};
    int questionId_ = 0;
    uint8_t chose_ = 0;
    int listIntros_ = 0;
    std::string placeLabel_;
};
