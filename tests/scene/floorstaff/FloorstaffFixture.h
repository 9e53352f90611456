// A floor-staff game on the stand-in without its scene: the record with its
// 72 live layouts, stepped a frame at a time as the scene steps it.
#pragma once
#include <cstring>
#include <memory>

#include "host/GameData.h"
#include "host/Layout.h"
#include "host/PlayRecords.h"
#include "hostcore/control/GameDataControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/StandIn.h"
#include "scene/common/gallery/gs_util.h"
#include "scene/common/minigame/UtilMisc.h"
#include "scene/floorstaff/ck_game.h"
#include "scene/floorstaff/ck_layer.h"

namespace ckpad {
constexpr uint32_t kUp = 0x10, kDown = 0x40, kStart = 0x8, kSelect = 0x1;
constexpr uint32_t kCircle = 0x2000, kCross = 0x4000, kTriangle = 0x1000, kSquare = 0x8000, kL = 0x100, kR = 0x200;
}  // namespace ckpad

class FloorstaffFixture {
public:
    FloorstaffFixture() : game_(new FloorstaffGame) {
        StandIn::Reset();
        GameDataControl::StartNewGame();
        gs_Util_Reset();
        ck_InstallSoundTables();
        for (LayoutSlot& s : slots_) s.cse.reset(new CSE());
        FloorstaffGame_Init(game_.get(), slots_, CK_LAYOUT_SLOTS);
    }
    ~FloorstaffFixture() {
        gs_Util_Reset();
        StandIn::Reset();
    }
    FloorstaffGame* G() { return game_.get(); }
    const CseRef& Layout(int slot) { return slots_[slot].cse; }
    bool PartShown(int slot, int part) { return Layout(slot)->GetNodeById(part)->IsVisible(); }
    // One frame with `held` down, the layouts advanced as the scene does.
    void Frame(uint32_t held = 0, int stickX = 0, int stickY = 0) {
        PadControl::SetHeld(held, stickX, stickY);
        FloorstaffGame_Update(game_.get());
        for (LayoutSlot& s : slots_) Util_CseUpdate(s.cse);
    }
    void Press(uint32_t button) {
        Frame(button);
        Frame();
    }
    template <typename Done>
    bool RunUntil(Done done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) Frame();
        return done();
    }
    int State() const { return game_->scene.cur[0]; }
    int Step() const { return game_->scene.cur[1]; }
    // Puts the game in `state` at `step` now (as if it had been requested).
    void Enter(int state, int step = 0) {
        game_->scene.cur[0] = game_->scene.req[0] = state;
        game_->scene.cur[1] = game_->scene.req[1] = step;
        game_->scene.cur[2] = game_->scene.req[2] = 0;
    }
    // A round of orders (dish ids, 0 ends an order), ready to serve.
    void SetOrders(std::initializer_list<std::initializer_list<int>> orders) {
        FloorstaffGame_ClearOrders(game_.get());
        for (const auto& o : orders) {
            int k = 0;
            for (int d : o) game_->dishes[game_->orderCount][k++] = d;
            game_->dishCount[game_->orderCount] = k;
            game_->pictures[game_->orderCount] = CK_PIC_ORDER0;
            ++game_->orderCount;
        }
        game_->serving = 0;
        game_->servedDishes = 0;
        std::memset(game_->served, 0, sizeof game_->served);
        game_->miss = 0;
    }
    // The serve's press loop (top state 34, step 8) with the time bar running.
    void EnterServe() {
        Enter(34, 8);
        game_->bar.running = 1;
        game_->bar.position = 0;
    }
    static int32_t Record(size_t off) { return MiniGameRecordsPtr->S32(off); }
    static void SetRecord(size_t off, int32_t v) { MiniGameRecordsPtr->SetS32(off, v); }

private:
    std::unique_ptr<FloorstaffGame> game_;
    LayoutSlot slots_[CK_LAYOUT_SLOTS];
};
