// The simulator's view of one machine during a visit: it owns the machine
// driver, turns the player's presses into the machine's input levels, counts
// the visit's figures and runs the automatic player. The machine reports to
// it only through the callback table the glue installs.
#pragma once
#include <cstdint>
#include <memory>

#include "mdlslot/src/MachineDriver.h"

struct Os2dTexture;

// The listener interface of the machine's application side: operations the
// base answers with 1 (nothing done) unless a derived class takes them.
class MachineListener {
public:
    virtual ~MachineListener() = default;
    virtual int StoreGameRecord(const uint8_t* /*record*/) { return 1; }
    virtual int InsertMedal(int /*on*/) { return 1; }
    virtual int PressBet(int /*n*/, int /*pressed*/) { return 1; }
    virtual int PressStop(int /*reel*/, int /*pressed*/) { return 1; }
    virtual int PressLever(int /*pressed*/) { return 1; }
    virtual int SetFlag8(int /*on*/) { return 1; }
    virtual int SetFlag64(int /*on*/) { return 1; }
    virtual int QueryCredit(int* /*out*/) { return 1; }
    virtual int QueryPhase(int* /*out*/) { return 1; }
    virtual int QueryReels(int*, int*, int*) { return 1; }
    virtual int ResumeAuto() { return 1; }
    virtual int SetAutoPlay(int /*on*/) { return 1; }
    virtual int Capabilities() { return 0x20; }
};

// What the presentation shows of one cabinet sprite this frame.
struct SpriteState {
    int texture;    // index into the 77 cabinet textures
    bool shown;
    uint8_t alpha;  // white with this alpha
};

class SlotApp : public MachineListener {
public:
    // Input and panel bits (a button counts as pressed when either word has it).
    enum : uint32_t {
        kOneBet = 2,
        kTwoBet = 4,
        kMaxBet = 8,
        kLever = 16,
        kStopLeft = 32,
        kStopCentre = 64,
        kStopRight = 128
    };
    // Run flags.
    enum : uint32_t {
        kRunSetUp = 1,
        kRunStarted = 4,
        kRun8 = 8,
        kRun16 = 16,
        kRun64 = 64,
        kRunAuto = 0x200
    };
    static constexpr int32_t kFigureCap = 9999999;
    static constexpr int kLampTimers = 16;
    // Lamp timers of the buttons (0.1 s after a press).
    enum { kTimerOneBet = 0, kTimerTwoBet, kTimerMaxBet, kTimerLever, kTimerStop0 };

    SlotApp();
    ~SlotApp() override;

    // Machine set-up and tear-down; Setup returns 1 when no driver could be made.
    int Setup();
    void Teardown();
    void Destroy();
    void Update(float seconds);
    // The cabinet textures and the reel model from "app/kyotai.pac"; false
    // when the archive is missing or incomplete (nothing is drawn then).
    bool LoadPresentation();
    void FreePresentation();
    // Places the cabinet's sprite sets and poses the reels for the machine.
    void PlacePresentation();
    bool PresentationLoaded() const { return presentation != nullptr; }
    // Cabinet texture i's descriptor (null when not loaded).
    const Os2dTexture* CabinetTexture(int i) const;
    // The vertices row r was last drawn with (u, v, then x, y as 16-bit words;
    // row 65: the first dot's, after its colour); null when not loaded.
    const uint8_t* DrawnVertices(int row) const;
    void Draw(int x, int y);
    void DrawEndPicture();
    void SetView(int v) { view = v & 1; }

    int StoreGameRecord(const uint8_t* record) override;
    int InsertMedal(int on) override;
    int PressBet(int n, int pressed) override;
    int PressStop(int reel, int pressed) override;
    int PressLever(int pressed) override;
    int SetFlag8(int on) override;
    int SetFlag64(int on) override;
    int QueryCredit(int* out) override;
    int QueryPhase(int* out) override;
    int QueryReels(int* left, int* centre, int* right) override;
    int ResumeAuto() override;
    int SetAutoPlay(int on) override;

    int GetCredit() const;
    void SetBBCount(int32_t n) { bbBase = n; }
    int32_t GetBBCount() const;
    void SetRBCount(int32_t n) { prizeCounts[12] = n; }
    int32_t GetRBCount() const { return prizeCounts[12]; }
    void SetVTCount(int32_t n) { vtCount = n; }
    int32_t GetVTCount() const { return vtCount; }
    void SetAutoRunning(int v) { autoRunning = v; }

    // Machine events (through the glue's callback table).
    void OnGameReady();
    void OnBet();
    void OnReplayBet();
    void OnMedalBet();
    void OnLever();
    void OnAim();
    void OnStopPress(int reel);
    void OnAllStopped();
    void OnPrize(int kind);
    void OnCreditIn(int n);
    void OnMedalOut(int n);
    void OnGameEnd(int result);
    int TakeMedal(int n);
    int HasMedals();

