/*
 * Picks street-chat lines from a table and opens balloons for them in a few screen slots. ShowNear
 * drives it: it updates the open balloons, frees the finished ones, then lets SearchSpeakers look
 * for a citizen within reach or a follow-up that is due. These, like Show, take a line from
 * ChatTable::Choose and hand it to Place, which picks a slot and starts a balloon. A non-null
 * active[slot] points into one of the two balloon arrays and marks the slot as taken. Load must
 * come before any balloon opens, and Release before another Load.
 */
#include "scene/city/character/CitizenChatManager.h"

#include <cmath>

#include "common/bytes/Bytes.h"
#include "host/Camera.h"
#include "host/ClubState.h"
#include "host/Console.h"
#include "host/GameFlags.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/Random.h"
#include "host/Sound.h"
#include "host/Trace.h"
#include "scene/city/CityState.h"
#include "scene/city/character/CharacterBase.h"
#include "scene/city/world/CCameraManager.h"
#include "scene/city/world/ObjectCollisionRegistry.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

using city::CharacterBase;
using city::CitizenChatBase;

namespace {
constexpr int kSearchMax = 100;
// 140 is 0x8C, the role bits 0x80, 0x8 and 0x4; the citizen manager gives 4 or 8 to the citizens
// it places.
constexpr uint32_t kSpeakerRoles = 140;
// The reach of a citizen is its talk radius + 51, so a search of 50 would
// never find one whose radius reaches further; the search covers radii up to 200.
constexpr float kSearchRadius = 50.0f + 1.0f + 200.0f;
// Place multiplies this by four, so a follow-up closes once the player is 200 away from the
// speaker.
constexpr float kFollowRange = 50.0f;
constexpr float kChatWait = 10.0f;
constexpr int kCueTalk = 59;
// Record fields of a talkative citizen.
constexpr size_t kRecTalkRadius = 16, kRecChatKey = 20;
}  // namespace

// Keeps a pointer into the data, which must outlive the table. The size test comes first so that
// size - kHeaderSize cannot wrap. With 200 bytes, (200 - 8) / 60 = 3 entries fit, and a header
// count of 10 is cut to 3.
void ChatTable::Attach(const void* data, uint32_t size) {
    count = 0;
    entries = nullptr;
    if (!data || size < kHeaderSize) return;
    const int32_t n = ReadS32LE(static_cast<const uint8_t*>(data));
    if (n <= 0) return;
    const uint32_t fits = (size - kHeaderSize) / kEntrySize;
    count = uint32_t(n) > fits ? int32_t(fits) : n;
    if (count > 0) entries = static_cast<const uint8_t*>(data) + kHeaderSize;
}

// Among entries with the same key the first one wins.
const uint8_t* ChatTable::Find(int32_t key) const {
    for (int32_t i = 0; i < count; ++i)
        if (ReadS32LE(entries + size_t(i) * kEntrySize) == key) return entries + size_t(i) * kEntrySize;
    return nullptr;
}

// A missing entry also gives 0, which is a real kind too; Choose is what tells the two apart.
int ChatTable::GetKind(int32_t key) const {
    const uint8_t* e = Find(key);
    return e ? ReadS32LE(e + 4) : 0;
}

// An entry is its key, its kind, three 16-byte alternatives from offset 8 and a word at offset 56.
// The order of choice is: an alternative whose condition flag is set, the first alternative if
// that last word is 0, then a random unconditional one.
bool ChatTable::Choose(int32_t key, Alternative* out) const {
    const uint8_t* e = Find(key);
    if (!e) return false;
    auto alt = [e](int i) {
        const uint8_t* a = e + 8 + size_t(i) * kAltSize;
        return Alternative{ReadU32LE(a), ReadU32LE(a + 4), ReadS32LE(a + 8), ReadS32LE(a + 12)};
    };
    int candidate = -1;
    // The loop does not stop at a hit, so the last alternative whose condition holds wins: with 0
    // and 2 both true, 2 is taken.
    for (int i = 0; i < 3; ++i)
        if (GameFlagTest(alt(i).condition)) candidate = i;
    if (candidate >= 0 && alt(candidate).message != 0) return *out = alt(candidate), true;
    if (ReadS32LE(e + 56) == 0) return *out = alt(0), true;
    // Starts at a random alternative and wraps round: r = 2 tries 2, 0, 1. Those with no message
    // or with a condition are passed over.
    const int r = RandomInt(3);
    for (int i = 0; i < 3; ++i) {
        const Alternative a = alt((r + i) % 3);
        if (a.message != 0 && a.condition == 0) return *out = a, true;
    }
    if (candidate < 0) return false;
    *out = alt(candidate);
    return true;
}

