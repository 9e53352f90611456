/*
 * Supplies motions, figures and faces that can be timed, posed and queried without drawing. A
 * MotionLibrary is filled from packs, single entries or a figure's motion sets and answers lookups
 * by key. Figure::Build loads the sets named in its description into that library, and SetMotion
 * copies a motion's root and limb travel into the figure, which adds it to node positions as the
 * frame changes. The test lengths and the disc's motion-set pack are shared by all libraries and
 * dropped by the module reset.
 */
#include "host/Figure.h"
#include "host/Motion.h"

#include <boost/shared_ptr.hpp>
#include <algorithm>
#include <cstring>
#include <string>
#include <map>

#include "common/bytes/Bytes.h"
#include "host/Console.h"
#include "host/DiskFile.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/DiskControl.h"
#include "hostcore/control/FigureControl.h"
#include "hostcore/control/MotionControl.h"
#include "hostcore/control/ResourceControl.h"

namespace {
// Lengths a test gave for every library, and the length of a motion nobody
// gave one.
struct MotionLengths {
    // Consulted by Find only for keys the library does not hold itself, so a motion loaded from a
    // pack keeps its own length.
    std::map<uint32_t, int> every;
    int defaultFrames = MotionControl::kDefaultFrames;
};

MotionLengths& Lengths() {
    static MotionLengths lengths;
    return lengths;
}

// The fighters' own motion sets on the disc: one resource group per set (the
// key of the set's name), one motion entry per motion key. Read once for the
// disc path it resolves to; without the file every set keeps the default
// motions.
struct FigureMotionPack {
    // Set for failed reads too: empty bytes with read set means the file was tried and gave
    // nothing usable, which keeps the error from being repeated for each figure.
    bool read = false;
    std::string from;
    std::vector<uint8_t> bytes;
};

FigureMotionPack& FigureMotions() {
    static FigureMotionPack pack;
    return pack;
}

// Motions already placed in libraries keep their lengths; only later lookups and entry reads see
// the fresh defaults.
void ResetMotions() {
    Lengths() = MotionLengths();
    FigureMotions() = FigureMotionPack();
}
StandIn::Module g_motionModule("Motion", &ResetMotions);

// A motion entry's length (its second word, or the default length), its
// root movement (third and fourth words, when the entry holds them) and its
// limb reach (the next five words, only when it holds them all).
struct EntryMotion {
    int frames = 0;
    float rootStep = 0.0f;
    int rootFrames = 0;
    MotionLimbReach limb;
};
// Nine words of four bytes: the limb's five words start at byte 16 and the last one ends at byte
// 36.
constexpr uint32_t kLimbWordsEnd = 36;
// Each field is read only if the entry is long enough for it, so a short entry still yields a
// usable motion. With 12 bytes, for example, length and root step are read while root frames stay
// 0 and the limb keeps its initial values.
EntryMotion ReadEntry(const void* data, uint32_t size) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    const int frames = data && size >= 8 ? int(ReadU32LE(bytes + 4)) : 0;
    EntryMotion m;
    // A zero length, or one that turns negative as an int, also falls back to the default, so a
    // stored length is used only when it is positive.
    m.frames = frames > 0 ? frames : Lengths().defaultFrames;
    // Distances are stored in thousandths: 250 becomes a step of 0.25 units per frame.
    if (data && size >= 12) m.rootStep = float(ReadS32LE(bytes + 8)) / 1000.0f;
    // Negative counts become 0, which GetRootFrames takes to mean the whole motion.
    if (data && size >= 16) m.rootFrames = std::max(ReadS32LE(bytes + 12), 0);
    if (data && size >= kLimbWordsEnd) {
        m.limb.node = ReadU32LE(bytes + 16);
        m.limb.reach = float(ReadS32LE(bytes + 20)) / 1000.0f;
        m.limb.start = ReadS32LE(bytes + 24);
        m.limb.full = ReadS32LE(bytes + 28);
        m.limb.end = ReadS32LE(bytes + 32);
    }
    return m;
}

// The motion-set pack, or an empty vector when the disc has none. A damaged
// pack is an error of the run and leaves the sets to their default motions.
const std::vector<uint8_t>& FigureMotionBytes() {
    FigureMotionPack& p = FigureMotions();
    const std::string from = DiskControl::Resolve(FigureControl::kMotionSetPath);
    // Comparing the resolved path makes a change of disc read the pack again; a file changed under
    // the same path is noticed only after a reset.
    if (p.read && p.from == from) return p.bytes;
    // The old pack is dropped and the attempt noted before the file is opened, so each early
    // return below leaves an empty result that is remembered.
    p = FigureMotionPack();
    p.read = true;
    p.from = from;
    DiskFile file;
    if (!file.Exists(FigureControl::kMotionSetPath)) {
        // Without it every figure would fight on default lengths, quietly not the game's.
        HostError("Figure: motion sets %s are not on this disc", FigureControl::kMotionSetPath);
        return p.bytes;
    }
    if (!file.ReadAll(FigureControl::kMotionSetPath)) return p.bytes;  // reported by the reader
    // The size is compared at full width before the cast, since a file of 4 GiB plus 16 bytes
    // would otherwise pass as 16 bytes long.
    const std::string problem = file.Size() > UINT32_MAX ? std::string("larger than a pack can be")
                                                          : ResourceControl::CheckPack(file.Data(), uint32_t(file.Size()));
    if (!problem.empty()) {
        HostError("Figure: motion sets %s are not a valid pack (%s)", FigureControl::kMotionSetPath, problem.c_str());
        return p.bytes;
    }
    // Copied because the file object, which holds the data, ends with this call.
    p.bytes.assign(file.Data(), file.Data() + file.Size());
    return p.bytes;
}
}  // namespace

