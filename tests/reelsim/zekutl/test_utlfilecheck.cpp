// The format checks of the disc files the modules load whole: each reader's
// file cut short, emptied, given a flipped bit or a huge size or count is
// refused with what is wrong; the whole file passes. The checks stand before
// the readers, which pass over what lies outside the data: without them a
// damaged screen or archive played a different run, said nothing and ended
// "0 errors".
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "OsFixture.h"
#include "PictureWriter.h"
#include "SswWriter.h"
#include "common/bytes/Bytes.h"
#include "zekos/src/osfile.h"
#include "zekos/src/pspsswplayer.h"
#include "zekutl/src/utlfilecheck.h"

namespace {

using Buf = std::vector<uint8_t>;

struct Damage {
    const char* name;
    std::function<void(Buf&)> apply;
    const char* said;  // part of the problem
};

void Cut(Buf& b, size_t n) { b.resize(n); }

reeltools::Picture Pattern() {
    reeltools::Picture p;
    p.width = p.height = 16;
    p.indices.assign(256, 0);
    for (size_t i = 0; i < p.indices.size(); ++i) p.indices[i] = uint8_t(i & 3);
    p.palette = {{0, 0, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    return p;
}

// A movie with one texture: a shape drawn with it, placed on the first frame.
Buf Movie() {
    Buf out;
    std::string error;
    EXPECT_TRUE(
        reeltools::SswCompile("movie version 6 width 480 height 272 rate 60\n"
                              "texture pattern 16 16 4\n"
                              "shape 1\n prim 0x52 tex 0 colour 255 255 255 255\n"
                              "  vertex 0 0 uv 0 0\n  vertex 16 0 uv 16 0\n  vertex 16 16 uv 16 16\n"
                              "  vertex 0 16 uv 0 16\nend\nplace 1 1\nframe\n",
                              "", &out, &error))
        << error;
    return out;
}

// The movie part's length: where the texture area begins (rounded up to 4).
uint32_t MoviePart(const Buf& m) { return (ReadU32LE(m.data() + 4) + 3) & ~3u; }

// Where MovieInfo starts: its marker 275 follows the frame size, rate and count.
size_t InfoAt(const Buf& m) {
    for (size_t i = 8; i + 1 < m.size(); ++i)
        if (m[i] == 0x13 && m[i + 1] == 0x01) return i;
    ADD_FAILURE() << "no MovieInfo marker";
    return 0;
}

class FileCheckTest : public OsTest {
protected:
    void Expect(const char* path, const Buf& whole, const std::vector<Damage>& cases) {
        EXPECT_EQ(utlFileProblem(path, whole.data(), uint32_t(whole.size())), "") << path << " whole";
        for (const Damage& c : cases) {
            Buf b = whole;
            c.apply(b);
            const std::string problem = utlFileProblem(path, b.data(), uint32_t(b.size()));
            EXPECT_NE(problem.find(c.said), std::string::npos) << path << ", " << c.name << ": \"" << problem << "\"";
        }
    }
};

TEST_F(FileCheckTest, AMovieCutShortEmptiedOrFlippedIsRefused) {
    const Buf movie = Movie();
    const uint32_t part = MoviePart(movie);
    ASSERT_GT(movie.size(), part + 16) << "the movie has its texture block";
    Expect("infowin/exitWindow.ssw", movie,
           {{"empty", [](Buf& b) { b.clear(); }, "empty"},
            {"cut in its tags", [&](Buf& b) { Cut(b, part / 2); }, "past the file's end"},
            {"cut in its texture", [&](Buf& b) { Cut(b, b.size() - 1); }, "texture block 0 runs past the file's end"},
            {"texture block lost", [&](Buf& b) { Cut(b, part); }, "a texture area shorter than its texture count"},
            {"signature", [](Buf& b) { b[0] ^= 0x10; }, "no WSS signature"},
            {"huge FileLength", [](Buf& b) { WriteU32LE(b.data() + 4, 0xFFFFFFF0); }, "past the file's end"},
            {"marker", [](Buf& b) { b[InfoAt(b)] ^= 0x02; }, "a MovieInfo marker other than 275"},
            {"huge dictionary", [](Buf& b) { WriteU32LE(b.data() + InfoAt(b) + 8, 0xFFFFFFFF); },
             "pool sizes out of range"},
            {"texture magic", [&](Buf& b) { b[part] ^= 0x01; }, "texture block 0 is missing or damaged"},
            {"texture size", [&](Buf& b) { WriteU32LE(b.data() + part + 4, 0xFFFFFF00); },
             "texture block 0 runs past the file's end"},
            {"texture picture", [&](Buf& b) { WriteU32LE(b.data() + part + 16 + 20, 0xFFFFF); },
             "texture 0 is not a usable GIM picture"},
            {"end tag", [&](Buf& b) { b[ReadU32LE(b.data() + 4) - 1] = 0xFF; }, "not a playable ssw movie"}});
}

TEST_F(FileCheckTest, AScreenPackAndTheMoviesInItAreCheckedWhole) {
    Buf pack;
    std::string error;
    // Every entry of a pack of several screens is a screen (NAME.ssw).
    ASSERT_TRUE(reeltools::WriteScreenPack({{"top.ssw", Movie()}, {"end.ssw", Movie()}}, &pack, &error)) << error;
    const uint32_t data = 16 + 2 * 32;
    Expect("utl/pdtop.upc", pack,
           {{"empty", [](Buf& b) { b.clear(); }, "empty"},
            {"cut short", [](Buf& b) { Cut(b, b.size() / 2); }, "runs past the file's end"},
            {"cut in the table", [](Buf& b) { Cut(b, 40); }, "entries past the file's end"},
            {"signature", [](Buf& b) { b[3] ^= 0x04; }, "no utlpack0100 signature"},
            {"huge count", [](Buf& b) { WriteU32LE(b.data() + 12, 0x7FFFFFFF); }, "entries past the file's end"},
            {"huge size", [](Buf& b) { WriteU32LE(b.data() + 16 + 28, 0xFFFFFF00); },
             "entry top.ssw runs past the file's end"},
            {"name without its end", [](Buf& b) { std::fill(b.begin() + 16, b.begin() + 40, 'x'); }, "has no name"},
            {"the movie flipped", [&](Buf& b) { b[data] ^= 0x10; }, "entry top.ssw: not an ssw movie"}});
    // The save screens are single movies under the packs' extension.
    Expect("sd/backdelete.upc", Movie(), {{"cut short", [](Buf& b) { Cut(b, 30); }, "past the file's end"}});
}

TEST_F(FileCheckTest, APacArchiveWhoseEntriesLeaveItIsRefused) {
    Buf pac;
    std::string error;
    ASSERT_TRUE(reeltools::WritePac({Buf(40, 'a'), Buf(24, 'b')}, {0, 0}, 4, &pac, &error)) << error;
    Expect(
        "app/kyotai.pac", pac,
        {{"empty", [](Buf& b) { b.clear(); }, "empty"},
         {"shorter than its count", [](Buf& b) { Cut(b, 3); }, "shorter than its count"},
         {"cut short", [](Buf& b) { Cut(b, b.size() - 1); }, "entry 1 lies outside the archive"},
         {"huge count", [](Buf& b) { WriteU32LE(b.data(), (ReadU32LE(b.data()) & 0xFF000000) | 0xFFFFFF); },
          "entries past the file's end"},
         {"huge last byte", [](Buf& b) { WriteU32LE(b.data() + 4, 0x1FFFFFFF); }, "entry 0 lies outside the archive"},
         {"entries out of order", [](Buf& b) { WriteU32LE(b.data() + 8, 0x10); }, "entry 1 lies outside"}});
    // An archive of no entries is whole.
    const Buf none = {0, 0, 0, 2};
    EXPECT_EQ(utlFileProblem("utl/utlhdtxt.pac", none.data(), uint32_t(none.size())), "");
}

TEST_F(FileCheckTest, AGimPictureWithoutAWholeImageIsRefused) {
    const Buf gim = reeltools::WriteGim({Pattern()});
    Expect("utl/pdframen.gim", gim,
           {{"empty", [](Buf& b) { b.clear(); }, "empty"},
            {"cut short", [](Buf& b) { Cut(b, b.size() / 2); }, "GIM"},
            {"signature", [](Buf& b) { b[0] ^= 0x01; }, "not a GIM picture"},
            {"huge block size", [](Buf& b) { WriteU32LE(b.data() + 16 + 4, 0xFFFFFF00); }, "GIM"}});
}

// The loader's own refusals, and the check said as the file's fault once.
TEST_F(FileCheckTest, ARefusedFileIsSaidOnceWithItsNameAndCounted) {
    Buf movie = Movie();
    movie.resize(MoviePart(movie) / 2);
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(utlFileCheck("infowin/exitWindow.ssw", movie.data(), uint32_t(movie.size())));
    EXPECT_FALSE(utlFileCheck("infowin/exitWindow.ssw", movie.data(), uint32_t(movie.size())));
    const std::string said = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(said,
              "osFile: infowin/exitWindow.ssw: not an ssw movie: a FileLength past the file's end (cut short?)\n");
    EXPECT_EQ(osFileFaultCount(), 1);
    EXPECT_EQ(osFileFirstFault(),
              "infowin/exitWindow.ssw: not an ssw movie: a FileLength past the file's end (cut short?)");
    EXPECT_TRUE(utlFileCheck("sd/ICON0.PNG", movie.data(), uint32_t(movie.size()))) << "not looked into";
}

}  // namespace
