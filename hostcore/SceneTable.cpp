// hostcore's scene table: scene id -> overlay and scene class. hostcore calls
// the constructors by name; nothing inside an overlay refers to them.
#include <cstddef>

#include "hostcore/control/OverlayControl.h"

namespace {
enum OverlayId : uint32_t {
    kArbeit = 1,
    kHideout = 2,
    kBattle = 3,
    kBook = 4,
    kNightclub = 5,
    kFloorstaff = 6,
    kCasino = 7,
    kParlormenus = 8,
    kCity = 9,
    kDojo = 10,
    kEdit = 11,
    kCredits = 12,
    kDossier = 13,
    kVectorplay = 14,
    kTargetrange = 15,
    kTilehall = 16,
    kMovie = 17,
    kCatlounge = 18,
    kNet = 19,
    kPassageway = 20,
    kPrologue = 21,
    kRanking = 22,
    kStorage = 23,
    kSlot = 24,
    kTitle = 25,
    kTestAlpha = 90,
    kTestBeta = 91,
    kTestGamma = 92,
};

struct OverlayNameEntry {
    uint32_t id;
    const char* name;
    bool hasPack = false;  // ships res/<name>.pack, without which its scenes cannot run
    // Its image is on every disc: a missing one is a fault of the disc. The
    // image of another overlay may not be built yet; a request for its scene
    // then ends the run.
    bool onEveryDisc = false;
};

const OverlayNameEntry kOverlayNames[] = {
    {kArbeit, "arbeit", true},
    {kHideout, "hideout"},
    {kBattle, "battle", true, true},
    {kBook, "book", true},
    {kNightclub, "nightclub", true},
    {kFloorstaff, "floorstaff", true},
    {kCasino, "casino"},
    {kParlormenus, "parlormenus"},
    {kCity, "city"},
    {kDojo, "dojo", true},
    {kEdit, "edit", true},
    {kCredits, "credits", true},
    {kDossier, "dossier", true},
    {kVectorplay, "vectorplay", true},
    {kTargetrange, "targetrange", true},
    {kTilehall, "tilehall", true},
    {kMovie, "movie", true},
    {kCatlounge, "catlounge", true},
    {kNet, "net"},
    {kPassageway, "passageway", true},
    {kPrologue, "prologue", true},
    {kRanking, "ranking", true},
    {kStorage, "storage"},
    {kSlot, "slot", true},
    {kTitle, "title", true, true},
    {kTestAlpha, "testalpha", true, true},
    {kTestBeta, "testbeta", false, true},
    {kTestGamma, "testgamma", false, true},
};

const SceneTableEntry kScenes[] = {
    {0, kTitle, "SceneTitle"},
    {1, kCity, "SceneCity"},
    {2, kBattle, "SceneBattle"},
    {3, kNightclub, "SceneNightclub"},
    // Ours: the title's movie menu and the last passage ask for scene 4 with
    // the movie number, and the table had no scene for it; it plays as 200.
    {4, kMovie, "SceneMovie"},
    {7, kHideout, "SceneHideout"},
    {8, kDojo, "SceneDojo"},
    {9, kPrologue, "ScenePrologue"},
    // The gambling-den counter's request; the scene reads the vector game
    // record, which the runner fills from the request.
    {10, kVectorplay, "SceneVectorplay"},
    {13, kEdit, "SceneEdit"},
    {15, kPassageway, "ScenePassageway"},
    // Job games.
    {100, kArbeit, "ScenePoleDance"},
    {101, kArbeit, "SceneRamen"},
    {102, kArbeit, "SceneGelato"},
    {103, kArbeit, "SceneBurger"},
    {104, kArbeit, "SceneKaraoke"},
    {105, kArbeit, "SceneMassage"},
    {106, kArbeit, "ScenePoleDanceViewer"},
    {107, kArbeit, "SceneStelbo"},
    // Card tables.
    {110, kCasino, "SceneBlackjack"},
    {111, kCasino, "SceneBaccarat"},
    {112, kCasino, "SceneSpeed"},
    {113, kCasino, "SceneFreecell"},
    {114, kCasino, "ScenePoker"},
    // Roulette and the parlour counters.
    {115, kParlormenus, "SceneRoulette"},
    {119, kParlormenus, "SceneCasinomenu"},
    {121, kParlormenus, "ScenePachinkomenu"},
    {122, kParlormenus, "SceneTobamenu"},
    {136, kParlormenus, "SceneMahjongmenu"},
    // Mahjong parlour.
    {130, kTilehall, "SceneTilehall"},
    {131, kTilehall, "SceneMahjongRule"},
    {134, kTilehall, "SceneMahjongRank"},
    {135, kTilehall, "SceneMahjongRecord"},
    {138, kTilehall, "SceneMahjongNetMenu"},
    // The parlour's front menu (ours: no scene of the parlour requests it).
    {132, kTilehall, "SceneMahjongMenu"},
    // Shooting gallery (the id is ours: the scene table had none for it).
    {140, kTargetrange, "SceneTargetrange"},
    // Club floor-staff game (ours, likewise); argument 1 selects the raised variant.
    {141, kFloorstaff, "SceneFloorstaff"},
    // The slot hand-over (the id the town's talk task prepares a visit for),
    // and ours: save/load, ranking board, enemy information, credits.
    {150, kSlot, "SceneSlot"},
    {151, kStorage, "SceneStorage"},
    {152, kRanking, "SceneRanking"},
    {153, kDossier, "SceneDossier"},
    {154, kCredits, "SceneCredits"},
    {200, kMovie, "SceneMovie"},
    {210, kBook, "SceneHitmanBook"},
    {211, kBook, "SceneProfileBook"},
    // Ours: the cat cafe (the scene table had no id for it).
    {220, kCatlounge, "SceneCatlounge"},
    {1010, kNet, "SceneNetMode"},
    // Test overlays (built with the tests only).
    {9000, kTestAlpha, "SceneTestAlpha"},
    {9001, kTestBeta, "SceneTestBeta"},
    {9002, kTestGamma, "SceneTestGamma"},
};
}  // namespace

const SceneTableEntry* FindSceneEntry(int32_t sceneId) {
    for (const SceneTableEntry& e : kScenes)
        if (e.sceneId == sceneId) return &e;
    return nullptr;
}

const char* OverlayName(uint32_t overlayId) {
    for (const OverlayNameEntry& e : kOverlayNames)
        if (e.id == overlayId) return e.name;
    return nullptr;
}

bool OverlayHasPack(uint32_t overlayId) {
    for (const OverlayNameEntry& e : kOverlayNames)
        if (e.id == overlayId) return e.hasPack;
    return false;
}

bool OverlayOnEveryDisc(uint32_t overlayId) {
    for (const OverlayNameEntry& e : kOverlayNames)
        if (e.id == overlayId) return e.onEveryDisc;
    return false;
}
