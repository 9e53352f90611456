#include "host/SaveDataDialog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "common/bytes/Bytes.h"
#include "common/bytes/Crc32.h"
#include "common/files/OutputFile.h"
#include "host/Console.h"
#include "host/GameData.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/SaveDataDialogControl.h"

namespace {
// Save image: "HSSV", version, record count, the CRC-32 of every byte after
// the header, then per record its size and bytes.
constexpr uint32_t kMagic = 0x56535348u;  // "HSSV" as stored
constexpr uint32_t kVersion = 2;
constexpr size_t kHeader = 16;
constexpr size_t kMaxImage = 4u * 1024u * 1024u;

enum Task { kNone, kStartup, kSave, kLoad, kDataTask, kDataSetup };

struct DialogState {
    Task task = kNone;
    int framesLeft = 0;
    int newGame = 0;
    int newGameAborted = 0;
    int loadSucceeded = 0;
    int saveSucceeded = 0;
    bool nextAccepted = true;
    std::string dir;
    std::vector<uint8_t> lastSaved;
    int saves = 0;
};

DialogState& SaveDataDialogData() {
    static DialogState state;
    return state;
}

// The directory is the runner's choice and outlives a test's reset; so does
// the image's storage (emptied), which a run that saves fills again.
void ResetDialog() {
    DialogState& s = SaveDataDialogData();
    const std::string dir = s.dir;
    std::vector<uint8_t> storage;
    storage.swap(s.lastSaved);
    storage.clear();
    s = DialogState();
    s.dir = dir;
    s.lastSaved.swap(storage);
}
StandIn::Module g_saveDataDialogModule("SaveDataDialog", &ResetDialog);

void Start(Task task) {
    SaveDataDialogData().task = task;
    SaveDataDialogData().framesLeft = SaveDataDialogControl::kTaskFrames;
}

// The save image into `image`, sized once and its storage reused: the
// records come to megabytes, and a fresh block for every save cost more
// than the copy.
void MakeImage(std::vector<uint8_t>* image) {
    size_t total = kHeader;
    for (const GameRecord* r : GameDataInstance.records) total += 4 + r->Size();
    image->resize(total);
    uint8_t* p = image->data();
    WriteU32LE(p, kMagic);
    WriteU32LE(p + 4, kVersion);
    WriteU32LE(p + 8, kGameRecordCount);
    size_t at = kHeader;
    for (const GameRecord* r : GameDataInstance.records) {
        WriteU32LE(p + at, uint32_t(r->Size()));
        at += 4;
        if (r->Size()) std::memcpy(p + at, r->Data(), r->Size());
        at += r->Size();
    }
    WriteU32LE(p + 12, Crc32(p + kHeader, total - kHeader));
}

enum class Read { kOk, kMissing, kFailed };

// Reads at most kMaxImage + 1 bytes of a regular file. Anything else (a
// folder, a pipe, a device) is refused before a byte is read: a pipe would
// block the run. `why` says why a read failed.
Read ReadFile(const std::string& path, std::vector<uint8_t>* image, std::string* why) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return Read::kMissing;
        *why = std::string("cannot be read: ") + std::strerror(errno);
        return Read::kFailed;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *why = S_ISDIR(st.st_mode) ? "is a directory" : "is not a regular file";
        return Read::kFailed;
    }
    image->resize(kMaxImage + 1);
    size_t got = 0;
    while (got < image->size()) {
        const ssize_t n = ::read(fd, image->data() + got, image->size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *why = std::string("cannot be read: ") + std::strerror(errno);
            ::close(fd);
            return Read::kFailed;
        }
        if (n == 0) break;
        got += size_t(n);
    }
    ::close(fd);
    image->resize(got);
    return Read::kOk;
}

