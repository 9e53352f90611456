// The game records by name, seen from the runner and the prepared-game tool:
// the fields hostcore's headers name, the records as JSON (--records-out),
// and the readable lines a prepared game is made from.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/GameData.h"

namespace RecordFields {
enum Kind { kU8, kU16, kS32, kU32, kF32 };

// A named field: `count` values of `kind`, `stride` bytes apart, from `offset`.
struct Field {
    GameRecordId record;
    const char* name;
    size_t offset;
    Kind kind;
    int count;
    size_t stride;
};

// The record's hostcore name ("PlayerData"), or null.
const char* RecordName(int record);
// The record of that name; false when there is none.
bool FindRecord(std::string_view name, GameRecordId* out);
// The named field of a record, or null.
const Field* FindField(GameRecordId record, std::string_view name);

// Every record by name: its named fields (a list field as an object of its
// non-zero entries by index) and, under "words", each non-zero 32-bit word
// at a byte offset no named field covers (named bytes read as zero).
std::string RecordsJson();

// One line of a prepared game's source, applied to the records:
//     Record.field = value            a named field
//     Record.field[index] = value     an entry of a named list
//     Record@offset:kind = value      raw bytes (kind u8, u16, s32, u32, f32)
// Blank lines and '#' comments do nothing. False, with `why`, when the line
// names no field, an index or offset outside it, or a value that the field
// cannot hold; nothing is written then.
bool ApplyLine(std::string_view line, std::string* why);
}  // namespace RecordFields
