/*
 * Ties the core and the display board into one machine. Update turns elapsed time into a cycle
 * budget and spends it on core steps; after each step the output ports are decoded into digits,
 * lamps and reel movement, and the reel positions go back to the core as input bits. Commands pass
 * to the display through SendCommand, while saving and loading put both parts into one record.
 * Create must succeed before the rest is of use, and Reset then brings the core to its idle step.
 */
#include "MachineDriver.h"

#include <cstring>
#include <new>

#include "MachineTables.h"
#include "common/bytes/Bytes.h"

// ---- driver ----

namespace {
// Number of coming CreateMachineDriver calls that return null. It is shared by all drivers, as is
// the destroy hook.
int g_failCreations = 0;
void (*g_onDestroy)() = nullptr;
}  // namespace

MachineDriver::MachineDriver() = default;
MachineDriver::~MachineDriver() {
    if (g_onDestroy) g_onDestroy();
}

void MachineDriverFailCreations(int count) { g_failCreations = count; }
void MachineDriverOnDestroy(void (*hook)()) { g_onDestroy = hook; }

MachineDriver* CreateMachineDriver(int argument) {
    if (g_failCreations > 0) {
        --g_failCreations;
        return nullptr;
    }
    // A driver returned from here can still lack its core or display if an allocation inside
    // Create fails, which is why the methods below test both pointers.
    MachineDriver* driver = new (std::nothrow) MachineDriver();
    if (!driver) return nullptr;
    driver->Create(argument);
    return driver;
}

int MachineDriver::Create(int /*argument*/) {
    core_.reset(new (std::nothrow) MachineCore(this));
    display_.reset(new (std::nothrow) MachineDisplay(this));
    if (!core_ || !display_) return 0;
    if (!display_->History().Create(38, 24)) return 0;
    std::memset(digits_, 0, sizeof digits_);
    std::memset(lamps_, 0, sizeof lamps_);
    for (int i = 0; i < kReelCount; ++i) {
        reels_[i] = MachineReel{};
        reels_[i].strip = mtab::kStrips[i];
    }
    return 1;
}

void MachineDriver::Reset(uint32_t seed) {
    MachineDriverBase::Reset(seed);
    if (!core_ || !display_) return;
    core_->Init(seed);
    display_->Init();
    std::memset(digits_, 0, sizeof digits_);
    std::memset(lamps_, 0, sizeof lamps_);
    for (MachineReel& r : reels_) {
        r.stepPosition = 384;
        r.stopPosition = 0;
        r.stopExtra = 0;
    }
    // Power on: the program confirms the setting by itself and stops at its idle step.
    for (int guard = 0; guard < 100000; ++guard) {
        // The guard keeps Reset from hanging if step 0x41E is never reached. Outputs are not
        // decoded in this loop, so digits_ and lamps_ are not filled from it.
        core_->MainStep();
        core_->DrawRandom();
        if (core_->Regs().step == 0x41E) break;
    }
}

void MachineDriver::Update(float seconds) {
    if (!core_ || !display_) return;
    if (firstUpdate_) {
        firstUpdate_ = false;
        ShowStackedScenes();
    }
    // Written as a negated test so that NaN is turned away along with zero and negative times.
    if (!(seconds > 0)) return;
    // The budget runs at 6,000,000 cycles per second, about 100,000 for a sixtieth. The last step
    // may overrun it; the negative rest is kept and shortens the next update, so no time is
    // gained.
    cycleBudget_ += int32_t(seconds * 6000000.0f);
    while (cycleBudget_ > 0) cycleBudget_ -= StepOnce();
    display_->Update(seconds);
}

int MachineDriver::StepOnce() {
    if (!core_) return 0;
    int cycles = core_->MainStep();
    core_->DrawRandom();
    DecodeOutputs();
    return cycles;
}

void MachineDriver::DecodeOutputs() {
    // Port 2 selects one digit at a time and port 3 carries its segments, with bit 7 used for a
    // lamp on most digits. Digits that are not selected keep their last value.
    uint8_t select = core_->OutPort(2);
    uint8_t seg = core_->OutPort(3);
    switch (select) {
        case 0x01:
        case 0x02:
        case 0x04:
        case 0x08: {
            int d = select == 1 ? 0 : select == 2 ? 1 : select == 4 ? 2 : 3;
            digits_[d] = seg & 0x7F;
            lamps_[d] = seg & 0x80;
            break;
        }
        case 0x10:
            digits_[4] = seg & 0x7F;
            break;
        case 0x20:
            digits_[5] = seg & 0x7F;
            break;
        case 0x40:
            digits_[6] = seg & 0x7F;
            lamps_[4] = seg & 0x80;
            break;
        case 0x80:
            digits_[7] = seg & 0x7F;
            lamps_[5] = seg & 0x80;
            break;
        default:
            break;
    }
    uint8_t p0 = core_->OutPort(0);
    // Combines two bits into a level from 0 to 3: with p0 = 0x09, bits 0 and 3 give lamps_[6] = 3.
    for (int k = 0; k < 3; ++k) lamps_[6 + k] = uint8_t(((p0 >> k) & 1) + 2 * ((p0 >> (k + 3)) & 1));
    uint8_t p1 = core_->OutPort(1);
    for (int k = 0; k < 4; ++k) lamps_[9 + k] = (p1 >> k) & 1 ? 0xFF : 0;
    const int patterns[3] = {core_->OutPort(6) & 0x0F, (core_->OutPort(5) >> 4) & 0x0F, core_->OutPort(5) & 0x0F};
    for (int r = 0; r < kReelCount; ++r) {
        MoveReel(r, patterns[r]);
        // Set while the reel stands at step 0. It must follow MoveReel so that the core sees the
        // new position.
        core_->SetInBit(2, 6 - r, reels_[r].stepPosition == 0 ? 1 : 0);
    }
}

