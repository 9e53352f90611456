// What a fighter's model is built from, worked out without the fighter: the
// model and texture names of a fighter code, the seven motion-set names of
// its style, the style parts a style table entry fills in, the body scales of
// an edit figure and the model frame shown for a motion frame.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/Types.h"

class FighterModelSetup {
public:
    static constexpr int kMotionSets = 7;
    static constexpr size_t kNameSize = 32;  // a motion-set name field
    static constexpr int kStyleParts = 5;
    static constexpr int kVanishSets = 2;
    // The style table entry's ids start at this byte.
    static constexpr uint32_t kStyleEntryIds = 16;

    // The last model number with a model of its own.
    static constexpr int kLastModel = 399;

    static int ModelNumber(int code) { return code / 100; }
    static int Variant(int code) { return code % 100; }
    // Model numbers below 1 and from 400 up are edit characters: figures
    // assembled from an edit block, with no model name.
    static bool IsEditCharacter(int code);
    // "QZIM%03d_%02d_MDL" / "_TEX" for models 1..299 (model, variant),
    // "QZIM%03d_MDL" / "_TEX" for 300..399; false (names empty) for an edit
    // character.
    static bool BuildModelNames(int code, char* model, char* texture, size_t size);
    // The base, punch, kick, grapple and heat sets of the style parts, then
    // the two vanish sets.
    static void BuildMotionSetNames(const int32_t styleParts[kStyleParts], const int32_t vanish[kVanishSets],
                                    char names[kMotionSets][kNameSize]);
    // Every style part and vanish set that is -1 takes the id of the style
    // table entry (`size` bytes); set ones stay. False, and nothing filled,
    // when the entry is missing or too short for its ids.
    static bool FillStyleParts(int32_t styleParts[kStyleParts], int32_t vanish[kVanishSets], const uint8_t* entry,
                               uint32_t size);
    // An edit figure of scale `s`: whole s, upper body max(s, 1), lower body
    // min(s, 1) in every component (standard-size nodes stay standard).
    static void EditBodyScales(float s, Vector3* whole, Vector3* upper, Vector3* lower);
    // The model's frame for a motion frame in ticks: model frames run at 30
    // a second; whole frames drop the fraction unless a time-scale effect runs.
    static float ModelFrame(float motionFrame, bool wholeFrames, bool timeScaleActive);
};
