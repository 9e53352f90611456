// Readable table sources to C++: the mahjong parlour's constant tables (the
// roster, class table, rule patterns, speech texts and the kit's sprite,
// sheet and layout tables) are written as text and compiled from the
// source file this makes.
//
// Source format (one table a file; '#' starts a comment line):
//   TABLE <type> <symbol> <count>      the array `const <type> <symbol>[<count>]`
//   INCLUDE <header>                   the header declaring <type> and <symbol>
//   FIELDS <kind>...                   the record's fields in order
//   [@<index>] <field> | <field> ...   a record (at <index>; else after the last)
// Field kinds: i16 u16 i32 u32 f64 (numbers, 0x hexadecimal too) and strN
// (UTF-8 text of at most N-1 bytes); <kind>[n] is an array of n, its items
// separated by ','. Records not given are all zero.
#pragma once
#include <string>

namespace SourceTables {
// Parses `source` and writes the C++ into `out`; false with `error` (naming
// the line) on a malformed source or a value that does not fit its field.
bool Translate(const std::string& source, std::string* out, std::string* error);
}  // namespace SourceTables
