// hostcore's scene table: scene id -> overlay and scene class. hostcore calls
// the constructors by name; nothing inside an overlay refers to them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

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

// The title's states a run can open at (the title overlay's own ids): another
// opens a title with no state, which shows nothing and never ends. The
// network set-up (1001) is left out: it hands over to the network mode the
// lobby (1000) chose, and opened first it has no choice to hand over.
const int32_t kTitleStates[] = {0, 1, 2, 5, 6, 7, 8, 9, 1000};

// The hideout's menus a request opens: 13 and 16 are the profile book's and
// the editor's, scenes of their own.
const int32_t kHideoutMenus[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 17, 18};

const SceneTableEntry kScenes[] = {
    {0, kTitle, "SceneTitle", "the title: logos, menus, new game and load",
     "STATE [A B]: the title state to open at (0 the logos, 1 the title, 2 the main menu, 5 the fight mode, 6 the "
     "movies, 7 the premium mode, 8 the options, 9 the extras, 1000 the network lobby) and its two values",
     false,
     {{0, 1000}},
     kTitleStates,
     std::size(kTitleStates)},
    {1, kCity, "SceneCity", "the town", "1: a network town's start (players at the start places)"},
    // A battle id is a table's row number: a negative one names no battle.
    {2, kBattle, "SceneBattle", "a street fight",
     "BATTLE: the battle to begin (0 or more; 0: the disc's start file config/start_info.xml)", false, {{0, INT32_MAX}}},
    {3, kNightclub, "SceneNightclub", "the hostess club", ""},
    // Ours: the title's movie menu and the last passage ask for scene 4 with
    // the movie number, and the table had no scene for it; it plays as 200.
    {4, kMovie, "SceneMovie", "a story movie (as 200)", "MOVIE: the movie number"},
    // Another first menu would open the top menu in its place.
    {7, kHideout, "SceneHideout", "the hideout's menus",
     "MENU FLAG: the first menu (0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 17 or 18: 13 and 16 are the "
     "books' and the editor's scenes); FLAG not 0 for the flagged menus",
     false,
     {{0, 18}},
     kHideoutMenus,
     std::size(kHideoutMenus)},
    // The dojo has menus 0 to 6; another would leave it open without one.
    {8, kDojo, "SceneDojo", "the dojo",
     "MENU A B: the menu to open at (0 to 6, 0 the dojo's first); a shop's A B: the technique of the practice fight "
     "just fought and the list's top row (-1 0: none)",
     false,
     {{0, 6}}},
    {9, kPrologue, "ScenePrologue", "the prologue", "PLOT: not 0 for the plot mode"},
    // The gambling-den counter's request; the scene reads the vector game
    // record, which the runner fills from the request (0 keeps the record's
    // value). The disc has the movies of games 0 to 10 alone (a larger number
    // fails on its missing sound bank); a negative stake would buy no play.
    {10, kVectorplay, "SceneVectorplay", "the gambling den's vector game",
     "GAME STAKE: the game (1 to 10, the den's 8 to 10; 0 keeps the record's) and the money a play costs (0 or "
     "more; 0 keeps the record's)",
     false,
     {{0, 10}, {0, INT32_MAX}}},
    {13, kEdit, "SceneEdit", "the character editor", ""},
    {15, kPassageway, "ScenePassageway", "a back-alley passage", "PASSAGE: 0 to 8", false, {{0, 8}}},
    // Job games.
    {100, kArbeit, "ScenePoleDance", "job: pole dance", "FLAG: not 0 for the requested variant"},
    {101, kArbeit, "SceneRamen", "job: ramen stall", "FLAG: not 0 for the requested variant"},
    {102, kArbeit, "SceneGelato", "job: gelato stand", "FLAG: not 0 for the requested variant"},
    {103, kArbeit, "SceneBurger", "job: burger shop", "FLAG: not 0 for the requested variant"},
    {104, kArbeit, "SceneKaraoke", "job: karaoke", ""},
    // The massage has 8 levels; another first level would be taken as the nearest.
    {105, kArbeit, "SceneMassage", "job: massage", "LEVEL: the first level (0 to 7)", false, {{0, 7}}},
    {106, kArbeit, "ScenePoleDanceViewer", "job: pole-dance viewer", ""},
    {107, kArbeit, "SceneStelbo", "job: photo booth", "HOSTESS COSTUME: 0 to 6, 0 to 3", false, {{0, 6}, {0, 3}}},
    // Card tables.
    {110, kCasino, "SceneBlackjack", "card table: blackjack", ""},
    {111, kCasino, "SceneBaccarat", "card table: baccarat", ""},
    {112, kCasino, "SceneSpeed", "card table: Speed", ""},
    {113, kCasino, "SceneFreecell", "card table: FreeCell", ""},
    {114, kCasino, "ScenePoker", "card table: poker", ""},
    // Roulette and the parlour counters.
    {115, kParlormenus, "SceneRoulette", "roulette", ""},
    {119, kParlormenus, "SceneCasinomenu", "the casino counter", ""},
    {121, kParlormenus, "ScenePachinkomenu", "the pachinko counter", "PARLOUR: 0 or 1", false, {{0, 1}}},
    {122, kParlormenus, "SceneTobamenu", "the gambling-den counter", ""},
    {136, kParlormenus, "SceneMahjongmenu", "the mahjong counter", ""},
    // Mahjong parlour.
    // Any other kind is a free table, as 0.
    {130, kTilehall, "SceneTilehall", "the mahjong table",
     "KIND: 0 free, 1 host, 2 guest (with --adhoc), 3 ranking (another: free)"},
    {131, kTilehall, "SceneMahjongRule", "mahjong: the rules", ""},
    {134, kTilehall, "SceneMahjongRank", "mahjong: the ranks", ""},
    {135, kTilehall, "SceneMahjongRecord", "mahjong: the records", ""},
    {138, kTilehall, "SceneMahjongNetMenu", "mahjong: the network menu", "KIND: 1 host, 2 guest (with --adhoc)", false, {{1, 2}}},
    // The parlour's front menu (ours: no scene of the parlour requests it).
    {132, kTilehall, "SceneMahjongMenu", "mahjong: the parlour's front menu", ""},
    // Shooting gallery (the id is ours: the scene table had none for it).
    {140, kTargetrange, "SceneTargetrange", "the shooting gallery", ""},
    // Club floor-staff game (ours, likewise); argument 1 selects the raised variant.
    {141, kFloorstaff, "SceneFloorstaff", "job: club floor staff", "RAISED: 1 for the raised variant"},
    // The slot hand-over (the id the town's talk task prepares a visit for),
    // and ours: save/load, ranking board, enemy information, credits.
    {150, kSlot, "SceneSlot", "the slot hall: hands over to reelsim", ""},
    {151, kStorage, "SceneStorage", "save and load", "KIND FLAG: 0 save, 1 load, 2 save in phase 3; FLAG quick save", false, {{0, 2}}},
    {152, kRanking, "SceneRanking", "the fight-ranking board", "LIST: 0 to 2", false, {{0, 2}}},
    // Enemy ids are 16-bit and positive (0: none, and the viewer ends at once).
    {153, kDossier, "SceneDossier", "the enemy viewer", "ENEMY: the enemy to show (0 to 32767; 0 shows none)", false,
     {{0, 32767}}},
    {154, kCredits, "SceneCredits", "the credits", ""},
    // A number the disc's movie list lacks ends the scene at its first frame:
    // the scene's own rule (no row, no movie loaded, the scene ends).
    {200, kMovie, "SceneMovie", "a movie", "MOVIE: the movie number"},
    {210, kBook, "SceneHitmanBook", "the target book", "VARIANT: the book's variant, 0 or 1", false, {{0, 1}}},
    // The caption is the hideout's mode (0 to 3), whose place the book names;
    // the disc has no caption text for another.
    {211, kBook, "SceneProfileBook", "the profile book",
     "TITLE CAPTION: the title (0 to 5) and caption (0 to 3: the hideout, by night, the second hideout, by night)",
     false,
     {{0, 5}, {0, 3}}},
    // Ours: the cat cafe (the scene table had no id for it).
    {220, kCatlounge, "SceneCatlounge", "the cat cafe", ""},
    // A page queued during the run may be another (the lobby's hand-over
    // opens page 0): the scene then opens none until the next request.
    {1010, kNet, "SceneNetMode", "the network mode's menus", "PAGE: the first sub-screen (1 to 7)", false, {{1, 7}},
     nullptr, 0, true},
    // Test overlays (built with the tests only).
    {9000, kTestAlpha, "SceneTestAlpha", "test scene (tests only)", "ARG1 ARG2 ARG3", true},
    // A range on the second test scene, for the runner's checks of requests
    // its first scene queues.
    {9001, kTestBeta, "SceneTestBeta", "test scene (tests only)", "FRAMES X Y: X -1000 to 1000", true,
     {{}, {-1000, 1000}}},
    {9002, kTestGamma, "SceneTestGamma", "test scene (tests only)", "ARG1 ARG2 ARG3", true},
};
}  // namespace

