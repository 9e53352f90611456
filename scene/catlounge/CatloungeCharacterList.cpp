/*
 * Owns the cafe's characters and builds them from placement records. Init must run first: it sets
 * the capacities, reads the records, fills two bags with record indices and loads the route graph.
 * The Add methods then refuse with null when a list is full or no place is left, and otherwise
 * create a character, place it and append it to one of three lists. Update and Draw walk those
 * lists, and Release deletes what they hold together with the graph and the draw list.
 */
#include "scene/catlounge/CatloungeCharacterList.h"

#include <cstdio>

#include "common/bytes/Bytes.h"
#include "host/Console.h"
#include "host/ModelLibrary.h"
#include "host/NameHash.h"
#include "host/Random.h"
#include "scene/catlounge/CatloungeAi.h"
#include "scene/catlounge/CatloungeResources.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr float kCharacterListPi = 3.14159265f;
// The bags store record indices in one byte, so no more than 255 records are read and the indices
// end at 254.
constexpr int kMaxBag = 255;
int CharacterListNext(int n) { return n > 0 ? int(GetRandom()->Next(uint32_t(n))) : 0; }
CatloungeResourceManager* Resources() { return CatloungeResourceManager::Current(); }
}  // namespace

CatloungeCharacterList::~CatloungeCharacterList() { Release(); }

float CatloungeCharacterList::Facing(float angle) {
    const float degrees = angle < 0.0f ? float(CharacterListNext(360)) : angle;
    return degrees * kCharacterListPi / 180.0f;
}

// An entry is an 8-byte head, beginning with the record count, and then 16 bytes per record. The
// loop stops at whichever ends first, the count or the data: an entry of 40 bytes yields two
// records even if its count says five. A missing or too short entry gives an empty list.
std::vector<CatPositionRecord> CatloungeCharacterList::ReadPositions(const char* name) {
    std::vector<CatPositionRecord> out;
    CatloungeResourceManager* r = Resources();
    uint32_t size = 0;
    const uint8_t* entry = r ? r->FindCsvEntry(HashName(name), &size) : nullptr;
    if (!entry || size < 8) return out;
    const uint32_t n = ReadU32LE(entry);
    for (uint32_t i = 0; i < n && i < uint32_t(kMaxBag) && 8 + 16 * (uint64_t(i) + 1) <= size; ++i) {
        const uint8_t* p = entry + 8 + 16 * i;
        out.push_back({Vector3{ReadF32LE(p), ReadF32LE(p + 4), ReadF32LE(p + 8)}, ReadF32LE(p + 12)});
    }
    return out;
}

void CatloungeCharacterList::ReadGathered() {
    gatheredRecords.clear();
    CatloungeResourceManager* r = Resources();
    uint32_t size = 0;
    const uint8_t* entry = r ? r->FindCsvEntry(HashName("const_neko.bin"), &size) : nullptr;
    if (!entry || size < 8) return;
    const uint32_t n = ReadU32LE(entry);
    const uint32_t recordSize = ReadU32LE(entry + 4);
    // The record size the file states must hold a record and fit the entry.
    if (n == 0) return;
    // The product is taken in 64 bits so that a large count cannot wrap round and pass the test.
    // The subtraction cannot wrap either, since size is at least 8 here.
    if (recordSize < kMinGatheredRecord || uint64_t(n) * recordSize > size - 8) {
        HostPrintf("catlounge: const_neko.bin holds %u records of %u bytes in %u bytes\n", n, recordSize, size);
        return;
    }
    for (uint32_t i = 0; i < n && i < uint32_t(kMaxBag); ++i) {
        // Steps by the size the file states, not by the 36 bytes read, so longer records are still
        // found at their right starts.
        const uint8_t* p = entry + 8 + size_t(i) * recordSize;
        gatheredRecords.push_back({ReadU32LE(p), ReadS32LE(p + 4), ReadU32LE(p + 8),
                                   Vector3{ReadF32LE(p + 12), ReadF32LE(p + 16), ReadF32LE(p + 20)},
                                   Vector3{ReadF32LE(p + 24), ReadF32LE(p + 28), ReadF32LE(p + 32)}});
    }
}

