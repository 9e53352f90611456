// Per-source-file static initialisers of an overlay image.
//
// Every source file of an overlay starts with exactly one of
//     OVERLAY_STATIC_INIT_PLAIN()       the file's constants only
//     OVERLAY_STATIC_INIT_SOUND()       the constants and the file's sound-bank table
// (or the _EX forms, which call one more function of the file after them).
// The macro gives the file its own `g_fileConstants` (and `g_soundBanks`) and
// puts its initialiser into the image's initialiser table, in link order.
// hostcore runs the table before it constructs the scene.
#pragma once
#include "host/Types.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"
#include "scene/common/SoundBankTable.h"

struct FileConstants {
    float twoPi;    // bits 0x40C90FDB
    float inv1023;  // bits 0x3A802008
    Vector3 zero;
    Vector3 one;
};
void SetFileConstants(FileConstants* c);

// In a unity batch (cmake/Project.cmake) several source files share one
// translation unit; the batch defines HS_UNIT_ID, a name made from the file's
// path, before each file, and the per-file names below carry it. Made from
// the path, not a counter: the batches read the same in every clone and the
// compiler cache hits.
#define HS_UNIT_NAME(name) HS_UNIT_NAME_(name, HS_UNIT_ID)
#define HS_UNIT_NAME_(name, id) HS_UNIT_NAME_CAT(name, id)
#define HS_UNIT_NAME_CAT(name, id) name##_##id
#ifdef HS_UNIT_ID
#define g_fileConstants HS_UNIT_NAME(g_fileConstants)
#define g_soundBanks HS_UNIT_NAME(g_soundBanks)
#define FileStaticInit HS_UNIT_NAME(FileStaticInit)
#define g_staticInitEntry HS_UNIT_NAME(g_staticInitEntry)
#endif

#define HS_REGISTER_STATIC_INIT(fn) \
    __attribute__((used, section(HS_SINIT_SECTION))) StaticInitFn const g_staticInitEntry = fn;

#define OVERLAY_STATIC_INIT_PLAIN_EX(extra) \
    namespace {                             \
    FileConstants g_fileConstants;          \
    void FileStaticInit() {                 \
        SetFileConstants(&g_fileConstants); \
        extra();                            \
    }                                       \
    HS_REGISTER_STATIC_INIT(FileStaticInit) \
    }

#define OVERLAY_STATIC_INIT_SOUND_EX(extra) \
    namespace {                             \
    FileConstants g_fileConstants;          \
    SoundBankTable g_soundBanks;            \
    void FileStaticInit() {                 \
        SetFileConstants(&g_fileConstants); \
        FillSoundBankTable(&g_soundBanks);  \
        extra();                            \
    }                                       \
    HS_REGISTER_STATIC_INIT(FileStaticInit) \
    }

inline void NoExtraStaticInit() {}
#define OVERLAY_STATIC_INIT_PLAIN() OVERLAY_STATIC_INIT_PLAIN_EX(NoExtraStaticInit)
#define OVERLAY_STATIC_INIT_SOUND() OVERLAY_STATIC_INIT_SOUND_EX(NoExtraStaticInit)

// The initialisers of the image (or test program) this code is linked into,
// in link order.
const StaticInitFn* StaticInitTableBegin();
const StaticInitFn* StaticInitTableEnd();
// Run them all (unit tests; hostcore's loader runs an image's table itself).
void RunStaticInitialisers();
