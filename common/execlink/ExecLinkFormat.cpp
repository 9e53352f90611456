/*
 * Encodes and decodes the short argument block by which one program tells the other that it was
 * started by a hand-over and how many bytes wait in each block. ExecLinkBuildArgs turns the sizes
 * of an ExecLinkState into NUL-separated text, SplitArgs cuts such text back into strings, and
 * ExecLinkParseArgs reads the sizes from them. Whatever the parser refuses leaves the state
 * cleared: not connected, both sizes 0.
 */
#include "common/execlink/ExecLinkFormat.h"

#include <cstdio>
#include <cstring>

void ExecLinkInit(ExecLinkState* state) { ExecLinkClear(state); }

void ExecLinkClear(ExecLinkState* state) {
    state->connected = 0;
    state->sizeA = 0;
    state->sizeB = 0;
}

namespace {
// An unsigned 32-bit number with automatic base (0x prefix, leading 0
// octal), the whole text and nothing else: no sign, no blanks.
bool ParseUnsigned(const char* text, uint32_t* out) {
    if (!text || !*text) return false;
    unsigned base = 10;
    const char* p = text;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
        if (!*p) return false;
    } else if (p[0] == '0' && p[1]) {
        // A leading 0 with more text after it means octal: "010" gives 8, "08" fails the digit
        // test below, and a lone "0" stays decimal.
        base = 8;
        ++p;
    }
    uint64_t value = 0;
    for (; *p; ++p) {
        unsigned digit;
        if (*p >= '0' && *p <= '9')
            digit = unsigned(*p - '0');
        else if (*p >= 'a' && *p <= 'f')
            digit = unsigned(*p - 'a' + 10);
        else if (*p >= 'A' && *p <= 'F')
            digit = unsigned(*p - 'A' + 10);
        else
            return false;
        if (digit >= base) return false;
        value = value * base + digit;
        // Tested after each digit, so value fits 32 bits before the next multiplication and the
        // 64-bit sum cannot wrap, however long the text.
        if (value > 0xFFFFFFFFull) return false;
    }
    *out = uint32_t(value);
    return true;
}
}  // namespace

void ExecLinkParseArgs(ExecLinkState* state, int argc, const char* const* argv) {
    ExecLinkClear(state);
    if (argc != 4 || !argv || !argv[0] || std::strcmp(argv[0], ExecLinkFormat::kConnect) != 0) return;
    uint32_t number, sizeA, sizeB;
    if (!ParseUnsigned(argv[1], &number) || number != ExecLinkFormat::kHandOverNumber) return;
    if (!ParseUnsigned(argv[2], &sizeA) || !ParseUnsigned(argv[3], &sizeB)) return;
    if (sizeA > ExecLinkFormat::kPayloadSize || sizeB > ExecLinkFormat::kParamSize) return;
    state->connected = 1;
    state->sizeA = sizeA;
    state->sizeB = sizeB;
}

int ExecLinkIsConnected(const ExecLinkState* state) { return state->connected; }
uint32_t ExecLinkGetSizeA(const ExecLinkState* state) { return state->sizeA; }
uint32_t ExecLinkGetSizeB(const ExecLinkState* state) { return state->sizeB; }

uint32_t ExecLinkBuildArgs(const ExecLinkState* state, char* out) {
    std::memset(out, 0, ExecLinkFormat::kArgsCapacity);
    std::snprintf(out, ExecLinkFormat::kArgsCapacity, "%s*0x%08X*0x%08X*0x%08X*", ExecLinkFormat::kConnect,
                  unsigned(ExecLinkFormat::kHandOverNumber), unsigned(state->sizeA), unsigned(state->sizeB));
    out[ExecLinkFormat::kArgsCapacity - 1] = 0;
    // Measured while the separators are still '*': afterwards strlen would stop at 7, behind
    // CONNECT. The whole text is 8 + 3 * 11 = 41 bytes, the last separator included.
    const uint32_t length = uint32_t(std::strlen(out));
    for (uint32_t i = 0; i < length; ++i)
        if (out[i] == '*') out[i] = 0;
    return length;
}

namespace ExecLinkFormat {
std::vector<std::string> SplitArgs(const char* block, uint32_t length) {
    std::vector<std::string> args;
    uint32_t start = 0;
    for (uint32_t i = 0; i <= length; ++i) {
        // The end of the block closes a string as a NUL does, and is tested first so that
        // block[length] is not read. An empty string between two NULs is kept, but a final NUL
        // adds none.
        if (i == length || block[i] == 0) {
            if (i > start)
                args.emplace_back(block + start, i - start);
            else if (i < length)
                args.emplace_back();
            start = i + 1;
        }
    }
    return args;
}

bool BootPathTerminated(const uint8_t* param) {
    return std::memchr(param + Param::kBootBinFilePath, 0, Param::kBootBinFilePathSize) != nullptr;
}
}  // namespace ExecLinkFormat