CitizenChatManager::CitizenChatManager()
    : active{}, windowBalloons(nullptr), layoutBalloons(nullptr), half(0), count(0), slotNodes(nullptr), enabled(1) {}

CitizenChatManager::~CitizenChatManager() { Release(); }

bool CitizenChatManager::Load(int halfSlots, const void* tableData, uint32_t tableSize, const void* layoutData,
                              uint32_t layoutSize, const LayoutTexturesPtr& textures) {
    // Allows a half of 1 or 2, because active has room for four slots. A second Load without
    // Release is refused, which keeps the arrays from leaking.
    if (halfSlots <= 0 || 2 * halfSlots > kMaxSlots || windowBalloons) return false;
    half = halfSlots;
    count = 2 * half;
    windowBalloons = new city::CitizenChat[count];
    layoutBalloons = new city::CitizenChatCse[count];
    slotNodes = new ChatSlotNodes[count];
    // The layout has to be loaded before the loop below can clone its first four nodes for each
    // slot.
    layout.Load(layoutData, layoutSize, &textures);
    for (int i = 0; i < count; ++i) {
        windowBalloons[i].Create();
        layoutBalloons[i].Create();
        active[i] = nullptr;
        for (int d = 0; d < 4; ++d)
            if (const CSENode* design = layout.GetNodeAt(d)) slotNodes[i].designs[d] = design->Clone();
    }
    table.Attach(tableData, tableSize);
    return true;
}

// Does nothing when nothing is loaded, so the destructor may follow an explicit call. The null
// windowBalloons is also what lets Load run again.
void CitizenChatManager::Release() {
    if (!windowBalloons) return;
    for (int i = 0; i < count; ++i) {
        windowBalloons[i].Destroy();
        layoutBalloons[i].Destroy();
        for (boost::shared_ptr<CSENode>& design : slotNodes[i].designs) design.reset();
        active[i] = nullptr;
    }
    delete[] slotNodes;
    delete[] layoutBalloons;
    delete[] windowBalloons;
    slotNodes = nullptr;
    layoutBalloons = nullptr;
    windowBalloons = nullptr;
    half = count = 0;
    table.Detach();
}

int CitizenChatManager::BusyCount() const {
    int busy = 0;
    for (int i = 0; i < count; ++i) busy += active[i] != nullptr;
    return busy;
}

// The slot must be taken, as the pointer is used unchecked.
void CitizenChatManager::FreeSlot(int slot) {
    active[slot]->Reset();
    active[slot] = nullptr;
}

// Balloons are updated and freed before the search, so a slot that ends in this call can be filled
// again in the same call. The club flag is 1 unless some balloon is in kShowing after the update.
// Clearing enabled stops only the search; open balloons run on.
void CitizenChatManager::ShowNear(CharacterBase* player, int ticks, float dt) {
    if (!player) return;
    TextVariables* vars = GetTextVariables();
    vars->clubFlag = 1;
    for (int i = 0; i < count; ++i) {
        if (!active[i]) continue;
        active[i]->Update(player->Position(), ticks, dt);
        const int s = active[i]->state;
        if (s == CitizenChatBase::kFinished || s == CitizenChatBase::kIdle) FreeSlot(i);
    }
    for (int i = 0; i < count; ++i)
        if (active[i] && active[i]->state == CitizenChatBase::kShowing) vars->clubFlag = 0;
    if (enabled) SearchSpeakers(player);
}

void CitizenChatManager::Draw() {
    for (int i = 0; i < count; ++i)
        if (active[i]) active[i]->Draw();
}

// Opens a line on request, without the reach, waiting-time and enabled tests that SearchSpeakers
// and ShowNear apply.
void CitizenChatManager::Show(int32_t entry, const Vector3& player, const Vector3& speaker, int mode, float range) {
    ChatTable::Alternative a;
    if (!table.Choose(entry, &a)) return;
    HostTrace::Event("CitizenChatManager::Show", entry);
    Place(
        ChatRequest{player, speaker, mode, a.message, table.GetKind(entry), range, a.followKey, float(a.followDelay)});
}

// Gives 0 when there is no line, and HasKey never matches 0, so the two searches below then find
// nothing.
uint32_t CitizenChatManager::MessageOf(int32_t entry) const {
    ChatTable::Alternative a;
    return table.Choose(entry, &a) ? a.message : 0;
}

// Looks through the window balloons directly, not through active; a freed one cannot match because
// Reset cleared its key.
city::CitizenChat* CitizenChatManager::FindWindowBalloonForEntry(int32_t entry) {
    const uint32_t message = MessageOf(entry);
    for (int i = 0; i < count; ++i)
        if (windowBalloons[i].HasKey(message)) return &windowBalloons[i];
    return nullptr;
}