// Lets the control functions and Figure::Build reach a library's inner state without adding to its
// public methods.
struct MotionAccess {
    static const std::vector<uint32_t>& PackTags(const MotionLibrary* l) { return l->packTags_; }
    static const std::vector<uint32_t>& EntryKeys(const MotionLibrary* l) { return l->entries_; }
    static void Put(MotionLibrary* l, uint32_t key, int frames) { l->Put(key, frames); }
    static void LoadFigureSets(MotionLibrary* l, const FigureDescription& d) {
        // Set before the early returns, so a library given to a figure answers unknown keys with
        // default motions even when no set is named or the disc has no pack.
        l->figureSets_ = true;
        // With no set named there is nothing to look up, and the disc is not touched.
        if (std::none_of(std::begin(d.motionSets), std::end(d.motionSets), [](const auto& name) { return name[0] != 0; }))
            return;
        const std::vector<uint8_t>& bytes = FigureMotionBytes();
        if (bytes.empty()) return;
        const PackReader pack(bytes.data(), uint32_t(bytes.size()));
        for (const auto& name : d.motionSets) {
            if (!name[0]) continue;
            const uint32_t set = HashName(name);
            // A set's entries may lie anywhere in the pack, so the whole pack is searched for each
            // name. If two sets list the same motion key, the later set wins, because Put replaces
            // the earlier motion.
            for (uint32_t i = 0; i < pack.EntryCount(); ++i) {
                if (pack.EntryGroupKeyAt(i) != set) continue;
                const EntryMotion m = ReadEntry(pack.EntryDataAt(i), pack.EntrySizeAt(i));
                l->Put(pack.EntryKeyAt(i), m.frames, m.rootStep, m.rootFrames, m.limb);
            }
        }
    }
};

MotionData::MotionData(uint32_t key, int frameCount, float rootStep, int rootFrames, const LimbReach& limb)
    : key_(key), frameCount_(frameCount), rootStep_(rootStep), rootFrames_(rootFrames), limb_(limb) {
    HostTrace::ObjectCreated(this);
}
// The root moves for part of the motion only if the count is positive and shorter than the motion.
// With 40 frames, a count of 25 gives 25, while 0 or 60 gives 40.
int MotionData::GetRootFrames() const {
    return rootFrames_ > 0 && rootFrames_ < frameCount_ ? rootFrames_ : frameCount_;
}
// Movement grows evenly with the frame and then stops. With a step of 0.25 over 25 root frames,
// frame 10 gives 2.5 and frame 30 stays at 6.25; frames before 0 give 0.
float MotionData::RootOffset(float frame) const {
    return rootStep_ * std::min(std::max(frame, 0.0f), float(GetRootFrames()));
}
// The limb goes out evenly from start to full and comes back evenly until end. With reach 4, start
// 10, full 20 and end 40, frame 15 gives 2, frame 20 gives 4 and frame 30 gives 2 again. No node,
// or an end not after the start, means no reach.
float MotionData::LimbOffset(const LimbReach& limb, float frame) {
    if (!limb.node || limb.end <= limb.start) return 0.0f;
    const float start = float(limb.start), end = float(limb.end);
    // A peak outside the motion's span is pulled to the nearer edge, which makes the limb start
    // fully out or drop back at once.
    const float full = std::min(std::max(float(limb.full), start), end);
    if (frame <= start || frame >= end) return 0.0f;
    // Neither division can be by zero. If full equals start, no frame left here is below full; if
    // full equals end, every frame left is below it and the second division is not reached.
    if (frame < full) return limb.reach * (frame - start) / (full - start);
    return limb.reach * (end - frame) / (end - full);
}
MotionData::~MotionData() { HostTrace::ObjectReleased(this); }

struct MotionLibrary::Motions {
    std::map<uint32_t, MotionRef> byKey;
};