void CatloungeCharacterList::Init(int a, int b, int c, int layout) {
    drawList = new DrawList;
    drawList->Reserve(a + b + c);
    CatloungeResourceManager* r = Resources();
    poseCount = ModelLibrary::PoseCount();
    kindCount = ModelLibrary::KindCount();
    catCapacity = a, figureCapacity = b, playerCapacity = c;
    char name[32];
    // Layouts count from 0 but the files from 1, so layout 0 reads pos_neko_01.bin.
    std::snprintf(name, sizeof name, "pos_neko_%02d.bin", layout + 1);
    catPositions = ReadPositions(name);
    playerPositions = ReadPositions("pos_human.bin");
    positionBag.clear();
    // One index per position; AddFigureCat takes indices out, so no two figures get the same
    // record.
    for (size_t i = 0; i < catPositions.size(); ++i) positionBag.push_back(uint8_t(i));
    ReadGathered();
    gatheredBag.clear();
    for (size_t i = 0; i < gatheredRecords.size(); ++i) gatheredBag.push_back(uint8_t(i));
    routeGraph = new RouteGraph;
    char area[32], route[32];
    std::snprintf(area, sizeof area, "route_area_%02d.bin", layout + 1);
    std::snprintf(route, sizeof route, "route_%02d.bin", layout + 1);
    uint32_t areaSize = 0, routeSize = 0;
    const uint8_t* areaData = r ? r->FindCsvEntry(HashName(area), &areaSize) : nullptr;
    const uint8_t* routeData = r ? r->FindCsvEntry(HashName(route), &routeSize) : nullptr;
    // The graph needs both files. If either is missing it is left unloaded, and the figures can
    // still be placed.
    if (areaData && routeData) routeGraph->Load(areaData, areaSize, routeData, routeSize);
}

void CatloungeCharacterList::Release() {
    if (drawList) drawList->Release();
    delete drawList;
    drawList = nullptr;
    for (auto* list : {&cats, &figures, &players}) {
        for (CatloungeCharacter* c : *list) {
            // The base destructor frees only the controller, so the figure has to be given back
            // before the delete.
            c->ReleaseModel();
            delete c;
        }
        list->clear();
    }
    player = nullptr;
    positionBag.clear();
    gatheredBag.clear();
    // The graph goes after the characters, because the cats' walkers keep a pointer to it until
    // their controllers are deleted.
    if (routeGraph) routeGraph->Release();
    delete routeGraph;
    routeGraph = nullptr;
}

void CatloungeCharacterList::Update(float dt) {
    for (CatloungeCharacter* c : cats) c->Update(dt);
    for (CatloungeCharacter* c : figures) c->Update(dt);
    for (CatloungeCharacter* c : players) c->Update(dt);
}

void CatloungeCharacterList::Draw() {
    if (!drawList) return;
    // The list is rebuilt on each draw, so characters added since the last one are included.
    drawList->Clear();
    for (auto* list : {&cats, &figures, &players})
        for (CatloungeCharacter* c : *list) drawList->Add(c);
    drawList->Sort();
    drawList->Draw();
}

CatloungeCharacterB* CatloungeCharacterList::AddPlayer(int a, int b) {
    if (int(players.size()) >= playerCapacity) return nullptr;
    auto* p = new CatloungeCharacterB;
    // With a of 1 and b from 20 up, b becomes the first number of the model name: (1, 25) gives
    // QZIM025_01_MDL, while (1, 5) gives QZIM001_05_MDL.
    if (a != 1 || b < 20)
        p->CreateModel(a, b);
    else
        p->CreateModel(b, 1);
    p->PlayMotion(HashName("MB_V1001"), true, true);
    if (!playerPositions.empty()) {
        p->position = playerPositions[0].position;
        p->rotation = Vector3{0.0f, playerPositions[0].angle * kCharacterListPi / 180.0f, 0.0f};
    }
    players.push_back(p);
    // The member player is not set here, although SetPlayerPosition and AddGatheredCat work
    // through it; it has to be assigned separately.
    return p;
}

void CatloungeCharacterList::SetPlayerPosition(int layout) {
    // A layout without a record leaves the player where it stands.
    if (!player || layout < 0 || layout >= int(playerPositions.size())) return;
    player->position = playerPositions[size_t(layout)].position;
    player->rotation = Vector3{0.0f, playerPositions[size_t(layout)].angle * kCharacterListPi / 180.0f, 0.0f};
}

