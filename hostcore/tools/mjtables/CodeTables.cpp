/*
 * Fills both code tables by putting 16-bit codes through iconv one at a time and leaving 0 where a
 * conversion is refused. Build opens one Converter for each direction, and both go through Run,
 * which starts each character from a fresh state. The directions are worked out separately, so
 * ucs2jis is not simply jis2ucs turned round.
 */
#include "hostcore/tools/mjtables/CodeTables.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace CodeTables {
namespace {

// Owns the iconv handle and closes it only if it was opened. ok must be checked before Run is
// called.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts all of `in`; false when iconv refuses any of it.
    bool Run(const std::string& in, std::string* out) {
        // Returns the descriptor to its initial state, so a code refused earlier cannot affect
        // this one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char buf[16];
        char* src = const_cast<char*>(in.data());
        size_t src_left = in.size();
        char* dst = buf;
        size_t dst_left = sizeof buf;
        if (iconv(cd_, &src, &src_left, &dst, &dst_left) == static_cast<size_t>(-1) || src_left != 0) return false;
        // Writes out any closing shift sequence the target encoding needs. out is assigned only
        // after this succeeds, so a refusal leaves it unchanged.
        if (iconv(cd_, nullptr, nullptr, &dst, &dst_left) == static_cast<size_t>(-1)) return false;
        out->assign(buf, dst);
        return true;
    }

private:
    iconv_t cd_;
};

void Put16(std::vector<uint8_t>* table, unsigned index, unsigned value) {
    (*table)[index * 2] = static_cast<uint8_t>(value & 0xFF);
    (*table)[index * 2 + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

std::string SjisBytes(unsigned code) {
    if (code < 0x100) return std::string(1, static_cast<char>(code));
    return std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

bool Build(std::vector<uint8_t>* jis2ucs, std::vector<uint8_t>* ucs2jis, std::string* error) {
    Converter decode("UCS-2LE", "CP932");
    Converter encode("CP932", "UCS-2LE");
    if (!decode.ok() || !encode.ok()) {
        *error = std::string("iconv has no CP932: ") + std::strerror(errno);
        return false;
    }
    jis2ucs->assign(kTableBytes, 0);
    ucs2jis->assign(kTableBytes, 0);
    std::string out;
    for (unsigned code = 1; code < 0x10000; ++code) {
        // A lead byte alone is no character; two-byte codes need a lead byte.
        if (code >= 0x100 && (code >> 8) < 0x81) continue;
        // Exactly two bytes means one UCS-2 unit; a longer result would not fit an entry.
        if (decode.Run(SjisBytes(code), &out) && out.size() == 2)
            Put16(jis2ucs, code, static_cast<uint8_t>(out[0]) | static_cast<uint8_t>(out[1]) << 8);
    }
    for (unsigned u = 1; u < 0x10000; ++u) {
        if (u >= 0xD800 && u < 0xE000) continue;  // surrogate halves are no characters
        const std::string in{static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
        if (!encode.Run(in, &out) || out.empty() || out.size() > 2) continue;
        // The bytes are joined with the lead byte high: U+3042 encodes to 82 A0 and is stored as
        // 0x82A0, while a single byte is stored as it is.
        unsigned code = static_cast<uint8_t>(out[0]);
        if (out.size() == 2) code = code << 8 | static_cast<uint8_t>(out[1]);
        Put16(ucs2jis, u, code);
    }
    return true;
}

}  // namespace CodeTables
