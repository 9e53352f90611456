// The network session's enemy-information page: the enemies about to be
// fought, the own player and up to three players joining, a joining and a
// preparation countdown that follow the host's, and the wait until every
// participant is ready. The player controller starts the battle once the
// page is closing and hands it over with Finish.
#pragma once
#include <cstdint>
#include <memory>

#include "host/Adhoc.h"
#include "host/GaugeBar.h"
#include "host/IconDisplay.h"
#include "host/MenuPage.h"
#include "scene/city/CDossierBase.h"

struct DossierSlot {
    // A copy of the shown name (the host's name texts are transient).
    char name[32];
    int32_t level, style, subId, health, maxHealth, player;
    uint8_t present, ready, partner, gaugeShown;
};

class CDossierNet : public MenuPage, public city::CDossierBase {
public:
    static constexpr int kPlayerSlots = 4;
    static constexpr int kEnemySlots = 3;
    static constexpr float kCountdownSeconds = 60.0f;
    // The in-game menu's state when the page's time has run out.
    static constexpr int kMenuTimeUp = 10;

    CDossierNet();
    ~CDossierNet() override;
    void EnterState(int state) override { OnEnterState(state); }

    void LoadNetwork(const void* layout, uint32_t size, LayoutTexturesPtr textures) override;
    void Release() override;
    void Update(float dt) override;
    void Draw3D() override {}
    void Draw2D() override;
    // Opens the page for the engaged enemies; `network` is the commit value.
    void StartEncounter(const float* cameraData, bool network) override;
    // Lets the closing state finish once the owner set the battle up.
    void Finish() override;
    bool IsFinished() override { return pageState >= 7; }
    bool IsReady() override;
    bool IsBusy() override { return pageState != 0; }
    // Bits of network player numbers taking part (from the town's exchange);
    // a change refills player slots 1-3.
    void SetParticipantMask(uint8_t mask);

    CSE* Layout() { return layout.get(); }
    const SlotIcons* Icons() const { return icons.get(); }
    const DossierSlot& Player(int i) const { return players[i]; }
    const DossierSlot& Enemy(int i) const { return enemies[i]; }

    // The layout entry this page was loaded from (null before LoadNetwork).
    const void* layoutData = nullptr;
    float delay = 0.0f;
    float waited = 0.0f;
    uint8_t commitValue = 0;
    uint8_t loaded = 0;
    uint8_t gaugesShown = 0;
    uint8_t checksPassed = 0;
    uint8_t participantMask = 0;
    int arrangement = 0;

private:
    void OnEnterState(int state);
    void RunState(float dt);
    void RunPreparation(float dt);
    void ClearAll();
    void FillPage();
    void FillPlayerSlot(int slot, int player);
    int FillEnemySlots();
    bool FillPartnerFromRequest();
    bool FillParticipants();
    bool MergeMasks();
    void ShowPlayerSlot(int i);
    void ShowEnemySlot(int i);
    void ShowPartnerPanel();
    void SetReadyMark(int i, int value);
    void ClearSlot(int i);
    bool DropIfGone(int i, bool strict);
    void ShowLevel(int level, int which);
    void ShowTime(float seconds);
    void LayoutPlayers(float x, float y);
    void LayoutEnemies(float x, float y);
    int CountPlayers() const;
    bool CanJoinMore() const;
    void TickTimer(bool allowSkip, float dt);
    bool SkipRequested();
    bool AllPeersAtLeast(int state);
    void MarkReadyPeers();
    bool AllPlayersReady();
    bool AnyPeerLeft();
    void WaitNotice(float dt);
    bool ReadyForCountdown(float dt);
    bool ReadyForStart(float dt);
    bool PeersReached(int state, float dt);
    void ShowPart(int part, bool shown);
    void SetPartText(int part, const char* text);
    void SetPartFrame(int part, int frame);
    void PlayOpenClose(uint32_t frameKey, uint32_t blockKey);

    std::unique_ptr<CSE> layout;
    std::unique_ptr<GaugeBar[]> gauges;
    std::unique_ptr<SlotIcons> icons;
    std::unique_ptr<NetWaitNotice> notice;
    DossierSlot players[kPlayerSlots];
    DossierSlot enemies[kEnemySlots];
    float swayValue = 0.0f;
};
