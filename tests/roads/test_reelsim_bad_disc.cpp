// The slot simulator on a damaged disc: the sample disc with one of its files
// emptied, cut short, given a flipped byte or a huge size, an empty disc
// folder, and no disc at all. A file the visit needs is a fault named with
// what is wrong and the run ends with exit 1; a sound bank has its fallback
// (its sounds are not played), said, and the run is whole. Before, every
// case ended "0 errors" with exit 0 although the runs differed.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/hostcore/overlay/overlay_test_util.h"
#include "tests/support/ParamName.h"

namespace {

namespace fs = std::filesystem;

std::string DiscDir() {
    const char* dir = std::getenv("HS_DISC_DIR");
    return dir && *dir ? dir : overlay_test::BuildDir() + "/disc";
}

const char kSlot[] = "PSP_GAME/USRDIR/slot/";

struct BadDisc {
    const char* name;
    const char* file;  // under the slot folder
    std::function<void(const fs::path&)> damage;
    int status;
    const char* said;             // in the output
    const char* start = nullptr;  // the module run first (the visit otherwise)
};

void Flip(const fs::path& p, size_t at) {
    std::vector<uint8_t> b = overlay_test::ReadBytes(p.string());
    ASSERT_LT(at, b.size());
    b[at] ^= 0xFF;
    ASSERT_TRUE(overlay_test::WriteBytes(p.string(), b));
}

void Put32(const fs::path& p, size_t at, uint32_t v) {
    std::vector<uint8_t> b = overlay_test::ReadBytes(p.string());
    ASSERT_LE(at + 4, b.size());
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
    ASSERT_TRUE(overlay_test::WriteBytes(p.string(), b));
}

void CutTo(const fs::path& p, double part) { fs::resize_file(p, uintmax_t(double(fs::file_size(p)) * part)); }

std::string Said(const overlay_test::RunOutput& r) {
    std::string all;
    for (const std::string& l : r.out) all += l + "\n";
    return all + r.err;
}

// A direct boot's first module (the visit, or `start`) for 120 pad reads:
// every file it reads is read at its start.
overlay_test::RunOutput Visit(const std::string& disc, const overlay_test::TempDir& tmp, const char* start = nullptr) {
    const std::string pad = tmp / "visit.pad";
    overlay_test::WriteText(pad, "0 *120\n");
    std::vector<std::string> args = {"--pad", pad, "--seed", "7", "--saves", tmp / "saves"};
    if (!disc.empty()) args.insert(args.begin(), {"--disc", disc});
    if (start) args.insert(args.end(), {"--start", start});
    return overlay_test::RunProgram(overlay_test::BuildDir() + "/reelsim/reelsim", args);
}

class ReelsimBadDiscRoad : public ::testing::TestWithParam<BadDisc> {};

TEST_P(ReelsimBadDiscRoad, SaysTheFileAndEndsAsItsFallbackAllows) {
    const BadDisc& c = GetParam();
    overlay_test::TempDir tmp;
    // The simulator's part of the sample disc as links, the damaged file a copy of its own.
    const fs::path disc = tmp / "disc", from = fs::absolute(fs::path(DiscDir()) / kSlot);
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(from)) {
        const fs::path to = disc / kSlot / e.path().lexically_relative(from);
        if (e.is_directory())
            fs::create_directories(to);
        else
            fs::create_symlink(e.path(), to);
    }
    const fs::path file = disc / kSlot / c.file;
    fs::remove(file);
    fs::copy_file(from / c.file, file);
    c.damage(file);
    const overlay_test::RunOutput r = Visit(disc.string(), tmp, c.start);
    const std::string said = Said(r);
    EXPECT_EQ(r.status, c.status) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    if (c.status == 0) {
        EXPECT_NE(said.find(" 0 errors\n"), std::string::npos) << said;
    } else {
        EXPECT_NE(said.find(std::string("reelsim: 1 disc file missing or damaged; the first: ") + c.file),
                  std::string::npos)
            << said;
    }
}