// A GAMEDATA.SAV a load would refuse (damaged, or not a save at all) may be
// the only copy of someone's game: a save never replaces it unkept. It is
// kept beside the save as "GAMEDATA.SAV.refused" (".refused.2", ... when the
// name is taken: a kept file is never replaced) and the run says so. Through
// a link, the file the link names is the one replaced, so it is the one kept.
// False when it could not be kept: the save is then not written.
bool KeepRefusedSave(const std::string& path) {
    const std::string target = OutputFile::Target(path);
    struct stat st;
    if (::lstat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;  // nothing, or refused by the writer
    std::vector<uint8_t> image;
    std::string why;
    const Read read = ReadFile(target, &image, &why);
    if (read == Read::kMissing) return true;
    if (read == Read::kOk && SaveDataDialogControl::CheckImage(image, &why)) return true;
    const std::string shown = target == path ? path : path + " (a link to " + target + ")";
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = path + ".refused" + (n == 1 ? "" : "." + std::to_string(n));
        bool kept = ::link(target.c_str(), aside.c_str()) == 0;
        if (!kept && errno == EEXIST) continue;
        std::error_code ec;
        if (!kept && !std::filesystem::exists(aside, ec))
            kept = std::filesystem::copy_file(target, aside, std::filesystem::copy_options::none, ec);
        if (!kept) continue;
        std::fprintf(stderr, "hostcore: save data %s is not a save this game reads (%s); kept as %s before the new save replaces it\n",
                     shown.c_str(), why.c_str(), aside.c_str());
        return true;
    }
    HostError("save data %s is not a save this game reads (%s) and cannot be kept aside; the new save is not written over it",
              shown.c_str(), why.c_str());
    return false;
}

void Save() {
    DialogState& s = SaveDataDialogData();
    s.saveSucceeded = 0;
    if (!s.nextAccepted) {
        s.nextAccepted = true;
        if (s.newGame) s.newGameAborted = 1;
        return;
    }
    s.newGameAborted = 0;
    MakeImage(&s.lastSaved);
    ++s.saves;
    s.saveSucceeded = 1;
    HostTrace::Event("SaveDataDialog::Saved", s.saves);
    // A new file renamed over the old save: an interrupted write leaves the
    // old one whole, and an existing path that is not a regular file is kept.
    std::string why;
    if (!s.dir.empty() && !KeepRefusedSave(SaveDataDialogControl::SavePath())) return;
    if (!s.dir.empty() && !OutputFile::Write(SaveDataDialogControl::SavePath(), s.lastSaved, &why, true))
        HostError("save data %s cannot be written: %s", SaveDataDialogControl::SavePath().c_str(), why.c_str());
}

void Load() {
    DialogState& s = SaveDataDialogData();
    s.loadSucceeded = 0;
    std::vector<uint8_t> image;
    std::string why;
    if (s.dir.empty()) {
        image = s.lastSaved;
        if (image.empty()) return;  // nothing saved in this run
    } else {
        const Read read = ReadFile(SaveDataDialogControl::SavePath(), &image, &why);
        if (read == Read::kMissing) return;  // no saved game: the dialog says so, the load fails
        if (read == Read::kFailed) {
            HostError("save data %s %s", SaveDataDialogControl::SavePath().c_str(), why.c_str());
            return;
        }
    }
    if (!SaveDataDialogControl::ApplyImage(image, &why)) {
        HostError("save data %s is damaged: %s", s.dir.empty() ? "(memory)" : SaveDataDialogControl::SavePath().c_str(),
                  why.c_str());
        return;
    }
    s.loadSucceeded = 1;
}

void Complete() {
    DialogState& s = SaveDataDialogData();
    const Task task = s.task;
    s.task = kNone;
    s.framesLeft = 0;
    if (task == kSave) Save();
    if (task == kLoad) Load();
}
}  // namespace

void SaveDataDialog::StartStartupTask() {
    HOST_CALL();
    Start(kStartup);
}
void SaveDataDialog::SetNewGame(int newGame) {
    HOST_CALL(newGame);
    SaveDataDialogData().newGame = newGame;
}
void SaveDataDialog::StartSave(int mode) {
    HOST_CALL(mode);
    Start(kSave);
}
void SaveDataDialog::StartExtrasSave(int mode) {
    HOST_CALL(mode);
    Start(kSave);
}
void SaveDataDialog::StartAutoSave() {
    HOST_CALL();
    Start(kSave);
}
void SaveDataDialog::StartLoad() {
    HOST_CALL();
    Start(kLoad);
}
void SaveDataDialog::StartDataTask() {
    HOST_CALL();
    Start(kDataTask);
}
void SaveDataDialog::StartDataSetup() {
    HOST_CALL();
    Start(kDataSetup);
}
bool SaveDataDialog::IsBusy() { return HOST_RETURN(SaveDataDialogData().task != kNone); }
int SaveDataDialog::NewGameAborted() { return HOST_RETURN(SaveDataDialogData().newGameAborted); }
int SaveDataDialog::Succeeded() { return HOST_RETURN(SaveDataDialogData().saveSucceeded); }
int SaveDataDialog::LoadSucceeded() { return HOST_RETURN(SaveDataDialogData().loadSucceeded); }
SaveDataDialog* GetSaveDataDialog() {
    static SaveDataDialog dialog;
    return &dialog;
}

