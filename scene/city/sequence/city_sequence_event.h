// The event commands: request a crime, set up a script's mahjong game,
// switch the event hub's special modes (with their own townspeople), and
// test or synchronise the players of a network session.
#pragma once
#include "scene/city/sequence/CitySequenceTask.h"

namespace city {
class CitySequenceEvent : public CCitySequenceTask {
public:
    static constexpr uint32_t kCrimeRequest = 0x588602B9u, kEventMode = 0x23AAD9A1u, kNetTest = 0x4F72C074u,
                              kMahjongSetup = 0x91864997u;
    static constexpr uint32_t kSwitchOn = 0x671B1398u, kSwitchOff = 0x015CBBB7u;
    static constexpr uint32_t kTestProceed = 0xDCBA180Fu, kTestRaise = 0x80E461F1u, kTestSync = 0x01CCAB18u,
                              kTestLinkHost = 0x37154975u, kTestBattleArranged = 0x4070FFC8u,
                              kTestMissionReady = 0xCF74BCBAu;

    void Regist(SequenceEngine* engine, CCitySequenceCharManager* registry) override;
    void Update(float) override {}
    void Term() override {}
    // -1 for a name not in the table.
    static int SyncFlagIndex(uint32_t nameKey);
    static void RequestCrime(int place, int point, uint32_t key, int startNow);
    static void SetEventMode(uint32_t mode, uint32_t on, uint32_t peopleFile);
    // The label to store (0: the result slot is left alone), or a wait.
    static int TestNetwork(uint32_t test, uint32_t flagName, int label, SequenceWaitRef* wait);

private:
    static void CrimeCommand(SequenceWaitRef*, int argc, const SequenceArgument* args, int*, void*);
    static void ModeCommand(SequenceWaitRef*, int argc, const SequenceArgument* args, int*, void*);
    static void NetCommand(SequenceWaitRef*, int argc, const SequenceArgument* args, int*, void*);
    static void MahjongCommand(SequenceWaitRef*, int argc, const SequenceArgument* args, int*, void*);
};

// Waits until a partner raises the same flag (or the abort flag 4), for at
// most 60 seconds; the own flag is lowered when nobody answered.
class CitySequenceSyncNetFlagWait : public QSEQSequenceWait {
public:
    explicit CitySequenceSyncNetFlagWait(int index) : flagIndex(index) {}
    bool Update(float dt) override;
    const char* GetName() override { return "CitySequenceSyncNetFlagWait"; }

    float elapsed = 0.0f;
    float timeout = 60.0f;
    int flagIndex;
};
}  // namespace city
