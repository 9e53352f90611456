/*
 * Turns a change of camera area into a new background in two stages. BgMapManager::Update only
 * writes a request into the loader; LoadPending, called separately, has the loader read the pack
 * into its one fixed slot and then rebuilds stage and collision, handing them the loader as their
 * reader. Init must run first, since it allocates that slot and registers the collision checks.
 * District 0 can swap some angle ids for others, so a request carries the swapped id while the
 * marks get the plain one back.
 */
#include "scene/city/world/BgMapManager.h"

#include <cstdio>
#include <cstring>

#include "host/Adhoc.h"
#include "host/CityState.h"
#include "host/Console.h"
#include "host/DrawList.h"
#include "host/GameData.h"
#include "host/GameFlags.h"
#include "host/Graphics.h"
#include "host/LoadingScreen.h"
#include "host/Memory.h"
#include "host/NameHash.h"
#include "host/ResourceManager.h"
#include "host/SceneManager.h"
#include "host/SceneOverlay.h"
#include "host/Stage.h"
#include "scene/city/CityState.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/city/ui/MapMarkManager.h"
#include "scene/city/world/BgCollision.h"
#include "scene/city/world/CameraAreaTable.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
// Column 0 holds the plain angle id and column 1 the id that replaces it. No id stands in both
// columns, which is what makes a second remap in the same direction harmless; keep that true when
// adding a pair.
const int kSwitch[BgMapManager::kSwitchPairs][2] = {{51, 245}, {194, 246}, {199, 247},
                                                    {234, 248}, {72, 249},  {74, 250}};

// "<base>.pack" of a request, cut to the slot's name size.
void PackName(char* out, const BgMapPackLoader::Request& r) {
    // GetMapFileName takes the variant before the angle, while Request stores the angle before the
    // variant.
    std::snprintf(out, BgMapPackLoader::kNameSize, "%s.pack", GetMapFileName(0, r.district, r.variant, r.angle, 1));
}
}  // namespace

BgMapPackLoader::BgMapPackLoader()
    : name{}, size(0), buffer(nullptr), held(0), current{}, pending{}, archive(false) {}

BgMapPackLoader::~BgMapPackLoader() { Free(); }

bool BgMapPackLoader::Allocate(uint32_t bytes) {
    Free();
    buffer = static_cast<uint8_t*>(SceneAllocate(bytes));
    // A failed allocation leaves size at 0, so Update then refuses any pack because its byte count
    // exceeds the slot.
    size = buffer ? bytes : 0;
    Clear();
    return buffer != nullptr;
}

void BgMapPackLoader::Clear() {
    current = pending = Request{};
    name[0] = '\0';
    held = 0;
    if (buffer) std::memset(buffer, 0, size);
}

void BgMapPackLoader::Free() {
    // The reader is detached before its buffer is deleted, so that it does not go on reading freed
    // memory.
    Detach();
    if (buffer) OperatorDelete(buffer);
    buffer = nullptr;
    size = held = 0;
    name[0] = '\0';
}

// Without the archive the file is only queued, and starting the load is left to the caller.
void BgMapPackLoader::QueueMapPack(int district, int variant, int angle, bool withArchive) {
    ResourceManager* rm = GetResourceManager();
    char archiveName[64], pack[kNameSize];
    if (withArchive) {
        std::snprintf(archiveName, sizeof archiveName, "%s_prerender_pack.cpk", GetDistrictPrefix(-1));
        rm->SetArchive(archiveName);
    }
    PackName(pack, Request{1, district, angle, variant});
    rm->QueueFile(pack);
    if (withArchive) rm->StartLoad();
}

void BgMapPackLoader::WaitIdle() {
    ResourceManager* rm = GetResourceManager();
    if (!rm->IsLoaded()) rm->WaitLoad();
}

