// What an overlay module carries for hostcore's loader: its global objects
// with destructors, the entry that reports its initialiser and destructor
// lists, and the exported scene constructors.
#pragma once
#include <new>
#include <utility>

#include "host/Memory.h"
#include "host/IScene.h"

struct SceneRequest;

// One entry of the image's static-initialiser table: the module lists them
// in "hs_sinit", in link order, and hostcore runs them before it constructs
// the scene.
typedef void (*StaticInitFn)();
#define HS_SINIT_SECTION "hs_sinit"

#define HS_GDTOR_SECTION "hs_gdtor"

// One global object with a destructor, as the module lists it in "hs_gdtor".
// The image's GlobalDestructorEntry names it by its index in that list.
struct GlobalObjectRecord {
    void* object;
    void (*destructor)(void* object, unsigned flags);
};

// The module's two lists, in link order.
struct OverlayModuleSections {
    const StaticInitFn* staticInitBegin;
    const StaticInitFn* staticInitEnd;
    const GlobalObjectRecord* destructorBegin;
    const GlobalObjectRecord* destructorEnd;
};

// Exported by every module (scene/common/OverlayModule.cpp); the loader looks
// it up by this name.
#define HS_OVERLAY_SECTIONS_SYMBOL "OverlayGetSections"
extern "C" void OverlayGetSections(OverlayModuleSections* out);

// Flags hostcore passes to a global object's destructor: destroy in place,
// never free (the object is not on the heap).
constexpr unsigned kGlobalDestroyFlags = 0;

// Storage of a global object that is built by its file's static initialiser
// rather than by the C++ start-up code, so nothing of it runs before hostcore
// runs the image's initialiser table.
template <typename T>
struct OverlayGlobalStorage {
    alignas(T) unsigned char bytes[sizeof(T)];

    template <typename... Args>
    T* Construct(Args&&... args) {
        return new (static_cast<void*>(bytes)) T(std::forward<Args>(args)...);
    }
    static void Destroy(void* object, unsigned flags) {
        static_cast<T*>(object)->~T();
        if (flags & 1) OperatorDelete(object);
    }
};

// OVERLAY_GLOBAL_OBJECT(Type, name) defines the global `name` of Type and its
// destructor record. The file's static initialiser constructs it:
//
//     OVERLAY_GLOBAL_OBJECT(ShopList, g_shopList)
//     static void ConstructGlobals() { OVERLAY_GLOBAL_CONSTRUCT(g_shopList, 12); }
//     OVERLAY_STATIC_INIT_PLAIN_EX(ConstructGlobals)
//
// and hostcore destroys it through the record when it unloads the image. The
// overlay's hs_add_overlay(... DESTRUCTORS n) counts these objects.
#define OVERLAY_GLOBAL_OBJECT(Type, name)                        \
    OverlayGlobalStorage<Type> name##_storage;                   \
    Type& name = *reinterpret_cast<Type*>(name##_storage.bytes); \
    __attribute__((used, section(HS_GDTOR_SECTION)))             \
    const GlobalObjectRecord name##_gdtor = {name##_storage.bytes, &OverlayGlobalStorage<Type>::Destroy};
#define OVERLAY_GLOBAL_CONSTRUCT(name, ...) name##_storage.Construct(__VA_ARGS__)

// Constructor names hostcore looks up: OverlayConstruct_<ClassName>.
#define HS_OVERLAY_CONSTRUCTOR_PREFIX "OverlayConstruct_"

// OVERLAY_SCENE_CONSTRUCTOR(SceneBattle) exports the entry hostcore calls to
// construct the scene (after the image's initialisers have run). Nothing in
// the overlay calls it. Returns null when the object heap is exhausted.
#define OVERLAY_SCENE_CONSTRUCTOR(ClassName)                                                         \
    extern "C" __attribute__((visibility("default"), used)) IScene* OverlayConstruct_##ClassName() { \
        void* memory = OperatorNew(sizeof(ClassName));                                               \
        return memory ? new (memory) ClassName() : nullptr;                                          \
    }

// Request setters hostcore looks up: OverlaySetRequest_<ClassName>.
#define HS_OVERLAY_REQUEST_PREFIX "OverlaySetRequest_"

// OVERLAY_SCENE_REQUEST(SceneFloorstaff) exports the entry through which
// hostcore hands a scene that reads its request the request that opened it,
// right after constructing it and before Initialize. ClassName provides
// SetSceneRequest(const SceneRequest*) (null: no request).
#define OVERLAY_SCENE_REQUEST(ClassName)                                                  \
    extern "C" __attribute__((visibility("default"), used)) void                          \
        OverlaySetRequest_##ClassName(IScene* scene, const SceneRequest* request) {       \
        static_cast<ClassName*>(scene)->SetSceneRequest(request);                         \
    }
