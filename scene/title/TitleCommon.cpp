/*
 * Passes a menu cue's key on to the shared SE player.
 */
#include "scene/title/TitleCommon.h"

#include "host/Sound.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

void PlayTitleCue(uint32_t key) { GetSePlayer()->PlayByKey(key); }
