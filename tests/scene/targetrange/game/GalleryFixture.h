// A shooting game on the stand-in without its scene: the state block with
// sixteen live layouts and the background slots, as the scene hands them over.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "host/Layout.h"
#include "host/NameHash.h"
#include "hostcore/control/GameDataControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "hostcore/tools/stagetool/StageWriter.h"
#include "scene/targetrange/game/gs_game.h"

// The archive's entries a game loads: the base textures, the sixteen
// layouts, the sound data, the stage textures and the stage scripts (from
// stagetool text; a null text leaves that stage out of DATA_BIN).
inline void AddGalleryResources(const char* stage1, const char* stage2 = "", const char* stage3 = "") {
    auto add = [](const char* name, const std::vector<uint8_t>& bytes) {
        ResourceControl::Add(HashName(name), bytes.data(), uint32_t(bytes.size()));
    };
    const std::vector<uint8_t> texture(16, 1);
    add("DATA_TEXTURE", PackWriter::Build({{HashName("gs_num.gim"), texture}}));
    std::vector<PackWriter::Entry> cse;
    for (const char* n : {"gs_title.cse", "gs_wait.cse", "gs_anibg_st1_start.cse"})
        cse.push_back(PackWriter::Entry{HashName(n), std::vector<uint8_t>(8, 2)});
    add("DATA_CSE", PackWriter::Build(cse));
    std::vector<PackWriter::Entry> sound;
    for (const char* n : {"game12.sgd", "gs_bgm_OP.sgd", "gs_bgm_battle.sgd", "gs_amb.sgd"})
        sound.push_back(PackWriter::Entry{HashName(n), std::vector<uint8_t>(24, 3)});
    add("DATA_SOUND", PackWriter::Build(sound));
    for (const char* n : {"DATA_ST1", "DATA_ST2", "DATA_ST3", "DATA_BG000"})
        add(n, PackWriter::Build({{HashName("gs_stage.gim"), texture}}));
    std::vector<PackWriter::Entry> bin;
    const char* const texts[3] = {stage1, stage2, stage3};
    const char* const names[3] = {"stage1.bin", "stage2.bin", "stage3.bin"};
    for (int i = 0; i < 3; ++i) {
        if (!texts[i]) continue;
        PackWriter::Entry e{HashName(names[i]), {}};
        std::string error;
        StageWriter::FromText(texts[i], &e.data, &error);
        bin.push_back(e);
    }
    add("DATA_BIN", PackWriter::Build(bin));
}

class GalleryGameFixture {
public:
    GalleryGameFixture() : game_(new GS_TARGETRANGE_DATA) {
        StandIn::Reset();
        GameDataControl::StartNewGame();
        gs_Util_Reset();
        gs_Util_InstallSoundTables();
        for (int i = 0; i < GS_CSE_LAYOUTS; ++i) slots_[i].cse.reset(new CSE());
        gs_TargetrangeGame_Init(game_.get());
        gs_TargetrangeGame_SetLayouts(game_.get(), slots_);
        gs_TargetrangeGame_SetBgLayouts(game_.get(), bg_);
    }
    ~GalleryGameFixture() {
        gs_TargetrangeGame_Release(game_.get());
        gs_Util_Reset();
        StandIn::Reset();
    }
    GS_TARGETRANGE_DATA* Game() { return game_.get(); }
    const CseRef& Layout(int slot) { return slots_[slot].cse; }
    bool PartShown(int slot, int part) { return Layout(slot)->GetNodeById(part)->IsVisible(); }
    // One manager frame with `held` down.
    void Frame(uint32_t held = 0) {
        PadControl::SetHeld(held);
        ResourceControl::FrameUpdate();  // a load started last frame is done
        gs_TargetrangeGame_Update(game_.get());
    }
    int TopState() const { return game_->scene.cur[0]; }
    int StepOf() const { return game_->scene.cur[1]; }
    int SubStep() const { return game_->scene.cur[2]; }
    // Frames until `done` holds (at most `limit`); false when it never did.
    template <typename Done>
    bool RunUntil(Done done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) Frame();
        return done();
    }
    // A press in one frame, released in the next.
    void Press(uint32_t button) {
        Frame(button);
        Frame();
    }

private:
    std::unique_ptr<GS_TARGETRANGE_DATA> game_;
    GsCseSlot slots_[GS_CSE_SLOTS];
    GsCseSlot bg_[GS_BG_SLOTS];
};
