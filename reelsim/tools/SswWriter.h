// Authoring of the simulator's vector movies, screen packs and pac archives:
// a readable movie source compiled into a movie file, a listing that prints a
// movie back as source, and the bit-packed records the format borrows.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace reeltools {

// Bit-packed records, most significant bit first, padded to a byte.
std::vector<uint8_t> SswRect(int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax);
// Scale and rotate in 16.16 fixed point; hasScale/hasRotate gate those parts.
std::vector<uint8_t> SswMatrix(bool hasScale, int32_t sx, int32_t sy, bool hasRotate, int32_t r0, int32_t r1,
                               int32_t tx, int32_t ty);
// Colour transform with alpha: mult and add terms (four each; with threeAdd only
// the red, green and blue add terms are written).
std::vector<uint8_t> SswCxform(bool hasMult, const int32_t mult[4], bool hasAdd, const int32_t add[4],
                               bool threeAdd = false);

// The action records of an assembly text (one instruction a line); labels
// "name:" are jump targets.
bool SswAssemble(const std::string& text, std::vector<uint8_t>* out, std::string* error);

// A movie source compiled into a movie file; pictures named by the source are
// read relative to baseDir.
bool SswCompile(const std::string& source, const std::string& baseDir, std::vector<uint8_t>* out,
                std::string* error);

// A movie file printed back as source (textures as comments).
bool SswList(const std::vector<uint8_t>& movie, std::string* out, std::string* error);

struct NamedBytes {
    std::string name;
    std::vector<uint8_t> bytes;
};
// A screen pack ("utlpack0100"): named entries in front of their data.
bool WriteScreenPack(const std::vector<NamedBytes>& entries, std::vector<uint8_t>* out, std::string* error);
// A pac archive: unnamed entries aligned to 2^alignExp bytes, each with its kind bits.
bool WritePac(const std::vector<std::vector<uint8_t>>& entries, const std::vector<uint32_t>& kinds, int alignExp,
              std::vector<uint8_t>* out, std::string* error);

}  // namespace reeltools
