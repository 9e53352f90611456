// The network mode's short choice menus: limit (page 7), city (page 3) and
// stage (page 5). In network mode only the leading machine's player moves
// the cursor and decides; the others' cursors follow the leader's record and
// their lists close when the leader's phase reads decided. A 60-second
// countdown decides for the leader; a phase barrier makes every machine
// leave together. Outside network mode the machine leads and may cancel.
#pragma once
#include <cstdint>

#include "host/ListBox.h"
#include "scene/net/SceneNetModeSub.h"

class NetChoiceScreen : public SceneNetModeSub {
public:
    static constexpr float kCountdownSeconds = 60.0f;

    NetChoiceScreen(uint32_t kind, int x, int y, int rows, int panelWidth, int panelHeight);
    ~NetChoiceScreen() override;

    void Open(const void* layoutData, const void* layoutTextures, const void* motions) override;
    void Close() override;
    int Update(float dt) override;
    void Draw() override;
    void OnReceive(const uint8_t* record) override;
    void OnEnterState(int state) override;

    void SetCursor(int row, bool force);

    ListBox* List() { return &list_; }
    const uint8_t* OwnRecord() const { return own_; }
    const uint8_t* LeaderRecord() const { return leader_; }
    bool Chose() const { return chose_ != 0; }
    // The label of the help text shown (overlay part 0).
    const char* Help() const { return help_; }

protected:
    // The rows: their label and value.
    virtual void BuildRows() = 0;
    void AddRow(const char* label, int value);
    // The page's own layout entry (null: none) and its caption label.
    virtual const char* LayoutEntry() const { return nullptr; }
    virtual const char* Caption() const = 0;
    // The help text: kept and put into overlay part 0.
    void ShowHelp(const char* label);
    // The help text for the leader's cursor row (null: keep it).
    virtual const char* LeaderHelp(int row) const = 0;
    virtual const char* FollowerHelp() const = 0;
    virtual void OnCursor(int row) { (void)row; }
    // Hands the choice over on leaving (when a choice was made).
    virtual void HandOver() = 0;
    // Delay of the step from the outro to leaving.
    virtual int OutroDelay() const { return 15; }
    // The intro has played (a page with a frame waits for its animation).
    virtual bool IntroDone() { return true; }
    // The leader's cursor row is taken before a cancel is looked at (and a
    // cancel then stops the decision), or only when no cancel leaves.
    virtual bool CursorBeforeCancel() const { return false; }
    // The list's width (its one column's too), the set-up record's word 4
    // and whether the column is centred.
    virtual int ListWidth() const { return 240; }
    virtual int RowWord4() const { return 0; }
    virtual bool CentredColumn() const { return true; }
    static bool IsFollower();

    ListBox list_;
    uint8_t own_[NetRecord::kSize] = {};
    uint8_t leader_[NetRecord::kSize] = {};
    uint8_t chose_ = 0;
    const char* help_ = "";

private:
    void Step(float dt);
    void Decide(bool byCountdown);
protected:
    int x_, y_, rows_;
    int panelWidth_, panelHeight_;
};

class SceneNetModeLimit : public NetChoiceScreen {
public:
    SceneNetModeLimit();

protected:
    void BuildRows() override;
    const char* LeaderHelp(int row) const override;
    const char* FollowerHelp() const override { return "YB0_0011"; }
    const char* Caption() const override;
    void HandOver() override;
};

class SceneNetModeSelectCity : public NetChoiceScreen {
public:
    SceneNetModeSelectCity();

protected:
    void BuildRows() override;
    const char* LeaderHelp(int) const override { return "YB0_0031"; }
    const char* FollowerHelp() const override { return "YB0_0032"; }
    const char* Caption() const override { return "YC0_0036"; }
    void HandOver() override;
};

class SceneNetModeStage : public NetChoiceScreen {
public:
    static constexpr int kStages = 24;

    SceneNetModeStage();
    void Open(const void* layoutData, const void* layoutTextures, const void* motions) override;
    void OnEnterState(int state) override;
    int Update(float dt) override;
    void Draw() override;
    // Stage index `index` is offered in set `set` (0 all, 1 the smaller).
    static bool Offered(int set, int index);
    // The value written for stage index `index` (-1 outside 0..23).
    static int StageValue(int index);
    // The number of its texts: the row's "YG0" label, +30 and +60 the preview.
    static int TextNumber(int index) { return index <= 12 ? index + 1 : index + 2; }

    int ChosenStage() const { return chosenStage_; }
    int StageSet() const { return stageSet_; }
    // The preview's two labels (parts 393 and 463).
    const char* PreviewLabel(int which) const { return preview_[which]; }

protected:
    void BuildRows() override;
    const char* LeaderHelp(int) const override { return "YB0_0010"; }
    const char* FollowerHelp() const override { return "YB0_0011"; }
    const char* LayoutEntry() const override { return "60_05_stage"; }
    int ListWidth() const override { return 220; }
    int RowWord4() const override { return 8; }
    bool CentredColumn() const override { return false; }
    const char* Caption() const override;
    void OnCursor(int row) override;
    void HandOver() override;
    int OutroDelay() const override { return 0; }
    bool IntroDone() override;
    bool CursorBeforeCancel() const override { return true; }

private:
    int chosenStage_ = -1;
    int stageSet_ = 0;
    char preview_[2][16] = {};
};