MotionLibrary::MotionLibrary() : motions_(new Motions) {
    HostTrace::ObjectCreated(this);
    HOST_CALL(static_cast<const void*>(this));
}
MotionLibrary::~MotionLibrary() {
    HOST_CALL(static_cast<const void*>(this));
    HostTrace::ObjectReleased(this);
    // Drops only the library's own references; a motion still held through a MotionRef elsewhere
    // lives on.
    delete motions_;
}
// Adds to what the library already holds, replacing motions whose keys come again. The last traced
// value tells whether the data was taken.
void MotionLibrary::LoadPack(const void* data, uint32_t size, int a, int b) {
    if (data && size < 4) {
        // Too short to hold the pack's first word: refused.
        HOST_CALL(data, size, a, b, false);
        return;
    }
    HOST_CALL(data, size, a, b, data != nullptr);
    if (!data) return;
    const uint32_t tag = ReadU32LE(static_cast<const uint8_t*>(data));
    // The first word is noted for any data long enough to have one, pack or not, so PackTags shows
    // everything that was offered.
    packTags_.push_back(tag);
    // Only a pack lists motions: anything else answers no key, so a motion
    // the disc lacks is seen as missing.
    if (tag != PackFormat::kMagic) return;
    PackReader pack;
    if (!pack.Attach(data, size)) return;  // reported by the reader
    for (uint32_t i = 0; i < pack.EntryCount(); ++i) {
        const EntryMotion m = ReadEntry(pack.EntryDataAt(i), pack.EntrySizeAt(i));
        Put(pack.EntryKeyAt(i), m.frames, m.rootStep, m.rootFrames, m.limb);
    }
}
void MotionLibrary::AddEntry(uint32_t key, const void* data, uint32_t size) {
    HOST_CALL(key, data, size);
    if (!data || !size) return;
    // Lists only entries added singly, once per call even for a repeated key; motions from
    // LoadPack or a figure's sets do not appear here.
    entries_.push_back(key);
    const EntryMotion m = ReadEntry(data, size);
    Put(key, m.frames, m.rootStep, m.rootFrames, m.limb);
}
void MotionLibrary::Clear() {
    HOST_CALL(static_cast<const void*>(this));
    packTags_.clear();
    entries_.clear();
    motions_->byKey.clear();
    // Unknown keys count as missing again until another figure is built with this library, except
    // those given a length for every library.
    figureSets_ = false;
}

const MotionRef& MotionLibrary::Put(uint32_t key, int frameCount, float rootStep, int rootFrames,
                                    const MotionData::LimbReach& limb) {
    // Whoever holds an older motion of the key keeps it; later finds get this.
    MotionRef& slot = motions_->byKey[key];
    slot.reset(new MotionData(key, frameCount, rootStep, rootFrames, limb));
    return slot;
}

// Looks in three places in turn: the library's own motions, the lengths given for every library,
// and, once a figure has used the library, a motion of default length. The last two answers are
// stored with Put, so later finds return the same motion and a length changed afterwards does not
// alter it.
bool MotionLibrary::Find(MotionLibrary* library, MotionRef* out, uint32_t key) {
    // Emptied first, so a null library or an unknown key cannot leave an earlier motion in the
    // caller's reference.
    out->reset();
    if (library) {
        const auto own = library->motions_->byKey.find(key);
        if (own != library->motions_->byKey.end()) {
            *out = own->second;
        } else {
            const auto given = Lengths().every.find(key);
            if (given != Lengths().every.end())
                *out = library->Put(key, given->second);
            else if (library->figureSets_)
                *out = library->Put(key, Lengths().defaultFrames);
        }
    }
    HOST_CALL(static_cast<const void*>(library), key, *out ? (*out)->GetFrameCount() : -1);
    return bool(*out);
}

// Traces the name before Find traces its key and result, so the two can be matched. A null name is
// looked up as an empty one.
bool MotionLibrary::FindByName(MotionLibrary* library, MotionRef* out, const char* name) {
    HOST_CALL(static_cast<const void*>(library), name ? name : "");
    return Find(library, out, HashName(name ? name : ""));
}

