/*
 * Compiles stage text into the byte stream of a stage file. FromText takes the text line by line,
 * finds the opcode by name or number, checks the fields against the one command table and hands
 * them to AppendCommand, then closes the stream with AppendEnd. The append functions check nothing
 * themselves, so the checks on text all sit in FromText.
 */
#include "hostcore/tools/stagetool/StageWriter.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace StageWriter {
namespace {
struct Row {
    const char* name;
    int opcode;
    int fields;
};
// Opcode 11 has no row, so FromText refuses it even when written as a number.
const Row kRows[] = {
    {"EspawnEasy", 1, 3},   {"Espawn", 2, 5},        {"EspawnFull", 3, 8},    {"EnemySpawn", 4, 10},
    {"WaitFrame", 5, 1},    {"WaveWait", 6, 0},      {"Nop", 7, 0},           {"MoveArea", 8, 1},
    {"ItemSpawn", 9, 6},    {"ShelterSpawn", 10, 6}, {"RegistDispBg", 12, 5}, {"MoveDispBg", 13, 4},
    {"DelDispBg", 14, 1},   {"DelShelter", 15, 1},   {"MoveShelter", 16, 4},  {"OpenHusuma", 17, 0},
    {"DelItem", 18, 1},     {"MoveItem", 19, 4},
};
}  // namespace

int OpcodeOf(const std::string& name) {
    for (const Row& r : kRows)
        if (name == r.name) return r.opcode;
    return -1;
}

// The -1 also serves FromText as the test of whether a numeric opcode exists; 0 is a valid count,
// as for Nop.
int FieldCount(int opcode) {
    for (const Row& r : kRows)
        if (opcode == r.opcode) return r.fields;
    return -1;
}

// WaitFrame 30 becomes the bytes 05 20 00 00 00 1E 2C. The last field gets its comma too, and a
// command without fields is just the opcode and the space.
void AppendCommand(std::vector<uint8_t>* out, int opcode, const std::vector<int32_t>& fields) {
    out->push_back(uint8_t(opcode));
    out->push_back(' ');
    for (int32_t f : fields) {
        // Shifting the unsigned value gives the two's complement bytes: -2 is written as FF FF FF
        // FE.
        const uint32_t v = uint32_t(f);
        out->push_back(uint8_t(v >> 24));
        out->push_back(uint8_t(v >> 16));
        out->push_back(uint8_t(v >> 8));
        out->push_back(uint8_t(v));
        out->push_back(',');
    }
}

void AppendEnd(std::vector<uint8_t>* out) { out->insert(out->end(), {'#', '/', '#'}); }

bool FromText(const std::string& text, std::vector<uint8_t>* out, std::string* error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    out->clear();
    while (std::getline(lines, line)) {
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string name;
        if (!(words >> name)) continue;
        int opcode = OpcodeOf(name);
        if (opcode < 0) {
            // Not a known name, so it may be an opcode number: "5" is taken as WaitFrame, while
            // "5x" fails because strtol stops before the end.
            char* end = nullptr;
            const long n = std::strtol(name.c_str(), &end, 10);
            opcode = (*end == '\0' && FieldCount(int(n)) >= 0) ? int(n) : -1;
        }
        if (opcode < 0) {
            *error = "line " + std::to_string(number) + ": unknown command \"" + name + "\"";
            return false;
        }
        std::vector<int32_t> fields;
        std::string word;
        while (words >> word) {
            char* end = nullptr;
            // strtoll sets errno on overflow but does not clear it on success, so an older error
            // would otherwise reject a good number.
            errno = 0;
            const long long v = std::strtoll(word.c_str(), &end, 10);
            if (*end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX) {
                *error = "line " + std::to_string(number) + ": \"" + word + "\" is not a 32-bit number";
                return false;
            }
            fields.push_back(int32_t(v));
        }
        if (int(fields.size()) != FieldCount(opcode)) {
            *error = "line " + std::to_string(number) + ": " + name + " takes " + std::to_string(FieldCount(opcode)) +
                     " fields, not " + std::to_string(fields.size());
            return false;
        }
        // Commands are appended as they pass, so on a later error `out` still holds the ones
        // before it.
        AppendCommand(out, opcode, fields);
    }
    // Text with no commands still gives a valid result: the end mark alone.
    AppendEnd(out);
    return true;
}
}  // namespace StageWriter