void MachineDriver::MoveReel(int reel, int pattern) {
    // Maps the half-step coil patterns 9, 1, 3, 2, 6, 4, 12, 8 to phases 0 to 7; other patterns
    // give -1 and leave the reel alone.
    static const int kPhaseOf[16] = {-1, 1, 3, 2, 5, -1, 4, -1, 7, 0, -1, -1, 6, -1, -1, -1};
    int phase = kPhaseOf[pattern & 0x0F];
    if (phase < 0 || reel < 0 || reel >= kReelCount) return;
    MachineReel& r = reels_[reel];
    if (phase == (r.lastPhase + 1) % 8)
        r.stepPosition = (r.stepPosition + 1) % r.stepsPerTurn;
    else if (phase == (r.lastPhase + 7) % 8)
        r.stepPosition = (r.stepPosition + r.stepsPerTurn - 1) % r.stepsPerTurn;
    // Stored even after a jump of several phases, which moves nothing, so the next step is
    // measured from the new phase. From phase 7, pattern 9 gives phase 0 and counts as one step
    // forward.
    r.lastPhase = phase;
}

int MachineDriver::Run(int count) {
    if (!core_ || !display_) return 0;
    // Games run here without display updates, apart from the one below for play mode 4, so the
    // next Update has to show the stacked scenes again.
    firstUpdate_ = true;
    for (int i = 0; i < count; ++i)
        if (!core_->FastGame()) break;
    if (core_->Regs().playMode == 4) display_->Update(1.0f / 60.0f);
    return 1;
}

int MachineDriver::SaveState(uint8_t* record, int size) const {
    // Record layout: the tag at 0, the core from 4 and the display from 20. LoadState relies on
    // the same offsets.
    if (!record || size < kStateSize || !core_ || !display_) return 0;
    WriteU32LE(record, kStateTag);
    core_->SaveCore(record + 4);
    display_->SaveState(record + 20);
    return kStateSize;
}

int MachineDriver::LoadState(const uint8_t* record, int size) {
    if (!record || size < kStateSize || !core_ || !display_) return 0;
    if (ReadU32LE(record) != kStateTag) return 0;
    core_->LoadCore(record + 4);
    display_->LoadState(record + 20);
    // Runs the core on until it has passed step 0x41E, with the same limit as in Reset.
    for (int guard = 0; guard < 100000 && core_->Regs().step <= 0x41E; ++guard) {
        core_->MainStep();
        core_->DrawRandom();
    }
    return 1;
}

void MachineDriver::ShowStackedScenes() {
    if (display_) display_->ShowStackedScenesAgain();
}

void MachineDriver::ReelLightScene() {
    if (display_) display_->ReelLightScene();
}

void MachineDriver::SendCommand(int first, int second) {
    if (!display_) return;
    display_->ReceivePair(uint8_t(first), uint8_t(second));
}

void MachineDriver::SetParam(int id, int value) {
    if (id == 0) {
        if (core_) core_->WriteVar(0x7E00, value);
    } else if (display_) {
        display_->SetParam(value & 0xFF);
    }
}

int MachineDriver::GetInfo(int index) const {
    if (!core_) return 0;
    const MachineCore& c = *core_;
    // Decodes packed decimal: 0x25 gives 2 * 10 + 5 = 25.
    auto dec = [](int v) { return (v >> 4) * 10 + (v & 0x0F); };
    // Without this bit, indexes 3 and 4 report 0xFF instead of the stored bytes.
    bool digit2 = c.B(0x7E0C) & 0x04;
    switch (index) {
        case 0:
            return c.B(0x7E00);
        case 1:
            return dec(c.B(0x7E0E));
        case 2:
            return dec(c.B(0x7E0F));
        case 3:
            return digit2 ? c.B(0x7E10) : 0xFF;
        case 4:
            return digit2 ? c.B(0x7E11) : 0xFF;
        case 5:
            return c.B(0x7E19);
        case 6:
            return c.B(0x7E1A);
        case 7:
            return c.B(0x7E1B);
        case 8:
            return c.B(0x7E31);
        case 9:
            return c.W(0x7E41);
        case 10:
            return c.B(0x7E53);
        case 11:
            return c.B(0x7E5B);
        case 12:
            return c.B(0x7E63);
        case 13:
            return c.B(0x7E6C);
        case 14:
            return c.B(0x7E6E);
        case 15:
            return c.B(0x7E7B);
        case 16:
            return c.B(0x7E7E);
        case 17:
            return c.B(0x7E97);
        case 18:
            return c.B(0x7E98);
        case 19:
            return dec(c.B(0x7E99));
        case 20:
            return c.B(0x7E9A);
        case 21:
            return c.B(0x7E9D);
        case 22:
            return c.W(0x7E9E);
        case 23:
            return c.B(0x7E0D);
        case 24:
            return c.B(0x7E7F);
        default:
            return index >= 25 && display_ ? display_->GetVar(index) : 0;
    }
}

void MachineDriver::OnGameReady() {
    for (MachineReel& r : reels_) {
        r.stopPosition = -1;
        r.stopExtra = -1;
    }
    // Cleared for the new game, because OnGameEnd reports resultC.
    if (core_) core_->Regs().resultC = 0;
    MachineDriverBase::OnGameReady();
}

void MachineDriver::OnReelStopped(int reel, int position, int extra) {
    MachineDriverBase::OnReelStopped(reel, position, extra);
}

// The third argument is ignored; the base gets the core's resultC in its place, or 0 without a
// core.
void MachineDriver::OnGameEnd(int a, int b, int /*c*/) {
    MachineDriverBase::OnGameEnd(a, b, core_ ? core_->Regs().resultC : 0);
}