namespace {
// The stand-in's figure skeleton: 20 named nodes at their place in model
// space (the figure stands at the origin facing +z, 17 units tall) and each
// node's rest turn in degrees: pitch (about x), yaw (about y), roll (about z),
// in that order. The feet turn out; the hands hang turned away from the body.
struct FigureNodeRest {
    const char* name;
    float x, y, z;
    float pitch, yaw, roll;
};
// Row order matters: the key table, the rest placements and each figure's nodes all use the same
// index. The root is told apart by its null name.
constexpr FigureNodeRest kSkeleton[Figure::kNodeCount] = {
    {"n_center", 0.0f, 9.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    {"n_spine", 0.0f, 11.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    {"n_neck", 0.0f, 15.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    {"n_head", 0.0f, 16.5f, 0.3f, 0.0f, 0.0f, 0.0f},
    {"n_waist", 0.0f, 9.5f, 0.0f, 0.0f, 0.0f, 0.0f},
    {"n_chest", 0.0f, 13.0f, 0.5f, 0.0f, 0.0f, 0.0f},
    {"n_collar_l", 1.0f, 14.5f, 0.0f, 0.0f, 0.0f, 0.0f},
    {"n_shoulder_l", 2.0f, 14.5f, 0.0f, 0.0f, 0.0f, 0.0f},
    {"n_elbow_l", 2.5f, 12.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    {"n_hand_l", 2.5f, 9.5f, 1.0f, 0.0f, 0.0f, 10.0f},
    {"n_collar_r", -1.0f, 14.5f, 0.0f, 0.0f, 0.0f, 0.0f},
    {"n_shoulder_r", -2.0f, 14.5f, 0.0f, 0.0f, 0.0f, 0.0f},
    {"n_elbow_r", -2.5f, 12.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    {"n_hand_r", -2.5f, 9.5f, 1.0f, 0.0f, 0.0f, -10.0f},
    {"n_knee_l", 1.0f, 4.5f, 0.3f, 0.0f, 0.0f, 0.0f},
    {"n_ankle_l", 1.0f, 0.8f, 0.0f, 0.0f, 10.0f, 0.0f},
    {"n_toe_l", 1.2f, 0.0f, 1.5f, 0.0f, 10.0f, 0.0f},
    {"n_knee_r", -1.0f, 4.5f, 0.3f, 0.0f, 0.0f, 0.0f},
    {"n_ankle_r", -1.0f, 0.8f, 0.0f, 0.0f, -10.0f, 0.0f},
    {"n_toe_r", -1.2f, 0.0f, 1.5f, 0.0f, -10.0f, 0.0f},
    {nullptr, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},  // the root (Figure::kRootNodeKey)
};
// The nodes' keys, worked out when the code is built: a place entered
// makes dozens of figures in one frame.
struct SkeletonKeys {
    uint32_t key[Figure::kNodeCount];
};
constexpr SkeletonKeys MakeSkeletonKeys() {
    SkeletonKeys keys{};
    for (int i = 0; i < Figure::kNodeCount; ++i)
        keys.key[i] = kSkeleton[i].name ? HashNameConst(kSkeleton[i].name) : Figure::kRootNodeKey;
    return keys;
}
constexpr SkeletonKeys kSkeletonKeys = MakeSkeletonKeys();
}  // namespace

// Read access to a figure's inner state, for the FigureControl functions and for node lookups
// within Figure itself.
struct FigureAccess {
    static const FigureDescription& Description(const Figure* f) { return f->description_; }
    static Vector3 Position(const Figure* f) { return f->position_; }
    static Vector3 Rotation(const Figure* f) { return f->rotation_; }
    static Vector3 Scale(const Figure* f) { return f->scale_; }
    static float Frame(const Figure* f) { return f->frame_; }
    static float BlendWeight(const Figure* f) { return f->blendWeight_; }
    static int Draws(const Figure* f) { return f->draws_; }
    static float Alpha(const Figure* f) { return f->opacity_; }
    static bool Translucent(const Figure* f) { return f->translucent_ != 0; }
    // A figure that is not translucent counts as fully opaque whatever value is stored: with 0.5
    // stored and translucency off, Alpha gives 0.5 and this gives 1.
    static float Opacity(const Figure* f) { return f->translucent_ ? f->opacity_ : 1.0f; }
    static int Variant(const Figure* f) { return f->variant_; }
    static const uint8_t* EditRecord(const Figure* f) { return f->editRecord_; }
    static ColorArgb Highlight(const Figure* f) { return f->highlight_; }
    static const Matrix4* Local(const Figure* f, int i) { return &f->nodes_[i].local; }
    // Searches the figure's own keys, not the shared table, because Build may have renamed some of
    // them. Gives -1 for a key the figure lacks, which callers must test before indexing.
    static int NodeOf(const Figure* f, uint32_t key) {
        for (int i = 0; i < Figure::kNodeCount; ++i)
            if (f->nodes_[i].key == key) return i;
        return -1;
    }
};

namespace {
// The nodes' rest placements, worked out as the program starts: the editor
// builds and rebuilds its preview figure within a menu frame.
struct SkeletonPlacements {
    Matrix4 placement[Figure::kNodeCount];
    SkeletonPlacements() {
        for (int i = 0; i < Figure::kNodeCount; ++i) {
            const FigureNodeRest& n = kSkeleton[i];
            const Vector3 at{n.x, n.y, n.z};
            // The table is in degrees and the matrix call gets radians: the feet's 10 degrees
            // become about 0.1745.
            constexpr float kRadians = 3.14159265f / 180.0f;
            const Vector3 turn{n.pitch * kRadians, n.yaw * kRadians, n.roll * kRadians};
            Matrix::SetRotationTranslation(&placement[i], &turn, &at);
        }
    }
};
const SkeletonPlacements g_restPlacements;
const SkeletonPlacements& RestPlacements() { return g_restPlacements; }
}  // namespace

Figure::Figure()
    : position_{0, 0, 0},
      rotation_{0, 0, 0},
      scale_{1, 1, 1},
      frame_(0),
      blendWeight_(0),
      bodyScale_(1),
      draws_(0),
      description_{} {
    const SkeletonPlacements& rest = RestPlacements();
    for (int i = 0; i < kNodeCount; ++i) {
        // Each figure has its own copy of keys and placements. The local matrix starts as
        // identity, so a node stays at rest until SetNodeMatrix changes it.
        nodes_[i].key = kSkeletonKeys.key[i];
        nodes_[i].placement = rest.placement[i];
        Matrix::SetIdentity(&nodes_[i].local);
    }
}

// The stand-in's edit block keeps the figure's size in the second value of
// its first part pair, in percent (50..200; anything else is standard size).
void Figure::Build(const FigureDescription* description, bool edit) {
    // Works on a copy, so the caller's description may go away afterwards and is not altered by
    // the cutting of names below.
    description_ = *description;
    FigureDescription& d = description_;
    // The last byte of each name is forced to zero so that hashing a name that fills its whole
    // field still stops inside it.
    d.model[FigureDescription::kNameSize - 1] = d.texture[FigureDescription::kNameSize - 1] = '\0';
    for (auto& name : d.motionSets) name[FigureDescription::kNameSize - 1] = '\0';
    if (edit) {
        const int percent = d.editParts[0][1];
        // 120 percent gives 1.2, while 0 or 250 gives 1.0.
        bodyScale_ = percent >= 50 && percent <= 200 ? float(percent) / 100.0f : 1.0f;
        // The edit model's skeleton names its head and hands as the editor asks for them.
        constexpr uint32_t kRenames[3][2] = {{HashNameConst("n_head"), HashNameConst("head")},
                                             {HashNameConst("n_hand_r"), HashNameConst("R_hand")},
                                             {HashNameConst("n_hand_l"), HashNameConst("L_hand")}};
        // A renamed node no longer answers to its old key. No new name is itself an old one, so a
        // node is renamed at most once and building again changes nothing more.
        for (Node& n : nodes_)
            for (const auto& rename : kRenames)
                if (n.key == rename[0]) n.key = rename[1];
        // For any other kind the record keeps what it held before.
        if (d.editKind == 2) std::memcpy(editRecord_, d.editRecord, sizeof editRecord_);
    }
    // The figure's motion sets go into its library. The stand-in's models
    // carry no motion data: a set's motions come from the disc's motion-set
    // pack where it lists them, and the library finds every other key from
    // now on (of the default length). Packs, unlike them, answer only the
    // keys they list.
    if (d.library) MotionAccess::LoadFigureSets(d.library, d);
    if (!d.callback) return;
    // Block i: the keys of set i's motions, "<set>_00", "<set>_01", ...
    uint8_t block[kFigureBlockWords * 4];
    // The keys continue the set's key digit by digit (a fighter's load makes
    // 560 of them in one frame: no formatting).
    static_assert(kFigureBlockWords <= 100, "two-digit suffixes");
    for (int i = 0; i < FigureDescription::kMotionSets; ++i) {
        const uint32_t set = NameHashAppend(HashName(d.motionSets[i]), "_");
        // The hash is carried on from the shared front part of the name. For a set named "abc",
        // the key so far covers "abc_", a tens digit of 1 extends it to "abc_1", and word 13 only
        // needs the "3" added.
        for (int tens = 0; tens * 10 < kFigureBlockWords; ++tens) {
            const char high[2] = {char('0' + tens), '\0'};
            const uint32_t prefix = NameHashAppend(set, high);
            // The first bound cuts the last group short when the block's word count is not a
            // multiple of ten.
            for (int w = tens * 10; w < kFigureBlockWords && w < tens * 10 + 10; ++w) {
                const char low[2] = {char('0' + w % 10), '\0'};
                WriteU32LE(block + 4 * w, NameHashAppend(prefix, low));
            }
        }
        // Unnamed sets are not skipped, so the callback is run for each set index in rising order.
        d.callback(d.slot, i, block);
    }
}

// Build finishes its work before it returns, so there is never anything to wait for.
bool Figure::IsDone() { return HOST_RETURN(true, static_cast<const void*>(this)); }
// Does not advance time. It poses the attached skeleton again, which is how changes made by
// SetFrame, SetMotion or SetNodeMatrix reach it, since those do not pose it themselves.
void Figure::Update() {
    HOST_CALL(static_cast<const void*>(this));
    if (skeleton_) PoseSkeleton();
}
// Posed at once, so the skeleton's nodes are right before the first Update. An empty reference
// detaches the old skeleton, which keeps its last pose.
void Figure::SetSkeleton(const SkeletonRef& skeleton) {
    HOST_CALL(static_cast<const void*>(this), skeleton ? skeleton->NodeCount() : -1);
    skeleton_ = skeleton;
    if (skeleton_) PoseSkeleton();
}
void Figure::PoseSkeleton() {
    Matrix4 scaling, turn, world;
    Matrix::SetScaling(&scaling, &scale_);
    Matrix::SetRotationTranslation(&turn, &rotation_, &position_);
    // The figure's scale, rotation and position are combined once and then applied to each node's
    // place in model space.
    Matrix::Multiply(&world, &scaling, &turn);
    for (SkeletonNode& n : skeleton_->nodes_) {
        Matrix4 local;
        // The skeleton may have nodes this figure does not know. They get identity and so end up
        // at the figure's own placement instead of using an unset matrix.
        if (!GetNodeMatrix(n.key_, &local)) Matrix::SetIdentity(&local);
        Matrix::Multiply(&n.world_, &local, &world);
    }
}
void Figure::Draw() {
    ++draws_;
    HOST_CALL(static_cast<const void*>(this), position_.x, position_.y, position_.z, rotation_.y, frame_);
}
// Counts as a draw like Draw does, but leaves the figure's own position and rotation unchanged.
// The matrix is read at once, so it must not be null.
void Figure::DrawWithMatrix(const Matrix4* m) {
    ++draws_;
    HOST_CALL(static_cast<const void*>(this), m->m[0], m->m[1], m->m[2], m->m[12], m->m[13], m->m[14]);
}

// Holds the value between 0 and 1; a NaN fails both comparisons and becomes 0. Writes the same
// field as SetOpacity, so the later call wins.
void Figure::SetAlpha(float alpha) { opacity_ = alpha >= 1.0f ? 1.0f : alpha > 0.0f ? alpha : 0.0f; }

bool Figure::GetNodeMatrix(uint32_t nodeKey, Matrix4* out) {
    const int i = FigureAccess::NodeOf(this, nodeKey);
    if (i < 0) return false;
    // Combines the caller's local change with the rest placement. The result is in model space:
    // the figure's position, rotation and scale are not in it.
    Matrix::Multiply(out, &nodes_[i].local, &nodes_[i].placement);
    // The skeleton moves with its root: along the figure's own facing; the
    // reaching limb goes further.
    out->m[14] += rootForward_;
    // limbNode_ is -1 when no limb reaches, which cannot equal the valid index found above.
    if (i == limbNode_) out->m[14] += limbForward_;
    return true;
}
// Replaces only the local change and leaves the rest placement alone. A key the figure lacks is
// traced as not found and otherwise ignored.
void Figure::SetNodeMatrix(uint32_t nodeKey, const Matrix4* matrix) {
    const int i = FigureAccess::NodeOf(this, nodeKey);
    HOST_CALL(static_cast<const void*>(this), nodeKey, i >= 0);
    if (i >= 0) nodes_[i].local = *matrix;
}
// Puts the node back to its rest placement; mode is only traced.
void Figure::ClearNodeMatrix(uint32_t nodeKey, int mode) {
    const int i = FigureAccess::NodeOf(this, nodeKey);
    HOST_CALL(static_cast<const void*>(this), nodeKey, mode, i >= 0);
    if (i >= 0) Matrix::SetIdentity(&nodes_[i].local);
}
// Gives the translation part of the node's matrix, in model space and with the motion's forward
// movement included. If the node is not found, out is left untouched.
bool Figure::FindNode(uint32_t nodeKey, Vector3* out) {
    Matrix4 m;
    const bool found = GetNodeMatrix(nodeKey, &m);
    if (found) *out = Vector3{m.m[12], m.m[13], m.m[14]};
    return found;
}
void Figure::SetTranslucent(int enabled) {
    HOST_CALL(static_cast<const void*>(this), enabled);
    translucent_ = enabled;
}
// Stores the value as given, unlike SetAlpha, which limits it.
void Figure::SetOpacity(float opacity) {
    HOST_CALL(static_cast<const void*>(this), opacity);
    opacity_ = opacity;
}
// flag is a mask: every bit set in it is switched together, and the other bits keep their state.
void Figure::SetPartFlag(uint32_t flag, int on) {
    HOST_CALL(static_cast<const void*>(this), flag, on);
    if (on)
        partFlags_ |= flag;
    else
        partFlags_ &= ~flag;
}
void Figure::SetFlagA(int flag) {
    HOST_CALL(static_cast<const void*>(this), flag);
    flagA_ = flag;
}
void Figure::SetDamageLook(int part, float amount, bool blend) {
    HOST_CALL(static_cast<const void*>(this), part, amount, blend);
    // Only parts 0 to 3 are kept; other numbers are traced and ignored.
    if (part >= 0 && part < 4) damageLook_[part] = amount;
}
void Figure::SetVariant(int variant) {
    HOST_CALL(static_cast<const void*>(this), variant);
    variant_ = variant;
}
void CharacterMotion::Update(float seconds) {
    // Speed scales a rate of 30 frames a second: half a second at speed 2 moves 30 frames.
    position += seconds * 30.0f * speed;
    // A length of 0 or less means no known end, so the position just runs on.
    if (length <= 0.0f || position < length) return;
    // Only the value 1 loops. Whole lengths are taken off so the overshoot carries into the next
    // round: position 95 with length 40 becomes 15. Any other value stops at the end and sets
    // ended, which is not cleared here.
    if (loop == 1) {
        while (position >= length) position -= length;
    } else {
        position = length;
        ended = 1;
    }
}
void Figure::SetFrame(int layer, float frame) {
    HOST_CALL(static_cast<const void*>(this), layer, frame);
    // Remembers the frame of whichever layer was set last, while only layer 0 drives frame_ and
    // with it the forward movement.
    lastFrame_ = frame;
    if (layer != 0) return;
    frame_ = frame;
    UpdateForward();
}
// Every node asks its forward move each frame: it is worked out once, when
// the motion or its frame changes.
void Figure::UpdateForward() {
    // The same limits as MotionData::RootOffset, using the values SetMotion copied. rootFrames_
    // has already been through GetRootFrames, so it is never longer than the motion.
    rootForward_ = rootStep_ * std::min(std::max(frame_, 0.0f), float(rootFrames_));
    limbForward_ = limbNode_ >= 0 ? MotionData::LimbOffset(limb_, frame_) : 0.0f;
}
void Figure::SetBlendWeight(float weight) {
    HOST_CALL(static_cast<const void*>(this), weight);
    blendWeight_ = weight;
}
// Rotation, scale and position each pose the skeleton again at once, so a reader of its nodes
// between two Updates sees the figure where it now stands.
void Figure::SetRotation(const Vector3* radians) {
    HOST_CALL(static_cast<const void*>(this), radians->x, radians->y, radians->z);
    rotation_ = *radians;
    if (skeleton_) PoseSkeleton();
}
void Figure::SetScale(const Vector3* scale) {
    HOST_CALL(static_cast<const void*>(this), scale->x, scale->y, scale->z);
    scale_ = *scale;
    if (skeleton_) PoseSkeleton();
}
void Figure::SetPosition(const Vector3* position) {
    HOST_CALL(static_cast<const void*>(this), position->x, position->y, position->z);
    position_ = *position;
    if (skeleton_) PoseSkeleton();
}
// The size Build took from the edit block is only reported; posing uses scale_ alone.
float Figure::GetBodyScale() { return HOST_RETURN(bodyScale_, static_cast<const void*>(this)); }

namespace MotionControl {
const std::vector<uint32_t>& PackTags(const MotionLibrary* library) { return MotionAccess::PackTags(library); }
const std::vector<uint32_t>& EntryKeys(const MotionLibrary* library) { return MotionAccess::EntryKeys(library); }
// With a library, the key's motion is replaced there at once. Without one, the length waits in the
// shared table until Find meets a library that lacks the key.
void SetLength(MotionLibrary* library, uint32_t key, int frames) {
    if (library)
        MotionAccess::Put(library, key, frames);
    else
        Lengths().every[key] = frames;
}
// Reaches only entries read and motions made up from now on; those already in a library keep their
// length.
void SetDefaultLength(int frames) { Lengths().defaultFrames = frames; }
}  // namespace MotionControl

namespace FigureControl {
// Refers to the figure's own copy, so it is good only while the figure lives, and the next Build
// changes it.
const FigureDescription& Description(const Figure* figure) { return FigureAccess::Description(figure); }
Vector3 Position(const Figure* figure) { return FigureAccess::Position(figure); }
Vector3 Rotation(const Figure* figure) { return FigureAccess::Rotation(figure); }
Vector3 Scale(const Figure* figure) { return FigureAccess::Scale(figure); }
float Frame(const Figure* figure) { return FigureAccess::Frame(figure); }
float BlendWeight(const Figure* figure) { return FigureAccess::BlendWeight(figure); }
int Draws(const Figure* figure) { return FigureAccess::Draws(figure); }
float Alpha(const Figure* figure) { return FigureAccess::Alpha(figure); }
bool Translucent(const Figure* figure) { return FigureAccess::Translucent(figure); }
float Opacity(const Figure* figure) { return FigureAccess::Opacity(figure); }
int Variant(const Figure* figure) { return FigureAccess::Variant(figure); }
// Gives only the local change set through SetNodeMatrix, without rest placement or forward
// movement; Figure::GetNodeMatrix gives the combined matrix. out is untouched for an unknown key.
bool NodeMatrix(const Figure* figure, uint32_t nodeKey, Matrix4* out) {
    const int i = FigureAccess::NodeOf(figure, nodeKey);
    if (i >= 0) *out = *FigureAccess::Local(figure, i);
    return i >= 0;
}
const uint8_t* EditRecord(const Figure* figure) { return FigureAccess::EditRecord(figure); }
ColorArgb Highlight(const Figure* figure) { return FigureAccess::Highlight(figure); }
}  // namespace FigureControl

namespace {
// The record as hex, for the trace (what a road reads the recolour from).
std::string RecordHex(const uint8_t* record) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (uint32_t i = 0; i < Figure::kEditRecordSize; ++i) {
        out.push_back(kDigits[record[i] >> 4]);
        out.push_back(kDigits[record[i] & 15]);
    }
    return out;
}
}  // namespace
void Figure::ApplyColors(const uint8_t* record, const uint8_t* appearance) {
    // The appearance block is the record's own (its +68): one copy carries both.
    if (record) std::memcpy(editRecord_, record, sizeof editRecord_);
    (void)appearance;
    // The hex is built only while recording: the editor recolours every frame.
    HostTrace::OpSite& site = HOST_OP_SITE();
    // The hex string is a temporary that lasts until Record returns, which is long enough for the
    // view passed to it. When not recording, the call is still counted.
    if (HostTrace::g_ring.recording)
        HostTrace::Record(site.info, static_cast<const void*>(this),
                          record ? std::string_view(RecordHex(editRecord_)) : std::string_view());
    else
        ++site.info->count;
}
void Figure::ApplyBodyValues(const uint8_t* record) {
    // Replaces just the three 16-bit values at bytes 60 to 65 and leaves the rest of the record as
    // ApplyColors or Build set it. A null record changes nothing and is traced as zeros.
    if (record) std::memcpy(editRecord_ + 60, record + 60, 6);
    HOST_CALL(static_cast<const void*>(this), record ? ReadS16LE(record + 60) : 0, record ? ReadS16LE(record + 62) : 0,
              record ? ReadS16LE(record + 64) : 0);
}
void Figure::SetHighlight(ColorArgb colour) {
    highlight_ = colour;
    HOST_CALL(static_cast<const void*>(this), colour.argb);
}
// Copies the motion's travel instead of holding the motion, so replacing that key in the library
// later does not affect this figure. An empty reference clears all movement. The current frame is
// not rewound: the new offsets are worked out for the frame already set.
void Figure::SetMotion(const MotionRef& motion, int loop) {
    HOST_CALL(static_cast<const void*>(this), motion ? motion->GetKey() : 0u, loop);
    rootStep_ = motion ? motion->GetRootStep() : 0.0f;
    rootFrames_ = motion ? motion->GetRootFrames() : 0;
    limb_ = motion ? motion->GetLimbReach() : MotionData::LimbReach();
    // The node key is turned into an index once, so GetNodeMatrix needs only an integer
    // comparison. A limb whose node this figure lacks gives -1 and does not reach.
    limbNode_ = limb_.node ? FigureAccess::NodeOf(this, limb_.node) : -1;
    UpdateForward();
}
void Figure::SetMotionTime(float weight, float frame, float ticks) {
    HOST_CALL(static_cast<const void*>(this), weight, frame, ticks);
    // Sets both frames as SetFrame does for layer 0, but in a single call; weight and ticks are
    // only traced.
    frame_ = lastFrame_ = frame;
    UpdateForward();
}
void Figure::EndBlend() { HOST_CALL(static_cast<const void*>(this)); }
void Figure::SetFaceMotion(uint32_t faceKey) { HOST_CALL(static_cast<const void*>(this), faceKey); }
void Figure::SetFaceBlend(float amount) { HOST_CALL(static_cast<const void*>(this), amount); }
// Only traced: frame_ moves through SetFrame and SetMotionTime, not through the time given here.
void Figure::AdvanceTime(float seconds) { HOST_CALL(static_cast<const void*>(this), seconds); }
void Figure::SetOption(int option) { HOST_CALL(static_cast<const void*>(this), option); }
// The ExpressionBlock calls are traced against the figure and leave its state as it is.
void ExpressionBlock::SetFaces(Figure* figure, uint32_t neutral, uint32_t happy, uint32_t unhappy) {
    HOST_CALL(static_cast<const void*>(figure), neutral, happy, unhappy);
}
void ExpressionBlock::SetTalking(Figure* figure, int talking) {
    HOST_CALL(static_cast<const void*>(figure), talking);
}
void ExpressionBlock::Select(Figure* figure, int expression) {
    HOST_CALL(static_cast<const void*>(figure), expression);
}

void Figure::SetFace(const FaceExpression* face) {
    // Keeps the key and not the pointer, so the face may be dropped from its library afterwards.
    // No face is stored as key 0.
    faceKey_ = face ? face->GetKey() : 0;
    HOST_CALL(static_cast<const void*>(this), faceKey_);
}
void Figure::SetTalkMotion(const MotionRef& motion) {
    HOST_CALL(static_cast<const void*>(this), motion ? motion->GetKey() : 0u);
}
void Figure::SetTalking(int talking) { HOST_CALL(static_cast<const void*>(this), talking); }
void Figure::SetEasedValue(float value) { eased_ = value; }
void Figure::AttachExtraModel(const void* model, const void* texture) {
    HOST_CALL(static_cast<const void*>(this), model, texture);
}
void Figure::SetExtraModelVisible(int visible) { HOST_CALL(static_cast<const void*>(this), visible); }
void Figure::SetWorkBuffer(void* buffer, uint32_t size) {
    HOST_CALL(static_cast<const void*>(this), static_cast<const void*>(buffer), size);
}

struct FaceLibrary::Faces {
    std::map<uint32_t, boost::shared_ptr<FaceExpression>> byKey;
};

FaceLibrary::FaceLibrary() : faces_(new Faces) { HostTrace::ObjectCreated(this); }
FaceLibrary::~FaceLibrary() {
    HostTrace::ObjectReleased(this);
    delete faces_;
}
void FaceLibrary::LoadPack(const void* data, uint32_t size, int a, int b) {
    if (data && size < 4) {
        HOST_CALL(data, size, a, b, false);
        return;
    }
    HOST_CALL(data, size, a, b, data != nullptr);
    // Data that does not begin with the pack's magic word adds no faces.
    if (!data || ReadU32LE(static_cast<const uint8_t*>(data)) != PackFormat::kMagic) return;
    PackReader pack;
    if (!pack.Attach(data, size)) return;  // reported by the reader
    // Goes through AddEntry, so each entry is traced singly and empty ones are skipped.
    for (uint32_t i = 0; i < pack.EntryCount(); ++i)
        AddEntry(pack.EntryKeyAt(i), pack.EntryDataAt(i), pack.EntrySizeAt(i));
}
void FaceLibrary::AddEntry(uint32_t key, const void* data, uint32_t size) {
    HOST_CALL(key, data, size);
    if (!data || !size) return;
    // Only the key is kept; the entry's data just has to be present. A repeated key destroys the
    // earlier face, and a pointer that Find gave out for it is then no longer valid.
    faces_->byKey[key].reset(new FaceExpression(key));
}
void FaceLibrary::Clear() {
    HOST_CALL(static_cast<const void*>(this));
    faces_->byKey.clear();
}
// The library keeps ownership: the pointer holds until the key is added again, the library is
// cleared or it is destroyed. A null library and an unknown key both give null.
const FaceExpression* FaceLibrary::Find(FaceLibrary* library, uint32_t key) {
    const FaceExpression* face = nullptr;
    if (library) {
        const auto it = library->faces_->byKey.find(key);
        if (it != library->faces_->byKey.end()) face = it->second.get();
    }
    HOST_CALL(static_cast<const void*>(library), key, face != nullptr);
    return face;
}
const FaceExpression* FaceLibrary::FindByName(FaceLibrary* library, const char* name) {
    return Find(library, HashName(name));
}
