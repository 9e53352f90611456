// The shooting gallery's stage files from readable text. A stage file is a
// stream of commands, each an opcode token (one byte here), a space and its
// fields (a signed 32-bit big-endian value and a comma each), ended by "#/#".
//
// Text: one command a line, its name (or opcode number) and its fields as
// decimal numbers; '#' starts a comment; the end mark is written last.
//
//     MoveArea 0        # view to the stage's first area
//     WaitFrame 30
//     OpenHusuma
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace StageWriter {
// Opcode of a command name ("WaitFrame" 5), or -1.
int OpcodeOf(const std::string& name);
// Fields the opcode takes, -1 for no command.
int FieldCount(int opcode);
// Appends one command as it stands in a stage file (any opcode byte, any
// field count: tests write broken commands with it too).
void AppendCommand(std::vector<uint8_t>* out, int opcode, const std::vector<int32_t>& fields);
void AppendEnd(std::vector<uint8_t>* out);
// The whole file from text; false with a message naming the line on a bad
// name, a wrong field count or a number that does not fit 32 bits.
bool FromText(const std::string& text, std::vector<uint8_t>* out, std::string* error);
}  // namespace StageWriter