namespace SaveDataDialogControl {
void SetDirectory(const std::string& dir) {
    SaveDataDialogData().dir = dir;
    // A run killed while saving leaves its temporary; the save itself is whole.
    if (!dir.empty()) OutputFile::RemoveStrayTemporaries(SavePath());
}
std::string SavePath() {
    return SaveDataDialogData().dir.empty() ? std::string() : SaveDataDialogData().dir + "/GAMEDATA.SAV";
}
void SetNextSaveAccepted(bool accepted) { SaveDataDialogData().nextAccepted = accepted; }
void FrameUpdate() {
    if (SaveDataDialogData().task != kNone && --SaveDataDialogData().framesLeft <= 0) Complete();
}
void Finish() {
    if (SaveDataDialogData().task != kNone) Complete();
}
const std::vector<uint8_t>& LastSaved() { return SaveDataDialogData().lastSaved; }
int SaveCount() { return SaveDataDialogData().saves; }

bool CheckImage(const std::vector<uint8_t>& image, std::string* why) {
    if (image.size() > kMaxImage) return *why = "larger than " + std::to_string(kMaxImage) + " bytes", false;
    if (image.size() < kHeader) return *why = "shorter than its header", false;
    if (ReadU32LE(image.data()) != kMagic) return *why = "not a save image", false;
    if (ReadU32LE(image.data() + 4) != kVersion) return *why = "an unknown version", false;
    if (ReadU32LE(image.data() + 8) != kGameRecordCount) return *why = "a wrong record count", false;
    size_t at = kHeader;
    for (int i = 0; i < kGameRecordCount; ++i) {
        if (image.size() - at < 4) return *why = "record " + std::to_string(i) + " is cut short", false;
        const uint32_t size = ReadU32LE(image.data() + at);
        if (size != GameDataInstance.records[i]->Size())
            return *why = "record " + std::to_string(i) + " has " + std::to_string(size) + " bytes", false;
        if (image.size() - at - 4 < size) return *why = "record " + std::to_string(i) + " is cut short", false;
        at += 4 + size;
    }
    if (at != image.size()) return *why = "bytes after the last record", false;
    if (ReadU32LE(image.data() + 12) != Crc32(image.data() + kHeader, image.size() - kHeader))
        return *why = "its checksum does not match its records", false;
    return true;
}

std::vector<uint8_t> Image() {
    std::vector<uint8_t> image;
    MakeImage(&image);
    return image;
}

bool ApplyImage(const std::vector<uint8_t>& image, std::string* why) {
    if (!CheckImage(image, why)) return false;
    size_t at = kHeader;
    for (GameRecord* r : GameDataInstance.records) {
        std::memcpy(r->Data(), image.data() + at + 4, r->Size());
        at += 4 + r->Size();
    }
    return true;
}

bool ReadImageFile(const std::string& path, std::vector<uint8_t>* image, std::string* why) {
    const Read read = ReadFile(path, image, why);
    if (read == Read::kMissing) *why = "cannot be read: no such file";
    return read == Read::kOk;
}

std::vector<uint8_t> RecordOf(const std::vector<uint8_t>& image, int record) {
    std::string why;
    if (record < 0 || record >= kGameRecordCount || !CheckImage(image, &why)) return {};
    size_t at = kHeader;
    for (int i = 0; i < record; ++i) at += 4 + ReadU32LE(image.data() + at);
    const uint32_t size = ReadU32LE(image.data() + at);
    return std::vector<uint8_t>(image.begin() + long(at + 4), image.begin() + long(at + 4 + size));
}
}  // namespace SaveDataDialogControl

void PrepareGameSave() { HOST_CALL(); }
