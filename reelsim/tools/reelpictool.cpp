// Makes the simulator's sample and test files from built-in patterns:
//   reelpictool <kind> <out> [width height]   kinds: bmp4 bmp4rle bmp8 bmp8rle bmp24 bmp32
//                                              tga8 tga8rle tga24 tga24rle tga32rle gim
//   reelpictool ptfs <index.pt> <body.pb> <path=file>...   packs host files under their paths
//   reelpictool saveblock <out> <text>                    a checked save block holding the text
//   reelpictool bank <base> <rate:frames>...              a sound bank: <base>.phd and <base>.pbd
//   reelpictool stream <out> <frames> <loop 0|1> [block bytes]   a stream file of silent frames
//   reelpictool gfont <0|1|2> <out>                      a number-font picture, glyphs where the fonts read
//   reelpictool picture <source> <out.gim|out.png>       a picture from its readable description
//   reelpictool kyotai <manifest> <out.pac>             the cabinet archive: its textures from the manifest,
//                                                        then the reel model
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PictureWriter.h"
#include "ReelModel.h"
#include "SoundWriter.h"
#include "common/cli/CommandLine.h"
#include "common/files/OutputFile.h"
#include "zekos/src/ossavedata.h"
#include "zekutl/src/utlgfont.h"

namespace {

// The files a ptfs run reads: no output may be one of them.
std::vector<std::string> g_inputs;

// Hands the writer every input gathered so far, so a branch that reads files must add them to
// g_inputs before its first call here. The kinds that read nothing pass an empty list.
bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    return OutputFile::WriteForTool("reelpictool", path, bytes.data(), bytes.size(), g_inputs);
}

// The glyphs of every font cut from font picture `id`, drawn where the font table reads them.
reeltools::Picture NumberFontPicture(int id) {
    std::vector<reeltools::GlyphBox> boxes;
    // Tries all 26 codes of every font. A glyph gets a box only when the font table has it and
    // places it on picture `id`, so fonts that share a picture end up in the same list.
    for (int font = 0; font < kGfontCount; ++font)
        for (int code = 0; code < 26; ++code) {
            GfontRect r{};
            if (utlGfontGlyphRect(font, code, &r) && r.picture == id)
                boxes.push_back({code, r.u, r.v, r.width, r.height, font >= 17 && font <= 19});
        }
    // Picture 0 is 32 by 64; the others are 256 by 128.
    return id == 0 ? reeltools::NumberFontPicture(32, 64, boxes) : reeltools::NumberFontPicture(256, 128, boxes);
}

// The cabinet archive from its manifest.
int Kyotai(const std::string& manifest, const std::string& out) {
    // Registered before the manifest is opened, so the final Write can refuse an output that names
    // it.
    g_inputs.push_back(manifest);
    std::ifstream in(manifest);
    if (!in) {
        std::fprintf(stderr, "reelpictool: cannot read %s\n", manifest.c_str());
        return 1;
    }
    std::vector<uint8_t> pac;
    std::string error;
    if (!reeltools::WriteCabinetArchive(std::string(std::istreambuf_iterator<char>(in), {}), &pac, &error)) {
        std::fprintf(stderr, "reelpictool: %s: %s\n", manifest.c_str(), error.c_str());
        return 1;
    }
    return Write(out, pac) ? 0 : 1;
}

const cli::Program kProgram = {
    "reelpictool",
    "reelpictool bmp4|bmp4rle|bmp8|bmp8rle|bmp24|bmp32|tga8|tga8rle|tga24|tga24rle|tga32rle|gim OUT [WIDTH HEIGHT]\n"
    "reelpictool ptfs INDEX BODY PATH=FILE...\n"
    "reelpictool saveblock OUT TEXT\n"
    "reelpictool bank BASE RATE:FRAMES...\n"
    "reelpictool stream OUT FRAMES LOOP(0|1) [BLOCK_BYTES]\n"
    "reelpictool gfont 0|1|2 OUT\n"
    "reelpictool picture SOURCE OUT.gim|OUT.png\n"
    "reelpictool kyotai MANIFEST OUT.pac",
    "Makes the simulator's pictures, sound banks and streams, save blocks, fonts and file-system images\n"
    "for the sample disc.",
    {}};