CatloungeNeko* CatloungeCharacterList::AddWalkingCat(int kind, bool mayWalk) {
    // A walking cat needs a node to stand on and routes to walk.
    if (int(cats.size()) >= catCapacity || !routeGraph || routeGraph->Count() == 0) return nullptr;
    // Nodes are numbered from 1; a graph without that number places nothing.
    const RouteGraph::Node* node = RouteGraph::GetNode(routeGraph, CharacterListNext(routeGraph->Count()) + 1);
    if (!node) return nullptr;
    auto* cat = new CatloungeNeko;
    cat->CreateModel(kind);
    cat->PlayMotion(HashName("NN_V9001"), true, true);
    cat->position = Vector3{node->x, 0.0f, node->z};
    cat->rotation = Vector3{0.0f, float(CharacterListNext(360)) * kCharacterListPi / 180.0f, 0.0f};
    auto* ai = new CatloungeAiNeko;
    ai->Attach(cat);
    ai->SetRoute(routeGraph);
    ai->mayWalk = mayWalk;
    // Attach has already picked a state with walking allowed and without a route. This second pick
    // must follow SetRoute and mayWalk, so that a cat that may not walk starts with a rest, an
    // idle or an action.
    ai->SetState(CatloungeAiNeko::kPick);
    // The cat now owns the controller and deletes it with itself.
    cat->SetAi(ai);
    cats.push_back(cat);
    return cat;
}

// Takes a random entry out of the bag, which must not be empty. From {4, 7, 9} an index of 1
// returns 7 and leaves {4, 9}.
int CatloungeCharacterList::Draw(std::vector<uint8_t>* bag) {
    const int i = CharacterListNext(int(bag->size()));
    const int value = (*bag)[size_t(i)];
    bag->erase(bag->begin() + i);
    return value;
}

CatloungeFigure* CatloungeCharacterList::AddFigureCat(int pose, int kind) {
    if (int(figures.size()) >= figureCapacity || positionBag.empty()) return nullptr;
    const CatPositionRecord& at = catPositions[size_t(Draw(&positionBag))];
    auto* figure = new CatloungeFigure;
    // A pose above the library's count is cut to the count: with 12 poses, 15 becomes 12.
    figure->CreateModel(pose < poseCount ? pose : poseCount, kind);
    figure->position = at.position;
    figure->rotation = Vector3{0.0f, Facing(at.angle), 0.0f};
    // Needed here because the figure's own Update does not pass its position on to the model.
    figure->PlaceFigure();
    figures.push_back(figure);
    return figure;
}

CatloungeCharacter* CatloungeCharacterList::AddGatheredCat(int kind) {
    if (int(figures.size()) >= figureCapacity || gatheredBag.empty()) return nullptr;
    const int i = CharacterListNext(int(gatheredBag.size()));
    const GatheredCatRecord* record = &gatheredRecords[gatheredBag[size_t(i)]];
    // Tested before the index leaves the bag, so a refused cat does not use up its record. That is
    // why the Draw helper, which erases at once, does not serve here.
    if (record->pose == 1 && int(cats.size()) >= catCapacity) return nullptr;
    gatheredBag.erase(gatheredBag.begin() + i);
    if (record->pose == 1) {
        auto* cat = new CatloungeNeko;
        cat->CreateModel(kind);
        cat->PlayMotion(record->motionKey, true, true);
        cats.push_back(cat);
        if (player) {
            // An animated cat takes the player's place and turn only once, here; it is not
            // attached to the player.
            cat->position = player->position;
            cat->rotation = player->rotation;
        }
        // Replaces the scale that CreateModel set.
        cat->scale = Vector3{1.0f, 1.0f, 1.0f};
        return cat;
    }
    auto* figure = new CatloungeFigure;
    figure->CreateModel(record->pose, kind);
    figures.push_back(figure);
    // The figure keeps a pointer into gatheredRecords, so that vector must not be refilled or
    // resized while such figures exist.
    figure->SetAttachment(player, record);
    return figure;
}
