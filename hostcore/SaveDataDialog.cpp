#include "host/SaveDataDialog.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/Console.h"
#include "host/GameData.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/SaveDataDialogControl.h"

namespace {
// Save image: "HSSV", version, record count, then per record its size and bytes.
constexpr uint32_t kMagic = 0x56535348u;  // "HSSV" as stored
constexpr uint32_t kVersion = 1;
constexpr size_t kHeader = 12;
constexpr size_t kMaxImage = 4u * 1024u * 1024u;

enum Task { kNone, kStartup, kSave, kLoad, kDataTask, kDataSetup };

struct DialogState {
    Task task = kNone;
    int framesLeft = 0;
    int newGame = 0;
    int newGameAborted = 0;
    int loadSucceeded = 0;
    bool nextAccepted = true;
    std::string dir;
    std::vector<uint8_t> lastSaved;
    int saves = 0;
};

DialogState& State() {
    static DialogState state;
    return state;
}

// The directory is the runner's choice and outlives a test's reset.
void ResetDialog() {
    const std::string dir = State().dir;
    State() = DialogState();
    State().dir = dir;
}
StandIn::Module g_module("SaveDataDialog", &ResetDialog);

void Start(Task task) {
    State().task = task;
    State().framesLeft = SaveDataDialogControl::kTaskFrames;
}

std::vector<uint8_t> MakeImage() {
    std::vector<uint8_t> image(kHeader);
    WriteU32LE(image.data(), kMagic);
    WriteU32LE(image.data() + 4, kVersion);
    WriteU32LE(image.data() + 8, kGameRecordCount);
    for (const GameRecord* r : GameDataInstance.records) {
        const size_t at = image.size();
        image.resize(at + 4 + r->Size());
        WriteU32LE(image.data() + at, uint32_t(r->Size()));
        std::memcpy(image.data() + at + 4, r->Data(), r->Size());
    }
    return image;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& image) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(image.data(), 1, image.size(), f) == image.size();
    return std::fclose(f) == 0 && ok;
}

// False when there is no file or it cannot be read; `image` holds at most
// kMaxImage + 1 bytes.
bool ReadFile(const std::string& path, std::vector<uint8_t>* image) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    image->resize(kMaxImage + 1);
    image->resize(std::fread(image->data(), 1, image->size(), f));
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    return !failed;
}

void Save() {
    DialogState& s = State();
    if (!s.nextAccepted) {
        s.nextAccepted = true;
        if (s.newGame) s.newGameAborted = 1;
        return;
    }
    s.newGameAborted = 0;
    s.lastSaved = MakeImage();
    ++s.saves;
    HostTrace::Event("SaveDataDialog::Saved", s.saves);
    if (!s.dir.empty() && !WriteFile(SaveDataDialogControl::SavePath(), s.lastSaved))
        HostError("save data %s cannot be written", SaveDataDialogControl::SavePath().c_str());
}

void Load() {
    DialogState& s = State();
    s.loadSucceeded = 0;
    std::vector<uint8_t> image;
    if (s.dir.empty()) {
        image = s.lastSaved;
        if (image.empty()) return;  // nothing saved in this run
    } else if (!ReadFile(SaveDataDialogControl::SavePath(), &image)) {
        return;  // no saved game: the dialog says so, the load fails
    }
    std::string why;
    if (!SaveDataDialogControl::ApplyImage(image, &why)) {
        HostError("save data %s is damaged: %s", s.dir.empty() ? "(memory)" : SaveDataDialogControl::SavePath().c_str(),
                  why.c_str());
        return;
    }
    s.loadSucceeded = 1;
}

void Complete() {
    DialogState& s = State();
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
    State().newGame = newGame;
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
bool SaveDataDialog::IsBusy() { return HOST_RETURN(State().task != kNone); }
int SaveDataDialog::NewGameAborted() { return HOST_RETURN(State().newGameAborted); }
int SaveDataDialog::LoadSucceeded() { return HOST_RETURN(State().loadSucceeded); }
SaveDataDialog* GetSaveDataDialog() {
    static SaveDataDialog dialog;
    return &dialog;
}

namespace SaveDataDialogControl {
void SetDirectory(const std::string& dir) { State().dir = dir; }
std::string SavePath() { return State().dir.empty() ? std::string() : State().dir + "/GAMEDATA.SAV"; }
void SetNextSaveAccepted(bool accepted) { State().nextAccepted = accepted; }
void FrameUpdate() {
    if (State().task != kNone && --State().framesLeft <= 0) Complete();
}
void Finish() {
    if (State().task != kNone) Complete();
}
const std::vector<uint8_t>& LastSaved() { return State().lastSaved; }
int SaveCount() { return State().saves; }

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
    return true;
}

std::vector<uint8_t> Image() { return MakeImage(); }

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
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return *why = "is a directory", false;
    if (!ReadFile(path, image)) return *why = "cannot be read", false;
    return true;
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
