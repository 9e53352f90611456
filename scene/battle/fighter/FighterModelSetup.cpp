/*
 * Stateless helpers that turn a fighter code, style ids and a scale into the values a figure
 * description needs. FillStyleParts has to run before BuildMotionSetNames, which prints the ids as
 * they stand, including a remaining -1. A false from BuildModelNames tells the caller to assemble
 * an edit figure instead.
 */
#include "scene/battle/fighter/FighterModelSetup.h"

#include <cmath>
#include <cstdio>

#include "common/bytes/Bytes.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// The order is fixed by the index split used below: entries 0 to 4 take style parts, 5 and 6 the
// vanish sets.
const char* const kMotionSetFormats[FighterModelSetup::kMotionSets] = {
    "base_%05d", "punch_%05d", "kick_%05d", "grapple_%05d", "heat_%05d", "vanish_p_%03d", "vanish_k_%03d",
};
}  // namespace

bool FighterModelSetup::IsEditCharacter(int code) {
    const int model = ModelNumber(code);
    return model < 1 || model > kLastModel;
}

bool FighterModelSetup::BuildModelNames(int code, char* model, char* texture, size_t size) {
    // With no room even for a terminator the buffers are not touched.
    if (size == 0) return false;
    model[0] = texture[0] = '\0';
    if (IsEditCharacter(code)) return false;
    const int number = ModelNumber(code);
    // Code 1203 is model 12, variant 3, and gives QZIM012_03_MDL; code 30501 gives QZIM305_MDL,
    // its variant dropped.
    if (number < 300) {
        std::snprintf(model, size, "QZIM%03d_%02d_MDL", number, Variant(code));
        std::snprintf(texture, size, "QZIM%03d_%02d_TEX", number, Variant(code));
    } else {
        std::snprintf(model, size, "QZIM%03d_MDL", number);
        std::snprintf(texture, size, "QZIM%03d_TEX", number);
    }
    return true;
}

void FighterModelSetup::BuildMotionSetNames(const int32_t styleParts[kStyleParts], const int32_t vanish[kVanishSets],
                                            char names[kMotionSets][kNameSize]) {
    for (int i = 0; i < kMotionSets; ++i) {
        const int32_t id = i < kStyleParts ? styleParts[i] : vanish[i - kStyleParts];
        std::snprintf(names[i], kNameSize, kMotionSetFormats[i], int(id));
    }
}

bool FighterModelSetup::FillStyleParts(int32_t styleParts[kStyleParts], int32_t vanish[kVanishSets],
                                       const uint8_t* entry, uint32_t size) {
    // The seven 16-bit ids end at byte 30, so a shorter entry is refused before any read.
    if (!entry || size < kStyleEntryIds + 2 * kMotionSets) return false;
    for (int i = 0; i < kMotionSets; ++i) {
        int32_t& slot = i < kStyleParts ? styleParts[i] : vanish[i - kStyleParts];
        if (slot == -1) slot = ReadU16LE(entry + kStyleEntryIds + 2 * i);
    }
    return true;
}

void FighterModelSetup::EditBodyScales(float s, Vector3* whole, Vector3* upper, Vector3* lower) {
    // A scale of 1.2 gives upper 1.2 and lower 1; a scale of 0.9 gives upper 1 and lower 0.9.
    const float up = s > 1.0f ? s : 1.0f;
    const float low = s < 1.0f ? s : 1.0f;
    *whole = Vector3{s, s, s};
    *upper = Vector3{up, up, up};
    *lower = Vector3{low, low, low};
}

float FighterModelSetup::ModelFrame(float motionFrame, bool wholeFrames, bool timeScaleActive) {
    // Motion frame 7 is model frame 3.5, shown as 3 when whole frames apply.
    const float frame = motionFrame * 0.5f;
    return wholeFrames && !timeScaleActive ? std::trunc(frame) : frame;
}
