/*
 * Holds the bank and ambience names that overlays share and turns the bank names into hash keys.
 * FillSoundBankTable runs from static initialisers, so the name arrays have to be ready before any
 * of those; as constant pointers to literals, they are.
 */
#include "scene/common/SoundBankTable.h"

#include "host/NameHash.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

const char* const kSoundBankNames[kSoundBankCount] = {
    "sound/se_common.sgd",
    "sound/se_city.sgd",
    "sound/se_battle.sgd",
    "sound/se_nightclub.sgd",
    "sound/se_title.sgd",
    "sound/se_ming_mahjong",  // stored without its extension
    "sound/voice_ming_mahjong_all.sgd",
    "sound/voice_cab_renkaru.sgd",
    "VOICE_CAB_MAINCAST_SLOT",
    "VOICE_CAB_HELPCAST_SLOT",
    "sound/voice_edit_mj_btl_all.sgd",
    "sound/se_ming_burger.sgd",
    "sound/voice_ming_burger.sgd",
    "sound/se_ming_casino.sgd",
    "sound/se_ming_ice.sgd",
    "sound/voice_ming_ice.sgd",
    "sound/se_ming_ramen.sgd",
    "sound/voice_ming_ramen.sgd",
    "sound/se_ming_poledance.sgd",
    "sound/voice_ming_poledance.sgd",
    "sound/se_ming_karaoke.sgd",
    "sound/voice_ming_karaoke.sgd",
    "sound/se_ming_massage.sgd",
    "sound/voice_ming_massage.sgd",
    "sound/se_ming_stelbo.sgd",
    "sound/voice_ming_stelbo.sgd",
    "sound/game11.sgd",
    "sound/game12.sgd",
};

// The position is the ambience index, so the order must stay; indices 0 to 2 share one path.
const char* const kAmbiencePaths[kAmbienceCount] = {
    "sound/amb_vesmor_yoru_LR.sgd", "sound/amb_vesmor_yoru_LR.sgd", "sound/amb_vesmor_yoru_LR.sgd",
    "sound/amb_caba_jewel01.sgd",   "sound/amb_caba_jewel02.sgd",   "sound/amb_caba_jewel03.sgd",
    "sound/amb_caba_shine01.sgd",   "sound/amb_caba_shine02.sgd",   "sound/amb_caba_shine03.sgd",
    "sound/amb_ramen_LR.sgd",       "sound/amb_ice_LR.sgd",         "sound/amb_burger_LR.sgd",
    "sound/amb_casino_LR.sgd",      "sound/amb_pachinko_LR.sgd",    "sound/amb_toba.sgd",
    "sound/amb_mahjong.sgd",
};

void FillSoundBankTable(SoundBankTable* table) {
    // A key has the index of its name, and SoundBank values such as kBankMahjong = 5 rely on that
    // order. The two SLOT names are hashed just like the paths.
    for (int i = 0; i < kSoundBankCount; ++i) table->bankKeys[i] = HashName(kSoundBankNames[i]);
    table->voiceCityKey = HashName("sound/voice_city_all.sgd");
    // Only the pointer is stored, so the table must not be used after this image is unloaded.
    for (int i = 0; i < kAmbienceCount; ++i) table->ambience[i] = kAmbiencePaths[i];
}
