// The overlay loader: one image resident at a time. The image is read and
// checked whole (host/OverlayHeader.h, then its module's ELF headers)
// before any of it becomes code; its module is then loaded from memory, its
// lists are checked against the header, its static initialisers run in table
// order and the scene is built by its exported constructor.
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/Console.h"
#include "host/FrameClock.h"
#include "host/GameData.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/DiskOpen.h"
#include "hostcore/control/DiskControl.h"
#include "hostcore/control/OverlayControl.h"
#include "hostcore/control/RecordFieldsControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/control/VectorGameStateControl.h"
#include "host/IScene.h"
#include "host/OverlayHeader.h"
#include "host/OverlayModule.h"

namespace {
typedef void (*SectionsFn)(OverlayModuleSections*);
typedef IScene* (*ConstructFn)();

struct Resident {
    void* handle = nullptr;
    int fd = -1;           // the memory file the module was loaded from
    std::string loadName;  // the name dlopen knows the module by
    uint32_t overlayId = 0;
    std::string name;
    IScene* scene = nullptr;
    bool initialised = false;                 // the static initialisers have run
    std::vector<GlobalObjectRecord> globals;  // in record order
};
Resident g_resident;
bool g_classMissing = false;

bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

std::string DlError() {
    const char* e = dlerror();
    return e ? e : "unknown error";
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

void RunGlobalDestructors() {
    // The host's own holdings of the overlay's objects go first: their
    // destructors are the overlay's code, which is about to be unloaded.
    StandIn::OverlayUnloading();
    if (!g_resident.initialised) return;
    HostTrace::Event("OverlayLoader::RunGlobalDestructors", g_resident.name, g_resident.globals.size());
    for (auto it = g_resident.globals.rbegin(); it != g_resident.globals.rend(); ++it)
        it->destructor(it->object, kGlobalDestroyFlags);
    g_resident.initialised = false;
}

// Unload the module and forget it. False when the module stayed mapped (a
// later image could then be taken for it).
bool CloseModule(std::string* error) {
    bool ok = true;
    if (g_resident.handle) {
        if (dlclose(g_resident.handle) != 0)
            ok = Fail(error, "overlay " + g_resident.name + " cannot be unloaded: " + DlError());
        void* still = dlopen(g_resident.loadName.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (still) {
            dlclose(still);
            ok = Fail(error, "overlay " + g_resident.name + " stayed resident after unloading");
        }
    }
    if (g_resident.fd >= 0) close(g_resident.fd);
    ResourceControl::Clear();
    // Nothing in hostcore may point into the unloaded image or its memory (the
    // scene's graphics blocks go here too: the Graphics module frees them).
    StandIn::OverlayUnloaded();
    g_resident = Resident();
    return ok;
}

#if defined(__x86_64__)
constexpr unsigned kHostMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kHostMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr unsigned kHostMachine = EM_386;
#elif defined(__arm__)
constexpr unsigned kHostMachine = EM_ARM;
#else
constexpr unsigned kHostMachine = EM_NONE;  // not checked
#endif

uint64_t ReadWord(const uint8_t* p, bool is64) {
    return is64 ? uint64_t(ReadU32LE(p)) | (uint64_t(ReadU32LE(p + 4)) << 32) : ReadU32LE(p);
}

// The dynamic loader trusts the module's program headers: a segment that lies
// beyond the bytes given would fault inside dlopen. So the module must be a
// shared object of this host whose every segment lies within it.
bool CheckModule(const uint8_t* d, size_t size, std::string* error) {
    const bool is64 = sizeof(void*) == 8;
    const size_t ehsize = is64 ? 64 : 52;
    if (size < ehsize || std::memcmp(d, ELFMAG, SELFMAG) != 0 || d[EI_CLASS] != (is64 ? ELFCLASS64 : ELFCLASS32) ||
        d[EI_DATA] != ELFDATA2LSB || ReadU16LE(d + 16) != ET_DYN ||
        (kHostMachine != EM_NONE && ReadU16LE(d + 18) != kHostMachine))
        return Fail(error, "its module is not a shared object of this host");
    const uint64_t phoff = ReadWord(d + (is64 ? 32 : 28), is64);
    const unsigned phentsize = ReadU16LE(d + (is64 ? 54 : 42));
    const unsigned phnum = ReadU16LE(d + (is64 ? 56 : 44));
    if (phentsize < (is64 ? 56u : 32u) || phnum == 0 || phoff > size || uint64_t(phentsize) * phnum > size - phoff)
        return Fail(error, "its module's program headers lie outside it");
    for (unsigned i = 0; i < phnum; ++i) {
        const uint8_t* ph = d + phoff + uint64_t(phentsize) * i;
        const uint64_t offset = ReadWord(ph + (is64 ? 8 : 4), is64);
        const uint64_t filesz = ReadWord(ph + (is64 ? 32 : 16), is64);
        if (offset > size || filesz > size - offset)
            return Fail(error, "its module is damaged: segment " + std::to_string(i) + " lies outside its " +
                                   std::to_string(size) + " bytes");
    }
    return true;
}

// An image copied whole into a memory file of its own and mapped from there:
// the bytes checked are the bytes loaded, whatever happens to the disc file
// meanwhile. The copy stays in the kernel, so a large image (a sanitized
// module is tens of megabytes) costs no zero-filled heap block and no copy
// through it, which were most of a sanitized scene's start.
class ImageCopy {
public:
    ImageCopy() = default;
    ImageCopy(const ImageCopy&) = delete;
    ImageCopy& operator=(const ImageCopy&) = delete;
    ~ImageCopy() { Close(); }

    // False when the file is refused or cannot be read (the console told
    // why, `why` is left empty) or the memory file cannot take it (`why`).
    bool Read(const std::string& path, std::string* why) {
        Close();
        size_t size = 0;
        const int in = DiskControl::OpenWhole(path.c_str(), &size);
        if (in < 0) return false;
        fd_ = memfd_create("overlay_image", MFD_CLOEXEC);
        if (fd_ < 0) {
            *why = std::string("cannot create a memory file: ") + std::strerror(errno);
            close(in);
            return false;
        }
        size_t left = size;
        while (left > 0) {
            const ssize_t n = sendfile(fd_, in, nullptr, left);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                *why = std::string("cannot write a memory file: ") + std::strerror(errno);
                close(in);
                Close();
                return false;
            }
            if (n == 0) break;
            left -= size_t(n);
        }
        // Short, or grown since it was opened: the size checks no longer hold.
        char more;
        ssize_t n = 0;
        while (left == 0 && (n = read(in, &more, 1)) < 0 && errno == EINTR) {
        }
        bool ok = left == 0 && n == 0;
        close(in);
        if (ok && size > 0) {
            void* p = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd_, 0);
            ok = p != MAP_FAILED;
            if (ok) data_ = static_cast<const uint8_t*>(p);
        }
        if (!ok) {
            HostPrintf("DiskFile: cannot read \"%s\"\n", path.c_str());
            Close();
            return false;
        }
        size_ = size;
        DiskControl::NameHeldBytes(data_, size_, path);
        return true;
    }
    const uint8_t* Data() const { return data_; }
    size_t Size() const { return size_; }
    void Close() {
        if (data_) {
            DiskControl::ForgetHeldBytes(data_);
            munmap(const_cast<uint8_t*>(data_), size_);
        }
        if (fd_ >= 0) close(fd_);
        data_ = nullptr;
        size_ = 0;
        fd_ = -1;
    }

private:
    int fd_ = -1;
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

// Load the module bytes of a checked image from memory.
bool OpenModule(const uint8_t* payload, size_t size, const std::string& name, std::string* error) {
    int fd = memfd_create(("overlay_" + name).c_str(), MFD_CLOEXEC);
    if (fd < 0) return Fail(error, std::string("cannot create a memory file: ") + std::strerror(errno));
    if (!WriteAll(fd, payload, size)) {
        close(fd);
        return Fail(error, std::string("cannot write a memory file: ") + std::strerror(errno));
    }
    g_resident.fd = fd;
    g_resident.loadName = "/proc/self/fd/" + std::to_string(fd);
    g_resident.handle = dlopen(g_resident.loadName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!g_resident.handle) return Fail(error, "its module does not load: " + DlError());
    return true;
}
}  // namespace

namespace OverlayLoader {
bool CheckImage(const uint8_t* data, size_t size, OverlayImage* out, std::string* error) {
    OverlayImage image;
    if (!ParseOverlayImage(data, size, &image, error)) return false;
    if (!CheckModule(data + image.payloadOffset, image.payloadSize, error)) return false;
    if (out) *out = std::move(image);
    return true;
}

IScene* Load(int32_t sceneId, std::string* error) {
    g_classMissing = false;
    if (g_resident.handle) {
        Fail(error, "overlay " + g_resident.name + " is still loaded");
        return nullptr;
    }
    const SceneTableEntry* entry = FindSceneEntry(sceneId);
    const char* name = entry ? OverlayName(entry->overlayId) : nullptr;
    if (!name) {
        Fail(error, "scene " + std::to_string(sceneId) + " is not in hostcore's scene table");
        return nullptr;
    }
    const std::string path = std::string("overlay/") + name + ".ovl";
    const std::string refused = "overlay image " + path + " refused: ";

    ImageCopy file;
    std::string why;
    if (!file.Read(path, &why)) {
        Fail(error, why.empty() ? "overlay image " + path + " for scene " + std::to_string(sceneId) + " cannot be read"
                                : refused + why);
        return nullptr;
    }
    OverlayImage image;
    if (!CheckImage(file.Data(), file.Size(), &image, &why)) {
        Fail(error, refused + why);
        return nullptr;
    }
    if (image.header.overlayId != entry->overlayId) {
        Fail(error, refused + "it holds overlay " + std::to_string(image.header.overlayId) + ", scene " +
                        std::to_string(sceneId) + " needs overlay " + std::to_string(entry->overlayId) + " (" + name +
                        ")");
        return nullptr;
    }

    g_resident.overlayId = entry->overlayId;
    g_resident.name = name;
    auto abandon = [&](const std::string& text) -> IScene* {
        Fail(error, text);
        RunGlobalDestructors();
        CloseModule(nullptr);
        return nullptr;
    };

    // The scene's resources are in place before anything of the image runs.
    // An overlay that ships a pack needs it; another gets one the disc has.
    const std::string pack = std::string("res/") + name + ".pack";
    const std::string packHost = DiskControl::Resolve(pack.c_str());
    const bool packOnDisc = !packHost.empty() && access(packHost.c_str(), F_OK) == 0;
    if (!packOnDisc && OverlayHasPack(entry->overlayId)) {
        const std::string text = "resource pack " + pack + " of overlay " + name + " is missing";
        HostError("%s", text.c_str());
        return abandon(text);
    }
    if (packOnDisc && !ResourceControl::LoadPack(pack.c_str()))
        return abandon("resource pack " + pack + " of overlay " + name + " cannot be loaded");

    const uint8_t* module = file.Data() + image.payloadOffset;
    if (!OpenModule(module, image.payloadSize, name, &why)) return abandon(refused + why);
    file.Close();
    auto sections = reinterpret_cast<SectionsFn>(dlsym(g_resident.handle, HS_OVERLAY_SECTIONS_SYMBOL));
    if (!sections) return abandon(refused + "its module has no " HS_OVERLAY_SECTIONS_SYMBOL);
    OverlayModuleSections s = {};
    sections(&s);
    const size_t moduleInits = s.staticInitBegin ? size_t(s.staticInitEnd - s.staticInitBegin) : 0;
    const size_t moduleGlobals = s.destructorBegin ? size_t(s.destructorEnd - s.destructorBegin) : 0;
    if (moduleInits != image.header.staticInitCount)
        return abandon(refused + "the header counts " + std::to_string(image.header.staticInitCount) +
                       " static initialisers, its module has " + std::to_string(moduleInits));
    if (moduleGlobals != image.header.globalDestructorCount)
        return abandon(refused + "the header counts " + std::to_string(image.header.globalDestructorCount) +
                       " global-destructor records, its module has " + std::to_string(moduleGlobals));
    // Indexes were checked against the header's counts, which now equal the module's.
    for (const GlobalDestructorEntry& e : image.destructors) {
        GlobalObjectRecord r = {s.destructorBegin[e.object].object, s.destructorBegin[e.destructor].destructor};
        if (!r.object || !r.destructor) return abandon(refused + "a global-destructor record of its module is empty");
        g_resident.globals.push_back(r);
    }
    for (uint32_t index : image.staticInits)
        if (!s.staticInitBegin[index]) return abandon(refused + "a static initialiser of its module is empty");

    HostTrace::Event("OverlayLoader::RunStaticInitialisers", name, image.staticInits.size());
    g_resident.initialised = true;
    for (uint32_t index : image.staticInits) s.staticInitBegin[index]();

    const std::string symbol = std::string(HS_OVERLAY_CONSTRUCTOR_PREFIX) + entry->className;
    auto construct = reinterpret_cast<ConstructFn>(dlsym(g_resident.handle, symbol.c_str()));
    if (!construct) {
        g_classMissing = true;
        return abandon("overlay " + std::string(name) + " has no constructor " + symbol);
    }
    HostTrace::Event("OverlayLoader::ConstructScene", entry->className);
    g_resident.scene = construct();
    if (!g_resident.scene) return abandon("the constructor of " + std::string(entry->className) + " returned no scene");
    // A scene that reads its request gets it before Initialize.
    using RequestFn = void (*)(IScene*, const SceneRequest*);
    const std::string setter = std::string(HS_OVERLAY_REQUEST_PREFIX) + entry->className;
    if (auto setRequest = reinterpret_cast<RequestFn>(dlsym(g_resident.handle, setter.c_str())))
        setRequest(g_resident.scene, GetSceneManager()->GetSceneParameter());
    return g_resident.scene;
}

bool Unload(std::string* error) {
    if (!g_resident.handle) return true;
    HostTrace::Event("OverlayLoader::Unload", g_resident.name);
    if (g_resident.scene) DestroyScene(g_resident.scene, 3);
    g_resident.scene = nullptr;
    RunGlobalDestructors();
    return CloseModule(error);
}

bool IsLoaded() { return g_resident.handle != nullptr; }

bool SceneClassMissing() { return g_classMissing; }

uint32_t LoadedOverlayId() { return g_resident.handle ? g_resident.overlayId : 0; }
}  // namespace OverlayLoader

bool SceneImageOnDisc(int32_t sceneId) {
    const SceneTableEntry* entry = FindSceneEntry(sceneId);
    const char* name = entry ? OverlayName(entry->overlayId) : nullptr;
    if (!name) return false;
    const std::string host = DiskControl::Resolve((std::string("overlay/") + name + ".ovl").c_str());
    return !host.empty() && access(host.c_str(), F_OK) == 0;
}

bool SceneNotBuiltYet(int32_t sceneId) {
    const SceneTableEntry* entry = FindSceneEntry(sceneId);
    if (!entry || !OverlayName(entry->overlayId) || OverlayOnEveryDisc(entry->overlayId)) return false;
    return !SceneImageOnDisc(sceneId);
}

namespace {
FILE* g_resultReport = nullptr;

}  // namespace

BattleResultsSeen BattleResultsSeenNow() {
    return BattleResultsSeen{HostTrace::EventCount("BattleJudge::Result"), HostTrace::EventCount("BattleFlow::Result")};
}

// Reports the battle results recorded since `*seen` (one a frame at most in
// practice; the last one is the trace's): the judge's, and a linked fight's
// end the partner forced, which its judge never decides.
void ReportBattleResults(BattleResultsSeen* seen) {
    static constexpr std::string_view kJudged = "BattleJudge::Result", kFlow = "BattleFlow::Result";
    const size_t judged = HostTrace::EventCount(kJudged), flow = HostTrace::EventCount(kFlow);
    const bool newJudged = judged != seen->judged, newFlow = flow != seen->flow;
    seen->judged = judged;
    seen->flow = flow;
    if (!g_resultReport) return;
    if (newJudged) {
        const TraceRecord* r = HostTrace::Last(kJudged);
        if (r && r->args.size() >= 5) {
            const std::string line = BattleResultLine(int(r->args[0].AsInt()), r->args[1].Text(), r->args[2].Text(),
                                                      int(r->args[3].AsInt()), int(r->args[4].AsInt()));
            std::fprintf(g_resultReport, "%s\n", line.c_str());
        }
    }
    // A judge that decided in the frame the partner's end came has said it.
    if (newFlow && !newJudged) {
        const TraceRecord* r = HostTrace::Last(kFlow);
        if (r && r->args.size() >= 2 && r->args[1].Text() == "peer ended")
            std::fprintf(g_resultReport, "battle: draw forced by the partner, whose fight had ended\n");
    }
    std::fflush(g_resultReport);
}

namespace {
// The records a player wins or loses by, as the outcome line names them.
struct OutcomeField {
    GameRecordId record;
    const char* field;
    const char* label;
};
const OutcomeField kOutcomeFields[kOutcomeValues] = {
    {kPlayerData, "money", "money"},
    {kPlayerData, "chips", "chips"},
    {kMiniGameRecords, "mahjong_points", "mahjong points"},
    {kPlayerData, "experience", "experience"},
};

// "12,345", "-200": the figures a player reads.
std::string Grouped(long long value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return (value < 0 ? "-" : "") + digits;
}

SceneRunResult& Stopped(SceneRunResult& r, SceneRunResult::Stop stop, const std::string& error) {
    r.stop = stop;
    r.failed = true;
    r.error = error;
    return r;
}
}  // namespace

void SetResultReport(FILE* out) { g_resultReport = out; }

OutcomeValues ReadOutcomeValues() {
    OutcomeValues values = {};
    for (size_t i = 0; i < kOutcomeValues; ++i) {
        const RecordFields::Field* f = RecordFields::FindField(kOutcomeFields[i].record, kOutcomeFields[i].field);
        const GameRecord* r = GameDataInstance.records[kOutcomeFields[i].record];
        values.value[i] = f && r ? r->S32(f->offset) : 0;
    }
    return values;
}

std::string SceneOutcomeLine(std::string_view overlay, const OutcomeValues& before, const OutcomeValues& after) {
    std::string line;
    for (size_t i = 0; i < kOutcomeValues; ++i) {
        const long long was = before.value[i], now = after.value[i];
        if (was == now) continue;
        line += line.empty() ? std::string(overlay) + ": " : ", ";
        line += std::string(kOutcomeFields[i].label) + " " + Grouped(was) + " -> " + Grouped(now) + " (" +
                (now > was ? "+" : "") + Grouped(now - was) + ")";
    }
    return line;
}

std::string BattleResultLine(int result, std::string_view how, std::string_view side, int slot, int fighter) {
    std::string line = "battle: ";
    if (result == 0 || result == 1) {
        line += side == "enemy" ? "the enemy side" : side == "player" ? "the player's side" : "nobody";
        line += " won by " + std::string(how);
        if (slot >= 0) line += " (slot " + std::to_string(slot) + ", fighter " + std::to_string(fighter) + ")";
    } else {
        line += "draw by " + std::string(how);
    }
    return line;
}

namespace {
int32_t g_stopScene = 0;
bool g_background = false;
uint32_t g_currentFrame = 0;
void (*g_sceneEnded)(uint32_t) = nullptr;
bool (*g_openCheck)(const SceneRequest&, std::string*) = nullptr;
std::vector<SceneRunControl::SceneStart> g_sceneStarts;

void ResetSceneRun() {
    g_sceneStarts.clear();
    g_background = false;
    g_currentFrame = 0;
    g_sceneEnded = nullptr;
    g_openCheck = nullptr;
}
StandIn::Module g_sceneRunModule("SceneRun", &ResetSceneRun);
}  // namespace
void SetStopScene(int32_t sceneId) { g_stopScene = sceneId; }

void SceneRunControl::SetBackground(bool background) { g_background = background; }
bool SceneRunControl::InBackground() { return g_background; }
uint32_t SceneRunControl::CurrentFrame() { return g_currentFrame; }
void SceneRunControl::SetSceneEnded(void (*ended)(uint32_t)) { g_sceneEnded = ended; }
void SceneRunControl::SetOpenCheck(bool (*check)(const SceneRequest&, std::string*)) { g_openCheck = check; }
const std::vector<SceneRunControl::SceneStart>& SceneRunControl::SceneStarts() { return g_sceneStarts; }

void RunSceneFrame(IScene* scene) {
    if (g_background)
        scene->BackgroundUpdate();
    else
        scene->Update();
}

SceneRunResult RunScenes(const SceneRequest& first, uint32_t maxFrames, FILE* out, uint32_t firstFrame) {
    SceneRunResult result;
    result.frames = firstFrame;
    // A timeline going on: the first scene's loading belongs to its first frame.
    if (firstFrame != 0) HostTrace::BeginFrame(firstFrame);
    BattleResultsSeen resultsSeen = BattleResultsSeenNow();
    SceneRequest request = first;
    // Errors reported before the run are not the run's.
    const size_t errorsBefore = Console::Errors().size();
    auto errorReported = [&] { return Console::Errors().size() > errorsBefore; };
    // Likewise a trace file that had failed before (Flush stays false for it).
    const bool traceFailedBefore = !HostTrace::Flush();
    auto traceFailed = [&] { return !traceFailedBefore && !HostTrace::Flush(); };
    for (;;) {
        // A scene's arguments are checked however its request came: queued by
        // a scene, read back from a save or given to the runner. Outside what
        // the scene takes it would read past its tables or never end.
        std::string refused = SceneArgumentsRefused(request, false);
        auto refuse = [&](const std::string& error) -> SceneRunResult& {
            if (out)
                std::fprintf(out, "scene %d args %d %d %d: refused\n", request.sceneId, request.arg[0], request.arg[1],
                             request.arg[2]);
            result.stoppedAt = request;
            return Stopped(result, SceneRunResult::kRequestRefused, error);
        };
        if (!refused.empty())
            return refuse("the request for scene " + std::to_string(request.sceneId) + ": " + refused);
        // A requested scene whose overlay is not on the disc yet ends the run
        // there: the request is the run's outcome, not a fault.
        // So does the request for the scene the run stops at (--stop-at).
        const bool stopHere = g_stopScene != 0 && request.sceneId == g_stopScene;
        if (!result.visited.empty() && (stopHere || SceneNotBuiltYet(request.sceneId))) {
            if (out)
                std::fprintf(out, "scene %d args %d %d %d: %s\n", request.sceneId, request.arg[0], request.arg[1],
                             request.arg[2], stopHere ? "the run stops here" : "not on the disc yet");
            result.stop = stopHere ? SceneRunResult::kStopScene : SceneRunResult::kSceneNotOnDisc;
            result.stoppedAt = request;
            return result;
        }
        // The runner's own check, for a scene the run is about to open.
        if (g_openCheck && !g_openCheck(request, &refused)) return refuse(refused);
        const SceneTableEntry* entry = FindSceneEntry(request.sceneId);
        const char* overlay = entry ? OverlayName(entry->overlayId) : nullptr;
        if (out) {
            std::fprintf(out, "scene %d (%s) args %d %d %d\n", request.sceneId, overlay ? overlay : "unknown",
                         request.arg[0], request.arg[1], request.arg[2]);
            std::fflush(out);
        }
        ++result.scenes;
        result.visited.push_back(request.sceneId);
        g_sceneStarts.push_back({Console::Text().size(), overlay ? overlay : "unknown"});
        const OutcomeValues outcomeBefore = ReadOutcomeValues();

        SceneManagerControl::OpenScene(&request);
        VectorGameStateControl::TakeSceneRequest(request);
        std::string error;
        IScene* scene = OverlayLoader::Load(request.sceneId, &error);
        // A requested scene whose overlay is built without it ends the run
        // as an overlay not on the disc does.
        if (!scene && result.visited.size() > 1 && OverlayLoader::SceneClassMissing()) {
            if (out)
                std::fprintf(out, "scene %d args %d %d %d: its overlay does not hold it\n", request.sceneId,
                             request.arg[0], request.arg[1], request.arg[2]);
            --result.scenes;
            result.visited.pop_back();
            result.stop = SceneRunResult::kSceneNotOnDisc;
            result.stoppedAt = request;
            return result;
        }
        if (!scene) return Stopped(result, SceneRunResult::kSceneNotOpened, error);
        scene->Initialize();
        bool stopped = errorReported();
        while (!stopped) {
            if (maxFrames && result.frames >= maxFrames) {
                result.stop = SceneRunResult::kFrameLimit;
                result.frameLimitReached = true;
                break;
            }
            g_currentFrame = result.frames;
            StandIn::BeginFrame(result.frames);
            RunSceneFrame(scene);
            ReportBattleResults(&resultsSeen);
            ++result.frames;
            if (errorReported() || traceFailed()) stopped = true;
            if (GetSceneManager()->IsChanging()) break;
        }
        scene->Finalize();
        // What the scene won or lost, beside the battle's own line.
        if (const std::string line = SceneOutcomeLine(overlay ? overlay : "unknown", outcomeBefore,
                                                      ReadOutcomeValues());
            g_resultReport && !line.empty()) {
            std::fprintf(g_resultReport, "%s\n", line.c_str());
            std::fflush(g_resultReport);
        }
        if (!OverlayLoader::Unload(&error)) return Stopped(result, SceneRunResult::kSceneNotOpened, error);
        // A failed write or a reported error stops the run once the scene is gone.
        if (traceFailed()) return Stopped(result, SceneRunResult::kTraceNotWritten, "a write to the trace file failed");
        if (errorReported()) return Stopped(result, SceneRunResult::kErrorReported, Console::Errors()[errorsBefore]);
        if (g_sceneEnded) g_sceneEnded(result.frames);
        if (result.frameLimitReached) return result;
        // A chapter's prologue queues nothing: the chapter goes on in the
        // town (the prologue leaves the game in phase 1, the town's).
        if (request.sceneId == 9 && SceneManagerControl::Pending().empty())
            SceneManagerControl::Append(SceneRequest{1, {0, 0, 0}});
        if (SceneManagerControl::Pending().empty()) {
            result.stop = SceneRunResult::kNoSceneLeft;
            return result;
        }
        if (maxFrames && result.frames >= maxFrames) {
            result.stop = SceneRunResult::kFrameLimitAtEnd;
            result.frameLimitReached = true;
            return result;
        }
        SceneManagerControl::PopPending(&request);
    }
}
