// Page 1: team member selection. Lists the player's own character and the
// members of the network team; the player picks one (single fights) or fills
// five team slots in order (team fights, network mode 258). The choice is
// written into hostcore's per-player network data for the own player. In
// network mode a 60-second countdown chooses with what is there; some team
// members are randomly unavailable each time the page opens.
#pragma once
#include <cstdint>
#include <vector>

#include "host/FriendWindow.h"
#include "host/IconDisplay.h"
#include "host/ListBox.h"
#include "scene/net/SceneNetModeSub.h"

class NetWaitTask;

struct CharaEntry {
    int32_t id;  // -1 the player's own character, else the team member's index
    int32_t level;
    int32_t style;
    int32_t variant;
    int32_t rating;  // 0 for the player
    int32_t reason;  // why unavailable, 0..6
    uint8_t available;
    uint8_t inTeam;
    char16_t name[17];
};

class MotionLibrary;

class SceneNetModeChara : public SceneNetModeSub {
public:
    static constexpr int kTeamSlots = 5;
    static constexpr int kTeamMode = 258;
    static constexpr float kCountdownSeconds = 60.0f;

    SceneNetModeChara();
    ~SceneNetModeChara() override;

    void Open(const void* layoutData, const void* layoutTextures, const void* motions) override;
    void Close() override;
    int Update(float dt) override;
    void Draw() override;
    void OnEnterState(int state) override;

    // Builds the entries from the player and the network team; with 7 or
    // more some members are marked unavailable.
    void BuildEntries();
    bool AddMember(int entry);
    // 1 unless the fight team was empty.
    int RemoveLast();
    int CommitTeam();
    void AutoFill();
    int DecideSingle();

    const std::vector<CharaEntry>& Entries() const { return entries_; }
    int TeamSize() const { return teamSize_; }
    int TeamSlot(int slot) const { return team_[slot]; }
    bool TeamMode() const { return teamMode_ != 0; }
    ListBox* List() { return &list_; }
    FriendWindow* Window() { return &friend_; }
    const SlotIcons* Icons() const { return &icons_; }

private:
    void SetCursor(int row, bool force);
    // Team slot `slot`'s name part: the entry's name, or " " when empty.
    void ShowSlot(int entry, int slot, bool filled);
    void Deciding();
    int TeamInput();
    void Step(float dt);
    // The four rating icons of the entry under the cursor, or none.
    void ShowIcons(bool shown);
    ListBoxItem* ItemOf(const CharaEntry& e);

    NetWaitTask* wait_ = nullptr;
    ListBox list_;
    std::vector<CharaEntry> entries_;
    int team_[kTeamSlots] = {-1, -1, -1, -1, -1};
    int teamSize_ = 0;
    uint8_t teamMode_ = 0;
    uint8_t handedOver_ = 0;
    FriendWindow friend_;
    // The friend window's motions, from the scene's motion buffer.
    MotionLibrary* motions_ = nullptr;
    SlotIcons icons_;
    bool iconsShown_ = false;
    float iconX_ = 0.0f, iconY_ = 0.0f;
    uint8_t own_[NetRecord::kSize] = {};
    uint8_t leader_[NetRecord::kSize] = {};
};