bool BgMapPackLoader::Update(float) {
    if (!pending.valid) return false;
    LoadingScreen::Prepare();
    // The frame in progress is closed and shown before the loading screen takes over. The matching
    // BeginFrame below runs ahead of every failure return, so the caller has an open frame again
    // whatever the result.
    Graphics::EndFrame();
    Graphics::SwapBuffers();
    LoadingScreen::Start(180);
    const Request before = current;
    current = pending;
    // The request is consumed before the load, so a pack that fails is not tried again each frame;
    // the next attempt needs a new request.
    pending = Request{};
    // With archive off nothing is queued here, and WaitIdle just waits for a load started
    // elsewhere.
    if (archive) QueueMapPack(current.district, current.variant, current.angle, true);
    WaitIdle();
    LoadingScreen::Stop();
    Graphics::BeginFrame();
    char pack[kNameSize];
    PackName(pack, current);
    // When the slot already holds this very pack the read is skipped and the existing bytes are
    // attached again; the call still returns true, so the caller rebuilds.
    if (std::strcmp(pack, name) != 0) {
        ResourceManager* rm = GetResourceManager();
        const void* data = rm->GetDataByName(pack);
        const uint32_t fileSize = rm->GetSizeByName(pack);
        FileReader* reader = rm->GetFileReader();
        const uint32_t bytes = data ? reader->BufferSize(data, fileSize) : 0;
        // A pack larger than the slot is refused whole (never read cut
        // short), as is one that is missing or damaged: the old map stays.
        if (bytes == 0 || bytes > size) {
            HostPrintf("city: map pack %s (%u bytes) does not fit the %u-byte slot or is missing\n", pack, bytes,
                       size);
            // current must describe the pack that is in use, so it goes back to the earlier
            // request on failure.
            current = before;
            return false;
        }
        if (!reader->Read(data, fileSize, buffer, bytes)) {
            current = before;
            return false;
        }
        std::memcpy(name, pack, sizeof name);
        held = bytes;
    }
    Detach();
    Attach(buffer, held);
    SceneManager* scenes = GetSceneManager();
    if (scenes->GetPendingScene()) scenes->ReleasePending();
    return true;
}

BgMapManager::BgMapManager()
    : areas(SceneNew<CameraAreaTable>()),
      collision(nullptr),
      stage(SceneNew<Stage>()),
      marks(nullptr),
      loader(SceneNew<BgMapPackLoader>()),
      reloaded(false) {
    collision = SceneNew<BgCollision>();
    marks = SceneNew<MapMarkManager>();
}

BgMapManager::~BgMapManager() {
    SceneDelete(marks);
    SceneDelete(collision);
    SceneDelete(loader);
    SceneDelete(stage);
    SceneDelete(areas);
}

void BgMapManager::Init(CityState* city) {
    if (loader) {
        // Any load still running is waited for first, because Allocate frees the previous buffer.
        loader->WaitIdle();
        loader->Allocate(BgMapPackLoader::kSlotSize);
        loader->archive = true;
    }
    if (collision && collision->Init(96, 3)) {
        // The check keeps the pointer passed here, so city->player must be set before Init; a
        // later change to that field does not reach the check. AddCheck takes ownership only on
        // success, hence the delete when it refuses.
        if (BgCollisionCheck* p = SceneNew<BgCollisionCheckPlayer>(city ? city->player : nullptr))
            if (!collision->AddCheck(p, 0, true)) SceneDelete(p);
        if (BgCollisionCheck* c = SceneNew<BgCollisionCheckCitizen>(city ? city->citizens : nullptr))
            if (!collision->AddCheck(c, 0, true)) SceneDelete(c);
    }
    if (stage) stage->Init();
    if (marks) marks->Load();
}

// Empties the parts but keeps the objects themselves, which the destructor deletes.
void BgMapManager::Release() {
    if (marks) marks->Release();
    if (loader) loader->Free();
    if (stage) stage->Release();
    if (collision) collision->Release();
}