int CitizenChatManager::FindActiveForEntry(int32_t entry) const {
    const uint32_t message = MessageOf(entry);
    for (int i = 0; i < count; ++i)
        if (active[i] && active[i]->HasKey(message)) return i;
    return -1;
}

void CitizenChatManager::CloseAll() {
    for (int i = 0; i < count; ++i)
        if (active[i]) FreeSlot(i);
}

void CitizenChatManager::CloseKind(int kind) {
    for (int i = 0; i < count; ++i)
        if (active[i] && active[i]->kind == kind) FreeSlot(i);
}

void CitizenChatManager::OnSequenceStart() {
    CloseAll();
    enabled = 0;
}

// While pending is set the search stays off; a later call with pending false turns it on.
void CitizenChatManager::OnSequenceEnd(bool pending) {
    if (!pending) enabled = 1;
}

// Static, with the manager passed as a plain pointer: self must be a CitizenChatManager.
void CitizenChatManager::StartListener(void* self, city::CitySequenceManager*, bool) {
    static_cast<CitizenChatManager*>(self)->OnSequenceStart();
}
void CitizenChatManager::EndListener(void* self, city::CitySequenceManager*, bool pending) {
    static_cast<CitizenChatManager*>(self)->OnSequenceEnd(pending);
}

// Works in two passes: citizens near the player first, then follow-ups of the balloons that are
// open.
void CitizenChatManager::SearchSpeakers(CharacterBase* player) {
    city::CityState* city = city::CityState::Instance();
    const Vector3 at = player->Position();
    if (city && city->registry) {
        CharacterBase* found[kSearchMax];
        const int n =
            city->registry->QueryNeighbours(player, found, kSearchMax, kSpeakerRoles, nullptr, 0, kSearchRadius);
        for (int k = 0; k < n; ++k) {
            CharacterBase* c = found[k];
            if (!(c->stateFlags & CharacterBase::kActive) || c->chatWait != 0.0f || !c->record) continue;
            const int32_t entry = ReadS32LE(c->record + kRecChatKey);
            if (entry <= 0) continue;
            const int radius = ReadS16LE(c->record + kRecTalkRadius);
            // A talk radius of 30 gives a reach of 81, measured on the ground plane only; the
            // balloon's closing range is 4 * 30 = 120.
            const float reach = float(radius + 50 + 1);
            const float dx = c->Position().x - at.x, dz = c->Position().z - at.z;
            if (std::sqrt(dx * dx + dz * dz) > reach) continue;
            // Lines of another kind push out the kind 1 balloons when two are up; a kind 1 line
            // has to wait for room.
            if (table.GetKind(entry) != 1 && BusyCount() >= 2) CloseKind(1);
            if (FindActiveForEntry(entry) >= 0 || BusyCount() >= 2) continue;
            ChatTable::Alternative a;
            if (!table.Choose(entry, &a)) continue;
            Place(ChatRequest{at, c->Position(), 0, a.message, table.GetKind(entry), float(radius), a.followKey,
                              float(a.followDelay)});
            // The wait is set even if Place found no slot, so the citizen is not tried again on
            // the next call.
            c->chatWait = kChatWait;
            if (entry == kPositionProbeKey) {
                static const char kLine[] = "************************************\n";
                HostPrintf("%s", kLine);
                HostPrintf("%s", kLine);
                HostPrintf("pos[ x = %f z = %f ]\n", double(c->Position().x), double(c->Position().z));
                HostPrintf("%s", kLine);
                HostPrintf("%s", kLine);
            }
        }
    }
    for (int i = 0; i < count; ++i) {
        CitizenChatBase* b = active[i];
        if (!b || b->followDelay > 0.0f || b->followKey == 0) continue;
        const int32_t next = b->followKey;
        // Cleared before the room test, so a follow-up gets one try: if two balloons are still up,
        // it is dropped.
        b->followKey = 0;
        // Taken before CloseKind may reset the balloon.
        Vector3 speaker;
        b->GetPosition(&speaker);
        if (table.GetKind(next) != 1 && BusyCount() >= 2) CloseKind(1);
        ChatTable::Alternative a;
        if (BusyCount() >= 2 || !table.Choose(next, &a)) continue;
        Place(ChatRequest{at, speaker, 0, a.message, table.GetKind(next), kFollowRange, a.followKey,
                          float(a.followDelay)});
    }
}