    // The presentation's rules: what row r (0..66) of the cabinet shows from
    // the machine's ports, values and light values and the player's presses.
    static constexpr int kSpriteRows = 67;
    SpriteState SpriteRule(int row) const;
    // Every row's rule at once (the machine is asked once, not per row).
    void SpriteRules(SpriteState out[kSpriteRows]) const;
    // The alpha of dot-matrix quad q (0..511).
    uint8_t DotAlpha(int q) const;
    static uint8_t DotAlphaFor(float light) {
        const float v = 0.15f + 0.85f * light;
        return uint8_t(255.0f * (v > 1 ? 1 : v));
    }
    // A display-board light value (0..1): channel n / 16, bit n % 16.
    float Light(int n) const;

    MachineDriver* Driver() { return driver.get(); }
    bool Pressed(uint32_t bit) const { return ((inputBits | panelBits) & bit) != 0; }

    // Public state, as the shell, glue and presentation read it.
    int setting = 4;
    int gamePhase = 0;
    // The reels' projection: vertical field of view (radians), 0, near and
    // far depth.
    float presentationConstants[4] = {1.0466667f, 0.0f, 0.1f, 10000.0f};
    uint8_t gameRecord[148] = {};
    uint8_t perGameRecord[168] = {};
    int reelSymbols[3] = {};
    int stoppedAt[3] = {-1, -1, -1};  // the control program's stop positions at the last game end
    int flagHeldKind = 0;
    int bonusKind = 0;
    int creditIn = 0, betThisGame = 0, paidThisGame = 0, medalsPaidOut = 0;
    uint8_t machineState[MachineDriver::kStateSize] = {};
    uint32_t runFlags = 0;
    float elapsed = 0;
    uint32_t inputBits = 0, panelBits = 0;
    float lampTimers[kLampTimers] = {};
    std::unique_ptr<MachineDriver> driver;
    int gameKind = 0, gameKindAgain = 0;
    int32_t normalBets = 0, normalPayouts = 0, bonusBets = 0, bonusPayouts = 0;
    int32_t normalGames = 0, bonusGames = 0;
    int32_t prizeCounts[13] = {};
    int autoRunning = 0;
    int autoUntilBonus = 0;
    int32_t gamesSinceBonus = 0;
    int lastPrizeKind = 0;
    int32_t bbBase = 0;
    int32_t vtCount = 0;
    int view = 0;
    int32_t netMedals = 0;
    int endFlag = 0;
    int reelSoundOn = 0;
    int vtWatch = 0;
    // The cabinet as the last Draw decided it, and what it entered into the
    // 2D layer (rows) and showed of the reels (the symbol facing the window,
    // read back from each strip bone's turn).
    SpriteState sprites[kSpriteRows] = {};
    bool drawnRows[kSpriteRows] = {};
    int drawnSymbols[3] = {-1, -1, -1};
    int drawnFrames = 0;

    struct Presentation;

private:
    // What the sprite rules read of the machine.
    struct SpriteInputs {
        const uint8_t* lamps;
        const uint8_t* digits;
        bool reelLight;
        int credit, paid, info3, info4;
    };
    SpriteInputs ReadSpriteInputs() const;
    SpriteState SpriteRuleOf(int row, const SpriteInputs& in) const;
    // Everything the rules read, as Draw last applied them: the rows are
    // decided again only when some of it changed.
    struct RuleKey {
        uint8_t lamps[13], digits[8];
        int32_t reelLight, credit, paid, info3, info4;
        uint32_t pressed, timers;
        uint32_t lightsAt[3];  // when the light values of channels 0..2 last changed
    };
    bool RuleKeyChanged();
    RuleKey ruleKey{};
    bool ruleKeyValid = false;
    void DrawReels();
    // Turns and colours the reel model for the machine as it is now.
    void PoseReels();
    Presentation* presentation = nullptr;
    void StartTimer(int n) {
        if (n >= 0 && n < kLampTimers) lampTimers[n] = 0.1f;
    }
    void AutoOff();
};

// The first image (kind 4) or palette (kind 5) block of a GIM, walking the
// blocks by their sizes; null when there is none within `size`.
const uint8_t* SlotAppFindGimBlock(const void* data, uint32_t size, int kind);
// A cabinet texture's descriptor from its GIM.
bool SlotAppReadTexture(Os2dTexture* descriptor, const void* data, uint32_t size);

// The one instance: made on first use, gone after Destroy.
SlotApp* SlotAppInstance();
// The instance when one exists (no creation).
SlotApp* SlotAppCurrent();
