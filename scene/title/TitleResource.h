// What the title states draw with: the nine layouts of the title screens
// (TitleResource) and the motion library of the title character (TitleMotion).
// The scene loads both before the first state and destroys them after the last.
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "host/Layout.h"
#include "host/Motion.h"
#include "scene/common/SceneSingleton.h"

enum TitleLayout {
    kTitleLayoutLogo,        // "70_00_logo"
    kTitleLayoutEventMovie,  // "04_02_eventmovie"
    kTitleLayoutTitle,       // "02_00_title_FIX"
    kTitleLayoutMenu,        // "04_00_mainmenu"
    kTitleLayoutMenuBack,    // "04_01_mainmenu"
    kTitleLayoutKumite,      // "04_03_kumite"
    kTitleLayoutNetBack,     // "60_00_bg"
    kTitleLayoutLobby,       // "60_02_lobby"
    kTitleLayoutRoom,        // "60_03_room"
    kTitleLayoutCount
};

class TitleResource : public SceneSingleton<TitleResource> {
public:
    static TitleResource* Get() { return Instance(); }
    static void Destroy() { DestroyInstance(); }
    // The pack entry name of each layout, in load order.
    static const char* const kLayoutNames[kTitleLayoutCount];

    void Load();
    void Unload();
    // A state copies the reference of the layout it draws.
    const CseRef& Layout(TitleLayout which) const { return layouts[which]; }

    void* cseData;     // unpacked "CSE_DAT", main heap
    void* cseTexture;  // unpacked "CSE_TEX", second heap
    TextureManagerRef textures;
    CseRef layouts[kTitleLayoutCount];

private:
    friend struct ::SceneMemoryAccess;
    TitleResource();
    ~TitleResource();
};

class TitleMotion : public SceneSingleton<TitleMotion> {
public:
    static TitleMotion* Get() { return Instance(); }
    static void Destroy() { DestroyInstance(); }
    void Load();
    void Clear() { library.Clear(); }
    MotionLibrary* GetLibrary() { return &library; }

    MotionLibrary library;

private:
    friend struct ::SceneMemoryAccess;
    TitleMotion() = default;
    ~TitleMotion() = default;
};

// Keys of the layout animations the title plays by name.
uint32_t TitleAnimKey(const char* name);
