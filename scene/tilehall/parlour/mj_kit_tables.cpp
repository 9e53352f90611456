/*
 * Gathers the mahjong game's constant arrays and generated sound names into the two table views
 * the mini-game kit reads. Sprites, sheets and layout rows are only pointed at, while voice names
 * and system-sound keys are generated when the sound tables are first asked for. mj_UseKitTables
 * hands both views to the kit, and both live in function statics, so the pointers stay valid.
 */
#include "scene/tilehall/parlour/mj_kit_tables.h"

#include <cstdio>

#include "host/NameHash.h"

namespace {

const char* const kMusic[] = {"mj_bgm_menu.sgd", "mj_bgm_free_match.sgd", "mj_bgm_ranking_match.sgd"};

const char* const kEffects[] = {"mj_start",   "mj_end",      "mj_agari",    "mj_count",  "mj_csl01",
                                "mj_timer1",  "mj_timer2",   "mj_sai",      "mj_dora",   "mj_tsumo",
                                "mj_sp_tsumo", "mj_sute",    "mj_sp_sute",  "mj_touch",  "mj_reach",
                                "mj_tenpai",  "mj_agari2",   "mj_naki",     "mj_agari_fx", "mj_ryukyoku",
                                "mj_naki_ok", "mj_wareme"};

constexpr int kSpeakers = 11;
constexpr int kVoiceLines = 6;
const char* const kSpeaker[kSpeakers] = {"renkaru", "M20A", "M20B", "M30A", "M30B", "M40",
                                         "MSP",     "F20A", "F20B", "F40",  "FSP"};
constexpr int kSystemKeys = 29;

// The view points into this object's own arrays, so a copy would still refer to the original; it
// must stay where it was built.
struct Sound {
    char voiceText[kSpeakers * kVoiceLines][24];
    const char* voices[kSpeakers * kVoiceLines];
    uint32_t systemKeys[kSystemKeys];
    UtilSoundTables view;
    Sound() {
        for (int s = 0; s < kSpeakers; ++s)
            for (int l = 0; l < kVoiceLines; ++l) {
                char* t = voiceText[s * kVoiceLines + l];
                std::snprintf(t, sizeof voiceText[0], "mg_mj_%s_%03d", kSpeaker[s], l + 1);
                voices[s * kVoiceLines + l] = t;
            }
        // The common cues of the host's sound data, by their keys.
        for (int i = 0; i < kSystemKeys; ++i) {
            char name[24];
            std::snprintf(name, sizeof name, "se_sys_%02d", i);
            systemKeys[i] = HashName(name);
        }
        view = UtilSoundTables{kMusic, 3, kEffects, int(sizeof kEffects / sizeof kEffects[0]), voices,
                               kSpeakers * kVoiceLines, systemKeys, kSystemKeys};
    }
};

}  // namespace

const UtilTables* mj_KitTables() {
    static const UtilTables tables = {mj_KitSprites, kMjSpriteCount, mj_KitSheets,
                                      kMjSheetCount, mj_KitLayout,   kMjLayoutRows};
    return &tables;
}

const UtilSoundTables* mj_KitSoundTables() {
    static const Sound sound;
    return &sound.view;
}

void mj_UseKitTables() {
    Util_SetTables(mj_KitTables());
    Util_SetSoundTables(mj_KitSoundTables());
}