bool BgMapManager::IsAngleSwitchOn() const {
    // Network mode is tested first, so it keeps the switch off even in chapter 10 or with the flag
    // set.
    if (CityState::IsNetworkMode()) return false;
    if (GetStoryChapter() == 10) return true;
    return GameFlagTest(HashName("map_angle07_on"));
}

// Direction 1 goes from plain to switched and 0 goes back: in district 0, angle 51 becomes 245
// with direction 1, and 245 becomes 51 with direction 0. An id without a match, such as 245 with
// direction 1, comes back unchanged.
int BgMapManager::RemapAngle(int district, int direction, int angle) {
    if (district != 0) return angle;
    for (const auto& pair : kSwitch) {
        if (direction == 1 && angle == pair[0]) return pair[1];
        if (direction == 0 && angle == pair[1]) return pair[0];
    }
    return angle;
}

int BgMapManager::GetCurrentAngle() const { return areas ? areas->GetCurrentAngle() : -1; }

void BgMapManager::Update(const Vector3& eye, float dt, float x, float z, float yaw) {
    if (areas && areas->Update(dt, x, z, yaw)) {
        // The leading :: selects the host's CityState; the unqualified name used further down is
        // the town's own class.
        const int district = ::CityState::GetDistrict(CityStatePtr);
        int angle = areas->GetCurrentAngle();
        // The variant is looked up with the plain angle, so this has to come before the remap.
        const int variant = ::CityState::GetMapVariant(CityStatePtr, angle);
        if (IsAngleSwitchOn()) angle = RemapAngle(district, 1, angle);
        // A request that has not been loaded yet is overwritten, so the latest area wins.
        if (loader) loader->pending = BgMapPackLoader::Request{1, district, angle, variant};
    }
    if (stage) stage->Update(&eye, dt);
    CityState* cs = CityState::Current();
    CitySequenceManager* seq = cs ? cs->sequenceManager : nullptr;
    if (!marks) return;
    if (seq && seq->state == 3) marks->Refresh();
    // The flag is drawn when there is no sequence manager, or when it is idle and its own display
    // flag is off.
    marks->drawFlag = (!seq || (seq->IsIdle() && !seq->GetDisplayFlag())) ? 1 : 0;
    marks->Update(dt);
}

void BgMapManager::LoadPending(float dt) {
    // Cleared on each call, so reloaded is true only after a call that rebuilt the map.
    reloaded = false;
    if (!loader || !loader->Update(dt)) return;
    const int district = loader->current.district, variant = loader->current.variant;
    int angle = loader->current.angle;
    // The old collision and stage are dropped before the heaps are compacted, and the new ones are
    // loaded after that.
    if (collision) collision->Clear();
    if (stage) stage->Unload();
    CompactHeaps();
    MemoryCleanupSecond();
    // The request already holds the switched angle; switching again maps a
    // switched id to itself.
    if (IsAngleSwitchOn()) angle = RemapAngle(district, 1, angle);
    if (stage) stage->Load(district, variant, angle, loader);
    if (collision) collision->LoadForAngle(district, variant, angle, loader);
    // The marks work with plain ids: a loaded angle 245 in district 0 is passed on as 51.
    if (marks) marks->currentVariant = uint32_t(RemapAngle(district, 0, angle));
    reloaded = true;
}

void BgMapManager::PrepareDraw() {
    if (!stage) return;
    stage->ApplyParams();
    CityState* cs = CityState::Current();
    if (!cs || !cs->drawList) return;
    // Objects of group 2 go to the town's shared draw list here instead of being drawn directly.
    for (int i = 0; i < stage->ObjectCount(2); ++i) cs->drawList->Add(stage->ObjectAt(2, i));
}

void BgMapManager::Draw() {
    if (stage) stage->Draw();
}

void BgMapManager::DrawLate() {
    if (stage) stage->DrawLate();
    if (marks && !GetSceneOverlay()->IsOpen()) marks->Draw();
}
}  // namespace city