const SceneTableEntry* FindSceneEntry(int32_t sceneId) {
    for (const SceneTableEntry& e : kScenes)
        if (e.sceneId == sceneId) return &e;
    return nullptr;
}

std::string SceneArgumentsRefused(const SceneRequest& request, bool first) {
    const SceneTableEntry* entry = FindSceneEntry(request.sceneId);
    if (!entry || (entry->firstOnly && !first)) return "";
    const std::string scene = "scene " + std::to_string(request.sceneId);
    const std::string about = " (" + std::string(entry->arguments) + ")";
    for (int i = 0; i < 3; ++i) {
        const int32_t value = request.arg[i];
        const SceneTableEntry::Range& range = entry->ranges[i];
        const std::string which = "argument " + std::to_string(i + 1) + ": " + std::to_string(value);
        if (value < range.low || value > range.high)
            return which + " is outside " + std::to_string(range.low) + " to " + std::to_string(range.high) + " for " +
                   scene + about;
        const int32_t* const values = entry->firstValues;
        if (i == 0 && values &&
            std::find(values, values + entry->firstValueCount, value) == values + entry->firstValueCount)
            return which + " is not one of the values " + scene + " takes" + about;
    }
    return "";
}

std::vector<SceneTableEntry> SceneTable() {
    std::vector<SceneTableEntry> all(std::begin(kScenes), std::end(kScenes));
    std::sort(all.begin(), all.end(),
              [](const SceneTableEntry& a, const SceneTableEntry& b) { return a.sceneId < b.sceneId; });
    return all;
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
