#include "hostcore/control/RoadControls.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "common/files/OutputFile.h"
#include "host/Console.h"
#include "hostcore/control/DiskControl.h"
#include "hostcore/control/GameDataControl.h"
#include "hostcore/control/RandomControl.h"
#include "hostcore/control/RecordFieldsControl.h"
#include "hostcore/control/SaveDataDialogControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/TextInputControl.h"
#include "hostcore/control/ThinkPaceControl.h"

namespace RoadControls {
namespace {
// Whether `path` can be written: an existing regular file we may write, or a
// new name in a directory we may write.
bool CanWrite(const std::string& path, std::string* why) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return *why = "is a directory", false;
        if (!S_ISREG(st.st_mode) || access(path.c_str(), W_OK) != 0) return *why = "cannot be written", false;
        return true;
    }
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || access(dir.c_str(), W_OK) != 0)
        return *why = "cannot be written", false;
    return true;
}
}  // namespace

bool Prepare(const Options& o, std::string* error) {
    std::string why;
    for (const DiscFile& f : o.discFiles) {
        // A mapping stands in for a file the disc has: a name it lacks would
        // never be asked for, and a second mapping of one name would hide the first.
        if (DiskControl::IsMapped(f.name.c_str()))
            return *error = "--disc-file: '" + f.name + "' is given twice", false;
        struct stat st;
        const std::string onDisc = DiskControl::Resolve(f.name.c_str());
        if (!onDisc.empty() && (stat(onDisc.c_str(), &st) != 0 || !S_ISREG(st.st_mode)))
            return *error = "--disc-file: '" + f.name + "' is not a file on the disc", false;
        if (!DiskControl::MapFile(f.name, f.path, &why)) return *error = "--disc-file: " + why, false;
    }
    if (!o.load.empty()) {
        std::vector<uint8_t> image;
        if (!SaveDataDialogControl::ReadImageFile(o.load, &image, &why))
            return *error = "--load: '" + o.load + "' " + why, false;
        if (!SaveDataDialogControl::ApplyImage(image, &why))
            return *error = "--load: '" + o.load + "' is not a usable save image: " + why, false;
    } else {
        GameDataControl::StartNewGame();
    }
    if (!o.recordsOut.empty() && !CanWrite(o.recordsOut, &why))
        return *error = "--records-out: '" + o.recordsOut + "' " + why, false;
    for (const RecordsAt& at : o.recordsAt)
        if (!CanWrite(at.path, &why)) return *error = "--records-at: '" + at.path + "' " + why, false;
    if (o.haveSeed) RandomControl::Seed(o.seed);
    ThinkPaceControl::Set(o.thinkShare);
    EditorDebugLevel = o.debugLevel;
    for (const SceneRequest& r : o.then) SceneManagerControl::Append(r);
    for (const std::string& text : o.keyboard)
        if (!TextInputControl::QueueUtf8(text)) return *error = "--keyboard: '" + text + "' is not UTF-8", false;
    return true;
}

namespace {
// Through a new file renamed over the old: a write cut short (a full disk)
// leaves the file as it was, not emptied.
bool WriteJson(const std::string& path, const char* option, std::string* error) {
    std::string why;
    if (OutputFile::Write(path, RecordFields::RecordsJson(), &why)) return true;
    *error = std::string(option) + ": " + why;
    return false;
}
}  // namespace

bool WriteRecords(const Options& o, std::string* error) {
    return o.recordsOut.empty() || WriteJson(o.recordsOut, "--records-out", error);
}

bool WriteRecordsAt(Options* o, uint32_t frames, std::string* error) {
    bool ok = true;
    for (auto at = o->recordsAt.begin(); at != o->recordsAt.end();) {
        if (at->frame > frames) {
            ++at;
            continue;
        }
        if (!WriteJson(at->path, "--records-at", error)) ok = false;
        at = o->recordsAt.erase(at);
    }
    return ok;
}
}  // namespace RoadControls