// Directions within 45 degrees of +x give 2 and of -x give 3; the rest give 1 towards +z and 0
// towards -z. From (0, 0, 0) to (0, 0, 10), dx is 0 and dz is 1, so the result is 1. With eye and
// target at one spot it is 0. The clamps keep rounding from pushing acos out of its domain.
int CitizenChatManager::CameraQuadrant(const Vector3& eye, const Vector3& target) {
    float dx = target.x - eye.x, dz = target.z - eye.z;
    const float len = std::sqrt(dx * dx + dz * dz);
    if (len > 0.0f) dx /= len, dz /= len;
    const float a = std::acos(std::fmax(-1.0f, std::fmin(1.0f, dx)));
    if (a <= float(M_PI) / 4.0f) return 2;
    if (a > 3.0f * float(M_PI) / 4.0f) return 3;
    const float b = std::acos(std::fmax(-1.0f, std::fmin(1.0f, dz)));
    return b < float(M_PI) / 2.0f ? 1 : 0;
}

// A break at the end counts as well: "a" followed by CR LF gives 2. Place only asks whether the
// count is exactly 1.
int CitizenChatManager::ChatLineCount(const char* text) {
    if (!text || !*text) return 0;
    int lines = 1;
    for (const char* p = text; *p; ++p) {
        if (*p == '\r') {
            ++lines;
            if (p[1] == '\n') ++p;
        } else if (*p == '\n') {
            ++lines;
        }
    }
    return lines;
}

void CitizenChatManager::Place(const ChatRequest& request) {
    if (count == 0) return;
    const char* text = MessageTable::GetText(request.message);
    int quadrant = 0;
    city::CityState* city = city::CityState::Instance();
    if (city && city->cameraManager)
        if (const Camera* cam = city->cameraManager->GetCurrentCameraData())
            quadrant = CameraQuadrant(cam->eye, cam->target);
    const Vector3& p = request.player;
    const Vector3& s = request.speaker;
    // Tells on which side of the speaker the player stands, as seen along the camera direction,
    // and so which half of the slots is tried first.
    const bool far = quadrant == 0 ? p.x < s.x : quadrant == 1 ? p.x > s.x : quadrant == 2 ? p.z < s.z : p.z > s.z;
    const int start = far ? half : 0;
    int slot = -1;
    for (int i = 0; i < count && slot < 0; ++i)
        if (!active[(start + i) % count]) slot = (start + i) % count;
    // With a balloon already up, the first choice is dropped for the mirror slot of a taken one:
    // of four slots, 0 pairs with 3 and 1 with 2. As only mirrors are filled, no more than two
    // balloons are up together.
    if (BusyCount() > 0) {
        slot = -1;
        for (int i = 0; i < count && slot < 0; ++i)
            if (active[i] && !active[count - 1 - i]) slot = count - 1 - i;
    }
    if (slot < 0) return;
    float anchorX = 0.0f, anchorY = 0.0f;
    if (CSENode* anchor = layout.GetNodeAt(slot + 4)) anchorX = anchor->X(), anchorY = anchor->Y();
    const uint32_t range = uint32_t(4.0f * request.range);
    CitizenChatBase* started = nullptr;
    if (request.kind == 0 || request.kind == 2) {
        const bool one = ChatLineCount(text) == 1;
        // One-line texts use designs 1 and 3, others 0 and 2.
        const int design = request.kind == 0 ? (one ? 1 : 0) : (one ? 3 : 2);
        CSENode* node = slotNodes[slot].designs[design].get();
        if (node) node->SetPosition(anchorX, anchorY);
        city::BalloonParams params;
        params.key = request.message, params.text = text, params.range = range, params.mode = request.mode;
        params.speaker = request.speaker, params.layout = &layout, params.balloonNode = node;
        params.textNode = node ? node->FindChild(kDesignText[design]) : nullptr;
        if (layoutBalloons[slot].Start(params)) started = &layoutBalloons[slot];
    } else if (request.kind == 1) {
        city::BalloonParams params;
        params.key = request.message, params.text = text, params.range = range, params.mode = request.mode;
        params.speaker = request.speaker;
        params.anchor[0] = anchorX, params.anchor[1] = anchorY, params.anchor[2] = 1.0f;
        if (windowBalloons[slot].Start(params)) started = &windowBalloons[slot];
    }
    // The slot is marked taken only if Start accepted the text; the follow-up is stored here
    // because Start does not touch it.
    if (started) {
        active[slot] = started;
        started->kind = request.kind;
        started->followKey = request.followKey;
        started->followDelay = request.followDelay;
    }
    // Reached whether or not a balloon started, but not when no slot was free.
    if (request.mode == 3) GetSePlayer()->PlayCue(HashName("sound/se_city.sgd"), kCueTalk, 0);
}