// Returns the status of cli::Fail, so a branch of main can print the usage and leave in one
// statement.
int Usage() { return cli::Fail(kProgram, "the arguments fit none of its forms"); }

}  // namespace

// Each named subcommand is tested in turn and returns from its own branch. Whatever is left falls
// through to the pattern kinds at the end, where an unknown word is finally refused.
int main(int argc, char** argv) {
    // Parse receives pointers to argc and argv, so the argument counts below are taken only after
    // it has run.
    if (const int status = cli::Parse(kProgram, &argc, &argv); status != cli::kRun) return status;
    // Guarantees argv[1] and argv[2] for every branch; those that need more check argc again.
    if (argc < 3) return Usage();
    std::string kind = argv[1];
    if (kind == "ptfs") {
        if (argc < 5) return Usage();
        std::vector<reeltools::PackedFile> files;
        for (int i = 4; i < argc; ++i) {
            std::string arg = argv[i];
            // The first '=' splits the argument, so the host file's name may contain one but the
            // packed path may not: "a/b=c=d" packs file "c=d" under "a/b".
            size_t eq = arg.find('=');
            if (eq == std::string::npos) return Usage();
            const std::string from = arg.substr(eq + 1);
            std::error_code ec;
            std::ifstream in;
            // Only a regular file is opened, so a directory is reported as unreadable. The
            // error_code overload keeps a failed lookup from throwing.
            if (std::filesystem::is_regular_file(from, ec)) in.open(from, std::ios::binary);
            g_inputs.push_back(from);
            // A stream that was never opened still tests as good, so is_open() is needed to catch
            // the skipped open above.
            if (!in.is_open() || !in) {
                std::fprintf(stderr, "reelpictool: cannot read %s\n", arg.substr(eq + 1).c_str());
                return 1;
            }
            files.push_back({arg.substr(0, eq), std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {})});
        }
        std::vector<uint8_t> index, body;
        reeltools::WritePtfs(files, index, body);
        // Index and body under one name would leave only the body, so this is refused before
        // either is written.
        if (std::string(argv[2]) == argv[3]) return Usage();
        // The body is written only if the index succeeded.
        return Write(argv[2], index) && Write(argv[3], body) ? 0 : 1;
    }
    if (kind == "kyotai") {
        if (argc != 4) return Usage();
        return Kyotai(argv[2], argv[3]);
    }
    if (kind == "bank") {
        std::vector<reeltools::BankProgram> programs;
        for (int i = 3; i < argc; ++i) {
            unsigned rate = 0, frames = 0;
            // Both numbers must parse: "22050:400" gives rate 22050 and 400 frames, while "22050"
            // alone is refused. A rate of zero is refused, but zero frames are accepted.
            if (std::sscanf(argv[i], "%u:%u", &rate, &frames) != 2 || rate == 0) return Usage();
            programs.push_back({rate, frames});
        }
        std::vector<uint8_t> header, samples;
        reeltools::WriteSoundBank(programs, header, samples);
        std::string base = argv[2];
        return Write(base + ".phd", header) && Write(base + ".pbd", samples) ? 0 : 1;
    }
    if (kind == "gfont") {
        // Exactly one character from '0' to '2', so "01" is refused and subtracting '0' yields an
        // id from 0 to 2.
        if (argc != 4 || std::strlen(argv[2]) != 1 || argv[2][0] < '0' || argv[2][0] > '2') return Usage();
        return Write(argv[3], reeltools::WriteGim({NumberFontPicture(argv[2][0] - '0')})) ? 0 : 1;
    }
    if (kind == "picture") {
        if (argc != 4) return Usage();
        g_inputs.push_back(argv[2]);
        std::ifstream in(argv[2]);
        reeltools::Picture p;
        std::string error;
        if (!in || !reeltools::ReadPictureSource(std::string(std::istreambuf_iterator<char>(in), {}), &p, &error)) {
            // The error text stays empty when the file did not open, hence the fallback wording.
            std::fprintf(stderr, "reelpictool: %s: %s\n", argv[2], error.empty() ? "cannot read" : error.c_str());
            return 1;
        }
        const std::string out = argv[3];
        // The last four characters; a name of four or fewer gives an empty extension and so a GIM,
        // as does any ending other than the two PNG spellings.
        const std::string ext = out.size() > 4 ? out.substr(out.size() - 4) : "";
        const bool png = ext == ".PNG" || ext == ".png";
        return Write(out, png ? reeltools::WritePng(p) : reeltools::WriteGim({p})) ? 0 : 1;
    }
    if (kind == "stream") {
        if (argc < 5) return Usage();
        long frames = std::atol(argv[3]), block = argc >= 6 ? std::atol(argv[5]) : 256;
        // atol gives 0 for text that is not a number, so the lower bounds also refuse such
        // arguments. The upper bounds keep both casts to uint32_t lossless.
        if (frames < 1 || frames > 10000000 || block < 1 || block > 65536) return Usage();
        return Write(argv[2], reeltools::WriteStream(uint32_t(frames), std::atoi(argv[4]) != 0, uint32_t(block))) ? 0
                                                                                                                  : 1;
    }
    if (kind == "saveblock") {
        if (argc < 4) return Usage();
        osSaveSetGameName("QTVR40817");
        std::string text = argv[3];
        // Sixteen bytes of name, eight left zero, then the text without a terminator: "AB" makes a
        // block of 26 bytes.
        std::vector<uint8_t> block(24 + text.size(), 0);
        std::memcpy(block.data(), osSaveGetName(0), 16);
        std::memcpy(block.data() + 24, text.data(), text.size());
        // Comes after both copies, so the block it is given already holds the name and the text.
        osSaveSetCheck(block.data(), uint32_t(block.size()));
        return Write(argv[2], block) ? 0 : 1;
    }
    // The size is taken only when both numbers are present; otherwise it is 24 by 16.
    int w = argc >= 5 ? std::atoi(argv[3]) : 24, h = argc >= 5 ? std::atoi(argv[4]) : 16;
    if (w < 1 || h < 1 || w > 512 || h > 512) return Usage();
    bool bmp = kind.rfind("bmp", 0) == 0, tga = kind.rfind("tga", 0) == 0;
    bool rle = kind.size() > 3 && kind.compare(kind.size() - 3, 3, "rle") == 0;
    // atoi stops at the first non-digit, so "bmp8rle" gives 8. Kinds without a depth count as 8
    // and therefore as indexed.
    int bits = bmp || tga ? std::atoi(kind.c_str() + 3) : 8;
    bool indexed = bits <= 8;
    // The last argument depends only on the size, 24 * 31 + 16 = 760 by default, so repeated runs
    // pass the same values.
    reeltools::Picture p = reeltools::Pattern(w, h, bits == 4 ? 16 : 64, !indexed, uint32_t(w * 31 + h));
    std::vector<uint8_t> out;
    if (bmp && (bits == 4 || bits == 8 || bits == 24 || bits == 32))
        out = reeltools::WriteBmp(p, bits, rle);
    else if (tga && (bits == 8 || bits == 24 || bits == 32))
        out = reeltools::WriteTga(p, bits, rle, bits == 32);
    else if (kind == "gim")
        out = reeltools::WriteGim({p, reeltools::Pattern(w / 2 + 1, h, 0, true, 5)});
    else
        return Usage();
    return Write(argv[2], out) ? 0 : 1;
}
