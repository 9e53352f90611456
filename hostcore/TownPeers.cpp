/*
 * Plays back scripted network peers from text. Load parses lines of frame, member, word and a hex
 * record, and Deliver hands over the lines for a given frame, first the record and then a status
 * built from the word. g_next marks the next line to deliver and only moves forward between loads,
 * so frames must be asked for in rising order.
 */
#include <cctype>
#include <climits>
#include <cstdio>
#include <sstream>
#include <vector>

#include "host/Adhoc.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/AdhocControl.h"
#include "hostcore/control/NetExchangeControl.h"
#include "hostcore/control/TownPeersControl.h"

namespace {
constexpr size_t kRecordSize = 296;

struct PeerLine {
    uint32_t frame;
    int member;
    uint32_t word;
    std::vector<uint8_t> record;
};
std::vector<PeerLine> g_lines;
size_t g_next = 0;
int g_consoles = 0;

void ResetTownPeers() {
    g_lines.clear();
    g_next = 0;
    g_consoles = 0;
}
StandIn::Module g_townPeersModule("TownPeers", &ResetTownPeers);

bool ParseHex(const std::string& hex, std::vector<uint8_t>* out) {
    if (hex.size() != kRecordSize * 2) return false;
    out->resize(kRecordSize);
    for (size_t i = 0; i < kRecordSize; ++i) {
        unsigned v;
        // sscanf alone would accept a space or sign inside the pair, so both characters are also
        // checked as hex digits.
        if (std::sscanf(hex.c_str() + 2 * i, "%2x", &v) != 1 || !std::isxdigit(static_cast<unsigned char>(hex[2 * i])) ||
            !std::isxdigit(static_cast<unsigned char>(hex[2 * i + 1])))
            return false;
        (*out)[i] = uint8_t(v);
    }
    return true;
}
}  // namespace

bool TownPeersControl::Load(const std::string& text, std::string* error) {
    // Lines gather in a local list and replace the old script only once all have passed, so a
    // failed Load leaves the previous one in place.
    std::vector<PeerLine> lines;
    int top = 0;
    std::istringstream in(text);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream fields(line);
        long long frame, member, word;
        std::string hex, extra;
        // Blank and comment-only lines have no frame number and are skipped, but still count in n
        // for the error message.
        if (!(fields >> frame)) continue;
        PeerLine p;
        // Rejects missing or extra fields and values out of range. Equal frame numbers are
        // allowed, so several members can arrive in one frame.
        if (!(fields >> member >> word >> hex) || (fields >> extra) || frame < 0 || frame > INT32_MAX ||
            member < 1 || member > 3 || word < 0 || word > 0x1FF || !ParseHex(hex, &p.record) ||
            (!lines.empty() && uint32_t(frame) < lines.back().frame)) {
            if (error) *error = "line " + std::to_string(n) + " is not FRAME MEMBER(1-3) WORD HEX(296 bytes) in frame order";
            return false;
        }
        p.frame = uint32_t(frame);
        p.member = int(member);
        p.word = uint32_t(word);
        if (p.member > top) top = p.member;
        lines.push_back(std::move(p));
    }
    g_lines = std::move(lines);
    g_next = 0;
    // Adds one to the highest member number, so a script naming only member 2 gives 3 consoles; an
    // empty script gives 0.
    g_consoles = top > 0 ? top + 1 : 0;
    return true;
}

int TownPeersControl::Consoles() { return g_consoles; }

// Lines for frames already passed are dropped, not delivered late.
void TownPeersControl::Deliver(uint32_t frame) {
    while (g_next < g_lines.size() && g_lines[g_next].frame < frame) ++g_next;
    for (; g_next < g_lines.size() && g_lines[g_next].frame == frame; ++g_next) {
        const PeerLine& p = g_lines[g_next];
        NetExchangeControl::Arrive(p.member, p.record.data(), int(kRecordSize));
        // A scripted peer claims nothing and sends no requests: only its word.
        uint8_t status[AdhocControl::kTownStatusSize] = {};
        // The word goes in low byte first: 0x1A5 becomes A5 01.
        status[0] = uint8_t(p.word);
        status[1] = uint8_t(p.word >> 8);
        AdhocControl::TownStatusArrived(p.member, status, AdhocControl::kTownStatusSize);
    }
}
