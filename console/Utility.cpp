#include "console/Utility.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "common/bytes/Crc32.h"
#include "common/files/OutputFile.h"
#include "console/Control.h"

namespace console {
namespace {

namespace fs = std::filesystem;

// The status sequence every utility goes through: 1 initialising, 2 visible
// (Update does the work), 3 quitting (ShutdownStart), 4 finished, 0 shut
// down. The utility runs beside the program: it moves from 1 to 2 and from 4
// to 0 at a vertical blank, so reading the status changes nothing.
struct Sequence {
    int status = 0;
    int finishing = 0;  // blanks seen while finished

    int Start() {
        if (status != 0) return kUtilityErrorBusy;
        status = 1;
        return 0;
    }
    // Finishing takes a blank more, so status 4 is seen for one frame.
    void Blank() {
        if (status == 1) {
            status = 2;
        } else if (status == 4 && ++finishing == 2) {
            status = 0;
            finishing = 0;
        }
    }
    bool Visible() const { return status == 2; }
    int Shutdown() {
        if (status != 3) return kUtilityErrorBadStatus;
        status = 4;
        finishing = 0;
        return 0;
    }
};

std::mutex g_utility_mutex;
std::string g_saveDir;
std::deque<int> g_saveAnswers;  // -1 cancel, else an index
bool g_saveForced = false;
int g_saveForcedResult = 0;
uint32_t g_saveFreeKB = 32 * 1024;
// Saves the host could not write (a full disk, a folder that cannot be
// written): the game is told and goes on, but the run has failed.
std::atomic<int> g_saveWriteFailures{0};
std::deque<int> g_dialogAnswers;
std::string g_lastDialogText;
int g_lastDialogOptions = 0, g_lastDialogMode = -1;
int g_imposeLanguage = -1, g_imposeButton = -1;
// Scripted answers, one a keyboard, in order: {cancelled, text}.
std::deque<std::pair<bool, std::u16string>> g_keyboardAnswers;

Sequence g_save, g_dialog, g_osk;
SavedataParams* g_saveParams = nullptr;
MsgDialogParams* g_dialogParams = nullptr;
OskParams* g_oskParams = nullptr;

std::string Bounded(const char* text, size_t max) { return text ? std::string(text, strnlen(text, max)) : ""; }

fs::path SaveDir(const SavedataParams& p, const std::string& saveName) {
    return fs::path(g_saveDir) / (Bounded(p.gameName, sizeof p.gameName) + saveName);
}

fs::path SaveFile(const SavedataParams& p, const std::string& saveName) {
    return SaveDir(p, saveName) / Bounded(p.fileName, sizeof p.fileName);
}

std::vector<std::string> NameList(const SavedataParams& p) {
    std::vector<std::string> names;
    for (int i = 0; p.saveNameList && i < 64 && p.saveNameList[i][0]; ++i)
        names.push_back(Bounded(p.saveNameList[i], 20));
    return names;
}

bool Offered(const SavedataParams& p, const std::string& name);

// The user's choice in a list: -1 cancelled, else an index into `names`, or
// -2 when nothing is there to choose.
int Choose(const std::vector<std::string>& names, bool existingOnly, const SavedataParams& p) {
    std::vector<int> offered;
    for (size_t i = 0; i < names.size(); ++i)
        if (!existingOnly || Offered(p, names[i])) offered.push_back(int(i));
    int answer = 0;
    if (!g_saveAnswers.empty()) {
        answer = g_saveAnswers.front();
        g_saveAnswers.pop_front();
    }
    if (answer < 0) return -1;
    if (offered.empty()) return -2;
    for (int i : offered)
        if (i == answer) return i;
    return offered.front();
}

bool Confirmed() {
    if (g_saveAnswers.empty()) return true;
    int a = g_saveAnswers.front();
    g_saveAnswers.pop_front();
    return a >= 0;
}

void SetSaveName(SavedataParams& p, const std::string& name) {
    std::memset(p.saveName, 0, sizeof p.saveName);
    std::memcpy(p.saveName, name.data(), std::min(name.size(), sizeof p.saveName - 1));
}

// A save file on the host: the game's bytes, then a trailer of their size,
// their CRC-32 and "SUM1", so that damage to the bytes is found before the
// game reads them. A file without the trailer (written before it existed)
// is read whole as it stands; the game's own blocks carry checks of their own.
constexpr size_t kTrailer = 12;
constexpr char kTrailerTag[4] = {'S', 'U', 'M', '1'};

void SaveFault(const fs::path& file, const std::string& what) {
    std::fprintf(stderr, "save data %s: %s\n", file.string().c_str(), what.c_str());
}

// What is wrong with a save file's bytes ("" when nothing is); `size` becomes
// the size of the game's bytes and `tagged` whether the trailer vouched for them.
std::string Damage(const std::vector<uint8_t>& bytes, size_t* size, bool* tagged) {
    *size = bytes.size();
    // A trailer is known by its tag or by its size word: one damaged bit in
    // the tag must not make the file pass for an older one without a check.
    *tagged = *size >= kTrailer && std::memcmp(bytes.data() + *size - 4, kTrailerTag, 4) == 0;
    if (!*tagged && *size >= kTrailer && ReadU32LE(bytes.data() + *size - kTrailer) == *size - kTrailer)
        return "trailer tag is damaged";
    if (!*tagged) return "";
    const uint32_t stored = ReadU32LE(bytes.data() + *size - kTrailer);
    if (stored != *size - kTrailer)
        return "trailer size " + std::to_string(stored) + " does not match the file's " +
               std::to_string(*size - kTrailer) + " bytes";
    *size -= kTrailer;
    if (ReadU32LE(bytes.data() + *size + 4) != Crc32(bytes.data(), *size)) return "checksum does not match its bytes";
    return "";
}

bool ReadWhole(const fs::path& file, uint64_t size, std::vector<uint8_t>* bytes) {
    bytes->assign(size_t(size), 0);
    std::FILE* f = std::fopen(file.c_str(), "rb");
    const bool read = f && std::fread(bytes->data(), 1, bytes->size(), f) == bytes->size() && std::fgetc(f) == EOF;
    if (f) std::fclose(f);
    return read;
}

int Load(SavedataParams& p, const std::string& name) {
    const fs::path file = SaveFile(p, name);
    OutputFile::RemoveStrayTemporaries(file.string());
    struct stat st;
    if (::stat(file.c_str(), &st) != 0) return kSavedataErrorNoData;
    // Neither a folder nor a pipe is read: a pipe would hold the game forever.
    if (!S_ISREG(st.st_mode)) {
        SaveFault(file, "not a regular file; the save is not read");
        return kSavedataErrorBroken;
    }
    if (!p.dataBuf) return kSavedataErrorParam;
    // Refused by its size before a byte is read (a sparse file may claim gigabytes).
    if (uint64_t(st.st_size) > uint64_t(p.dataBufSize) + kTrailer) {
        SaveFault(file, "size " + std::to_string(st.st_size) + " bytes is more than the " +
                            std::to_string(p.dataBufSize) + " the game reads; the save is not read");
        return kSavedataErrorParam;
    }
    std::vector<uint8_t> bytes;
    if (!ReadWhole(file, uint64_t(st.st_size), &bytes)) {
        SaveFault(file, "cannot be read whole");
        return kSavedataErrorBroken;
    }
    size_t size = 0;
    bool tagged = false;
    if (const std::string damage = Damage(bytes, &size, &tagged); !damage.empty()) {
        SaveFault(file, damage + "; the save is not read");
        return kSavedataErrorBroken;
    }
    if (size > p.dataBufSize) {
        SaveFault(file, "size " + std::to_string(size) + " bytes is more than the " + std::to_string(p.dataBufSize) +
                            " the game reads; the save is not read");
        return kSavedataErrorParam;
    }
    if (size) std::memcpy(p.dataBuf, bytes.data(), size);
    p.dataSize = uint32_t(size);
    SetSaveName(p, name);
    return 0;
}

// A save that a load would refuse holds the user's records all the same (one
// damaged byte among thousands): a save never writes over it. Before the new
// bytes replace it, it is kept beside them as "<file>.refused" (or
// ".refused.2", ... when that name is taken: no kept file is replaced). A
// file without the trailer (an older save, or one put there by hand) cannot
// be vouched for here, only by the game's own blocks, which this side cannot
// read: it is kept the same way, as "<file>.older". False when the file could
// not be kept: the save is then not written.
constexpr uint64_t kLargestKept = 64u << 20;
constexpr const char* kKeptSuffixes[2] = {".refused", ".older"};

fs::path KeptName(const fs::path& file, const std::string& suffix, int n) {
    return file.string() + suffix + (n == 1 ? "" : "." + std::to_string(n));
}

// Whether a name in a save's folder is one a save keeps a file aside under
// ("<file>.refused", "<file>.older", then ".2", ".3", ...).
bool IsKeptName(const std::string& name) {
    for (const std::string suffix : kKeptSuffixes) {
        const size_t at = name.rfind(suffix);
        if (at == std::string::npos || at == 0) continue;
        const std::string rest = name.substr(at + suffix.size());
        if (rest.empty()) return true;
        if (rest.size() > 1 && rest[0] == '.' && rest[1] != '0' &&
            rest.find_first_not_of("0123456789", 1) == std::string::npos)
            return true;
    }
    return false;
}

bool KeepAside(const fs::path& file) {
    // A save through a link replaces the file the link names (the writer
    // follows it): that file is judged and kept, beside the save's own name,
    // as a regular save file would be (it was overwritten, nothing kept).
    const fs::path target = OutputFile::Target(file.string());
    struct stat st;
    if (::lstat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;  // nothing, or refused by the writer
    std::vector<uint8_t> bytes;
    std::string damage;
    bool tagged = true;
    // Far more than any save holds (a sparse file may claim gigabytes): not read.
    if (uint64_t(st.st_size) > kLargestKept) {
        damage = "size " + std::to_string(st.st_size) + " bytes is more than a save holds";
    } else if (!ReadWhole(target, uint64_t(st.st_size), &bytes)) {
        damage = "cannot be read whole";
    } else {
        size_t size = 0;
        damage = Damage(bytes, &size, &tagged);
    }
    if (damage.empty() && tagged) return true;
    const fs::path shown = target == file ? file : fs::path(file.string() + " (a link to " + target.string() + ")");
    const std::string suffix = damage.empty() ? kKeptSuffixes[1] : kKeptSuffixes[0];
    for (int n = 1; n < 1000; ++n) {
        const fs::path aside = KeptName(file, suffix, n);
        // A hard link never replaces an existing name; a copy serves where links do not.
        bool kept = ::link(target.c_str(), aside.c_str()) == 0;
        if (!kept && errno == EEXIST) continue;
        std::error_code ec;
        if (!kept && !fs::exists(aside, ec)) kept = fs::copy_file(target, aside, fs::copy_options::none, ec);
        if (!kept) continue;
        SaveFault(shown, (damage.empty() ? "written without a checksum" : damage) + "; kept as " + aside.string() +
                            " before the new save replaces it");
        return true;
    }
    SaveFault(shown, (damage.empty() ? "written without a checksum" : damage) +
                        " and cannot be kept aside; the new save is not written over it");
    return false;
}

// The names in a save's folder, split into the save's own and those kept aside.
void FolderNames(const fs::path& dir, std::vector<std::string>* own, std::vector<std::string>* kept) {
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        (IsKeptName(name) ? kept : own)->push_back(std::move(name));
    }
    std::sort(own->begin(), own->end());
    std::sort(kept->begin(), kept->end());
}

// A list offers a save whose file is there; a delete (which names no file)
// one whose folder holds anything but files kept aside.
bool Offered(const SavedataParams& p, const std::string& name) {
    if (p.fileName[0]) return fs::exists(SaveFile(p, name));
    std::vector<std::string> own, kept;
    FolderNames(SaveDir(p, name), &own, &kept);
    return !own.empty();
}

// Deleting a save removes its own files (the game's, a killed save's
// temporaries, whatever else is in its folder) but not the files a save kept
// aside: they are this side's own, the only copies of records a load refused,
// and the list never shows them, so no user ever asks for them. They stay in
// the folder, which then holds no save, and the run says so.
int Delete(const SavedataParams& p, const std::string& name) {
    const fs::path dir = SaveDir(p, name);
    std::vector<std::string> own, kept;
    FolderNames(dir, &own, &kept);
    bool whole = true;
    for (const std::string& entry : own) {
        std::error_code ec;
        fs::remove_all(dir / entry, ec);
        if (ec) {
            SaveFault(dir / entry, "cannot be deleted (" + ec.message() + "); the save is not deleted whole");
            whole = false;
        }
    }
    if (!whole) return kSavedataErrorParam;
    if (kept.empty()) {
        std::error_code ec;
        fs::remove(dir, ec);
        return 0;
    }
    std::string names;
    for (const std::string& entry : kept) names += (names.empty() ? "" : ", ") + entry;
    SaveFault(dir, "the save is deleted; the files kept aside by earlier saves stay: " + names);
    return 0;
}

uint32_t NeededKB(const SavedataParams& p) { return (p.dataSize + 1023) / 1024 + 96; }

// Written through a new file renamed over the old one and flushed to the
// disk: a crash or a failed write keeps the old save whole.
int Save(SavedataParams& p, const std::string& name) {
    if (!p.dataBuf || p.dataSize > p.dataBufSize) return kSavedataErrorParam;
    if (NeededKB(p) > g_saveFreeKB) return kSavedataErrorNoSpace;
    std::error_code ec;
    fs::create_directories(SaveDir(p, name), ec);
    std::vector<uint8_t> bytes(static_cast<const uint8_t*>(p.dataBuf),
                               static_cast<const uint8_t*>(p.dataBuf) + p.dataSize);
    bytes.resize(p.dataSize + kTrailer);
    WriteU32LE(bytes.data() + p.dataSize, p.dataSize);
    WriteU32LE(bytes.data() + p.dataSize + 4, Crc32(bytes.data(), p.dataSize));
    std::memcpy(bytes.data() + p.dataSize + 8, kTrailerTag, 4);
    const fs::path file = SaveFile(p, name);
    OutputFile::RemoveStrayTemporaries(file.string());
    if (!KeepAside(file)) {
        ++g_saveWriteFailures;
        return kSavedataErrorParam;
    }
    std::string why;
    if (!OutputFile::Write(file.string(), bytes, &why, true)) {
        SaveFault(file, why + "; the old save is kept");
        ++g_saveWriteFailures;
        return kSavedataErrorParam;
    }
    SetSaveName(p, name);
    return 0;
}

int RunSavedata(SavedataParams& p) {
    if (g_saveForced) {
        g_saveForced = false;
        return g_saveForcedResult;
    }
    std::string name = Bounded(p.saveName, sizeof p.saveName);
    std::vector<std::string> names = NameList(p);
    switch (p.mode) {
        case 0:
            return Load(p, name);
        case 2:
            if (!Confirmed()) return kSavedataResultCancel;
            return Load(p, name);
        case 1:
            return Save(p, name);
        case 3:
            if (!Confirmed()) return kSavedataResultCancel;
            return Save(p, name);
        case 4: {
            int i = Choose(names, true, p);
            if (i == -1) return kSavedataResultCancel;
            if (i == -2) return kSavedataResultNoSelection;
            return Load(p, names[size_t(i)]);
        }
        case 5: {
            int i = Choose(names, false, p);
            if (i == -1) return kSavedataResultCancel;
            if (i == -2) return kSavedataResultNoSelection;
            return Save(p, names[size_t(i)]);
        }
        case 6: {
            int i = Choose(names, true, p);
            if (i == -1) return kSavedataResultCancel;
            if (i == -2) return kSavedataResultNoSelection;
            SetSaveName(p, names[size_t(i)]);
            return Delete(p, names[size_t(i)]);
        }
        case 7:
            return 0;
        case 8:
            if (p.usedSpace) p.usedSpace[1] = NeededKB(p);
            if (p.freeSpace) {
                p.freeSpace[0] = 32768;  // cluster size
                p.freeSpace[1] = g_saveFreeKB / 32;
                p.freeSpace[2] = g_saveFreeKB;
            }
            return 0;
        default:
            return kSavedataErrorParam;
    }
}

}  // namespace

int SavedataInitStart(SavedataParams* params) {
    std::lock_guard<std::mutex> lock(g_utility_mutex);
    if (!params) return kUtilityErrorBadParam;
    int r = g_save.Start();
    if (r == 0) g_saveParams = params;
    return r;
}

int SavedataGetStatus() {
    std::lock_guard<std::mutex> lock(g_utility_mutex);
    return g_save.status;
}

int SavedataUpdate(int) {
    std::lock_guard<std::mutex> lock(g_utility_mutex);
    if (!g_save.Visible()) return kUtilityErrorBadStatus;
    g_saveParams->base.result = RunSavedata(*g_saveParams);
    g_save.status = 3;
    return 0;
}

int SavedataShutdownStart() {
    std::lock_guard<std::mutex> lock(g_utility_mutex);
    return g_save.Shutdown();
}

int MsgDialogInitStart(MsgDialogParams* params) {
    std::lock_guard<std::mutex> lock(g_utility_mutex);
    if (!params) return kUtilityErrorBadParam;
    int r = g_dialog.Start();
    if (r != 0) return r;
    g_dialogParams = params;
    g_lastDialogMode = params->mode;
    g_lastDialogOptions = params->options;
    g_lastDialogText = params->mode == kDialogModeText ? Bounded(params->message, sizeof params->message) : "";
    return 0;
}

int MsgDialogGetStatus() {
    std::lock_guard<std::mutex> lock(g_utility_mutex);
    return g_dialog.status;
}

int MsgDialogUpdate(int) {
    std::lock_guard<std::mutex> lock(g_utility_mutex);
    if (!g_dialog.Visible()) return kUtilityErrorBadStatus;
    int button = 1;
    if (!g_dialogAnswers.empty()) {
        button = g_dialogAnswers.front();
        g_dialogAnswers.pop_front();
    }
    g_dialogParams->buttonPressed = button;
    g_dialogParams->base.result = 0;
    g_dialog.status = 3;
    return 0;
}

int MsgDialogShutdownStart() {
    std::lock_guard<std::mutex> lock(g_utility_mutex);
    return g_dialog.Shutdown();
}

int OskInitStart(OskParams* params) {
    std::lock_guard<std::mutex> lock(g_utility_mutex);
    if (!params || params->fieldCount < 1 || !params->fields) return kUtilityErrorBadParam;
    int r = g_osk.Start();
    if (r == 0) g_oskParams = params;
    return r;
}

int OskGetStatus() {
    std::lock_guard<std::mutex> lock(g_utility_mutex);
    return g_osk.status;
}

int OskUpdate(int) {
    std::lock_guard<std::mutex> lock(g_utility_mutex);
    if (!g_osk.Visible()) return kUtilityErrorBadStatus;
    const bool scripted = !g_keyboardAnswers.empty();
    const bool cancel = scripted && g_keyboardAnswers.front().first;
    const std::u16string text = scripted ? g_keyboardAnswers.front().second : std::u16string();
    if (scripted) g_keyboardAnswers.pop_front();
    for (int i = 0; i < g_oskParams->fieldCount; ++i) {
        OskField& f = g_oskParams->fields[i];
        if (!scripted) {
            f.result = 0;
        } else if (cancel) {
            f.result = 1;
        } else {
            if (f.outText && f.outTextLength > 0) {
                size_t n = std::min(text.size(), size_t(f.outTextLength - 1));
                for (size_t k = 0; k < n; ++k) f.outText[k] = text[k];
                f.outText[n] = 0;
            }
            f.result = 2;
        }
    }
    g_oskParams->base.result = 0;
    g_osk.status = 3;
    return 0;
}

int OskShutdownStart() {
    std::lock_guard<std::mutex> lock(g_utility_mutex);
    return g_osk.Shutdown();
}

int ImposeSetLanguageMode(int language, int button) {
    std::lock_guard<std::mutex> lock(g_utility_mutex);
    g_imposeLanguage = language;
    g_imposeButton = button;
    return 0;
}

namespace detail {
void UtilitiesVblank() {
    std::lock_guard<std::mutex> lock(g_utility_mutex);
    g_save.Blank();
    g_dialog.Blank();
    g_osk.Blank();
}
}  // namespace detail

namespace control {
void SetSaveDirectory(const std::string& hostDirectory) {
    std::lock_guard<std::mutex> lock(g_utility_mutex);
    g_saveDir = hostDirectory;
}
void SaveAnswerCancel() {
    std::lock_guard<std::mutex> lock(g_utility_mutex);
    g_saveAnswers.push_back(-1);
}
void SaveAnswerChoose(int index) {
    std::lock_guard<std::mutex> lock(g_utility_mutex);
    g_saveAnswers.push_back(index < 0 ? 0 : index);
}
void SaveForceResult(int result) {
    std::lock_guard<std::mutex> lock(g_utility_mutex);
    g_saveForced = true;
    g_saveForcedResult = result;
}
void SetSaveFreeKB(uint32_t kilobytes) {
    std::lock_guard<std::mutex> lock(g_utility_mutex);
    g_saveFreeKB = kilobytes;
}
int SaveWriteFailures() { return g_saveWriteFailures.load(); }
void DialogAnswer(int button) {
    std::lock_guard<std::mutex> lock(g_utility_mutex);
    g_dialogAnswers.push_back(button);
}
std::string LastDialogText() {
    std::lock_guard<std::mutex> lock(g_utility_mutex);
    return g_lastDialogText;
}
int LastDialogOptions() {
    std::lock_guard<std::mutex> lock(g_utility_mutex);
    return g_lastDialogOptions;
}
int LastDialogMode() {
    std::lock_guard<std::mutex> lock(g_utility_mutex);
    return g_lastDialogMode;
}
std::pair<int, int> ImposeLanguageMode() {
    std::lock_guard<std::mutex> lock(g_utility_mutex);
    return {g_imposeLanguage, g_imposeButton};
}
void KeyboardAnswer(const std::u16string& text) {
    std::lock_guard<std::mutex> lock(g_utility_mutex);
    g_keyboardAnswers.emplace_back(false, text);
}
void KeyboardAnswerCancel() {
    std::lock_guard<std::mutex> lock(g_utility_mutex);
    g_keyboardAnswers.emplace_back(true, std::u16string());
}
void ResetUtility() {
    std::lock_guard<std::mutex> lock(g_utility_mutex);
    g_imposeLanguage = g_imposeButton = -1;
    g_saveDir.clear();
    g_saveAnswers.clear();
    g_saveForced = false;
    g_saveFreeKB = 32 * 1024;
    g_saveWriteFailures = 0;
    g_dialogAnswers.clear();
    g_lastDialogText.clear();
    g_lastDialogOptions = 0;
    g_lastDialogMode = -1;
    g_keyboardAnswers.clear();
    g_save = g_dialog = g_osk = Sequence{};
    g_saveParams = nullptr;
    g_dialogParams = nullptr;
    g_oskParams = nullptr;
}
}  // namespace control
}  // namespace console