const BadDisc kCases[] = {
    {"InformationWindowEmpty", "infowin/informationWindow.ssw", [](const fs::path& p) { CutTo(p, 0); }, 1,
     "osFile: infowin/informationWindow.ssw: empty\n"},
    {"ExitWindowCutShort", "infowin/exitWindow.ssw", [](const fs::path& p) { CutTo(p, 0.5); }, 1,
     "osFile: infowin/exitWindow.ssw: not an ssw movie: a FileLength past the file's end (cut short?)\n"},
    {"RentalWindowEndTagFlipped", "infowin/rentalWindow.ssw",
     [](const fs::path& p) { Flip(p, size_t(fs::file_size(p)) - 3); }, 1,
     "osFile: infowin/rentalWindow.ssw: not a playable ssw movie: invalid tag code\n"},
    {"LoadingScreenHuge", "sys/loading.ssw", [](const fs::path& p) { fs::resize_file(p, 3000000000ull); }, 1,
     "osFile: sys/loading.ssw: size 3000000000 bytes is more than a loader takes (33554432)\n"},
    {"CabinetPictureFlipped", "app/kyotai.pac", [](const fs::path& p) { Flip(p, 16); }, 1,
     "osFile: app/kyotai.pac: entry app/case0.gim is not a usable GIM picture; the cabinet is not drawn\n"},
    {"CabinetCutShort", "app/kyotai.pac", [](const fs::path& p) { CutTo(p, 0.5); }, 1,
     "lies outside the archive; the cabinet is not drawn\n"},
    {"PackedBodyEmpty", "ptfs.pb", [](const fs::path& p) { CutTo(p, 0); }, 1,
     "osFile: ptfs.pb: packed file mervo_logo.pmf ends at byte 22528, past the body's 0; the packed files are not "
     "read\n"},
    // A packed movie whose stream runs past its end was fed for ever: the
    // run hung in the maker logo and outlasted SIGTERM.
    {"PackedMovieStreamHuge", "ptfs.pb", [](const fs::path& p) { Put32(p, 12, 0x80000000u); }, 1,
     "osFile: ptfs.pb: packed file movie/mervo_logo.pmf is not a whole movie: a stream of 2147483648 bytes at byte "
     "2048 runs past its 22528 bytes; it is not played\n",
     "20"},
    {"PackedMovieOffsetHuge", "ptfs.pb", [](const fs::path& p) { Put32(p, 8, 0x80000000u); }, 1,
     "osFile: ptfs.pb: packed file movie/mervo_logo.pmf is not a whole movie", "20"},
    {"PackedMovieMagicFlipped", "ptfs.pb", [](const fs::path& p) { Flip(p, 0); }, 1,
     "osFile: ptfs.pb: packed file movie/mervo_logo.pmf is not a movie; it is not played\n", "20"},
    // A damaged index entry was blamed on the body.
    {"PackedIndexEntryOffsetHuge", "ptfs.pt", [](const fs::path& p) { Put32(p, 20 + 3 * 24 + 12, 0x00100000u); }, 1,
     "osFile: ptfs.pt: packed file mervo_logo.pmf at byte 2147483648 with 22528 bytes lies outside the "},
    {"PackedIndexCutShort", "ptfs.pt", [](const fs::path& p) { CutTo(p, 0.5); }, 1,
     "osFile: ptfs.pt: no path chunk inside the file; the packed files are not read\n"},
    // The record applications' screen packs, read through their file lists.
    {"DiaryTopScreensCutShort", "utl/pdtop.upc", [](const fs::path& p) { CutTo(p, 0.5); }, 1,
     "osFile: utl/pdtop.upc: entry pd_d_t.ssw runs past the file's end\n", "3"},
    // A damaged screen name: the hall editor's screens never answered.
    {"HallEditScreenNameCut", "utl/hdedit.upc", [](const fs::path& p) { Put32(p, 20, 0x80000000u); }, 1,
     "osFile: utl/hdedit.upc: entry hetc is not named as a screen (NAME.ssw)\n", "4"},
    {"HallViewScreenNameEmptied", "utl/hdview.upc", [](const fs::path& p) { Put32(p, 16, 0x80000000u); }, 1,
     "osFile: utl/hdview.upc: entry 0 has a damaged name\n", "4"},
    {"HallListScreensCountHuge", "utl/hdlist.upc", [](const fs::path& p) { Flip(p, 15); }, 1,
     "osFile: utl/hdlist.upc: an entry table of ", "4"},
    // A sound bank's fallback: its sounds are not played.
    {"SoundBankFlipped", "snd/banksys.phd", [](const fs::path& p) { Flip(p, 4); }, 0,
     "osSnd: bank snd/banksys not loaded (refused by the voice library: not a whole bank): its sounds are not "
     "played\n"},
    {"SoundBankEmpty", "snd/bankmach.pbd", [](const fs::path& p) { CutTo(p, 0); }, 0,
     "osSnd: bank snd/bankmach not loaded (a file missing, empty or too large): its sounds are not played\n"},
};
INSTANTIATE_TEST_SUITE_P(Cases, ReelsimBadDiscRoad, ::testing::ValuesIn(kCases),
                         test_names::By<BadDisc>([](const BadDisc& c) { return std::string(c.name); }));

// No disc: an empty folder is a run on nothing, every file the visit needs a
// fault; without --disc at all the program refuses to start.
TEST(ReelsimNoDiscRoad, AnEmptyFolderFailsNamingTheFilesAndNoDiscIsRefused) {
    overlay_test::TempDir tmp;
    fs::create_directories(tmp / "empty");
    const overlay_test::RunOutput empty = Visit(tmp / "empty", tmp);
    EXPECT_EQ(empty.status, 1) << Said(empty);
    for (const char* file : {"sys/loading.ssw", "app/kyotai.pac", "infowin/exitWindow.ssw"})
        EXPECT_NE(Said(empty).find(std::string("osFile: ") + file + ": cannot open it (not on the disc)\n"),
                  std::string::npos)
            << Said(empty);
    EXPECT_NE(empty.err.find("reelsim: 7 disc files missing or damaged; the first: sys/loading.ssw: cannot open it"),
              std::string::npos)
        << Said(empty);

    const overlay_test::RunOutput none = Visit("", tmp);
    EXPECT_EQ(none.status, 2) << Said(none);
    EXPECT_NE(none.err.find("reelsim: no disc folder: the simulator reads its data from --disc DIR"), std::string::npos)
        << Said(none);
}

}  // namespace
