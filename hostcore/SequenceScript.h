// The sequence engine's script format (host/SequenceEngine.h gives the
// statements): the parser of the readable source, shared by the engine (a
// script given as source) and the `seqc` compiler, and the compiled data the
// compiler writes and the engine reads back with every index checked.
//
// Compiled data, little-endian 32-bit words:
//   header (32 bytes): magic "HSEQ", version 1, total size, label count L,
//     statement count S, argument count A, text size T, 0
//   L labels of 8 bytes: key, statement index (S: the end)
//   S statements of 20 bytes: kind, a, b, c, d (SequenceScript::Kind)
//   A arguments of 12 bytes: name key, type, value (SequenceArgument; type 3
//     is a choice's text or a string argument, its value an offset into the texts)
//   T bytes of texts, each ended by a zero byte
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/SequenceEngine.h"

namespace SequenceScript {
constexpr uint32_t kMagic = 0x51455348u;  // "HSEQ" as stored
constexpr uint32_t kVersion = 1;
constexpr uint32_t kHeaderSize = 32;
constexpr uint32_t kLabelSize = 8;
constexpr uint32_t kOpSize = 20;
constexpr uint32_t kArgSize = 12;
constexpr uint32_t kArgText = 3;
constexpr uint32_t kMaxChoices = 4;

// Statement kinds and their fields:
enum Kind : uint32_t {
    kWait = 1,     // a frames
    kEnd = 2,      //
    kGoto = 3,     // a target statement
    kSet = 4,      // a variable key, b value
    kAdd = 5,      // a variable key, b value
    kIf = 6,       // a variable key, b comparison, c value, d target statement
    kMessage = 7,  // a speaker, b text offset
    kChoice = 8,   // a variable key (0 none), b text offset, c first argument, d count (2..4)
    kSelect = 9,   // a variable key (0 none), b text offset, c prefix text offset
    kCommand = 10  // a name key, b first argument, c count (0..8)
};
enum Compare : uint32_t { kEq, kNe, kLt, kLe, kGt, kGe, kCompareCount };

struct Program {
    std::vector<SequenceEngine::Op> ops;
    std::vector<std::pair<uint32_t, uint32_t>> labels;  // key, statement
    std::vector<SequenceArgument> args;
    std::string text;
};

// A command the compiler knows: its name and each argument's name key and
// type (-1 any type).
struct CommandDecl {
    std::vector<uint32_t> argNames;
    std::vector<int> argTypes;
};
typedef std::map<std::string, CommandDecl> Declarations;

struct Error {
    int line;
    std::string what;
};

// Parses one entry's statements from `size` bytes of source whose first
// line is line `firstLine`. With `decls` every command must be declared and
// its arguments must match (the compiler); without, any command goes and its
// arguments are unnamed (a script given to the engine as source).
bool Parse(const char* text, size_t size, int firstLine, const Declarations* decls, Program* out, Error* error);

// A label word's key: 0x and exactly eight hex digits is the key itself,
// anything else its HashName.
uint32_t LabelKey(const std::string& word);

std::vector<uint8_t> Write(const Program& program);
bool IsCompiled(const void* data, uint32_t size);
// Reads compiled data back, checking sizes, counts, kinds and every index;
// false with `why` for damaged data.
bool Read(const void* data, uint32_t size, Program* out, std::string* why);

// A compiler source file: `command NAME [ARGNAME:]TYPE...` declarations
// (types int, float, name, string, any) and `sequence NAME` blocks, each one
// entry of the pack under HashName(NAME). A command, argument or sequence
// name written as 0x and 8 hex digits is its key itself, as labels are. Declarations hold for the
// blocks after them and for later files given the same `decls`.
struct Entry {
    std::string name;
    uint32_t key;
    std::vector<uint8_t> data;
};
bool Compile(const std::string& source, Declarations* decls, std::vector<Entry>* out, std::vector<Error>* errors);
// The commands the engine itself runs ("fade") and those of hostcore's
// script modules (host/SeqModule.h).
void DeclareEngineCommands(Declarations* decls);
void DeclareModuleCommands(Declarations* decls);
}  // namespace SequenceScript
