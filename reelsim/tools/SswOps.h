// The action mnemonics without data shared by the movie assembler and its listing.
#pragma once
#include <cstdint>
#include <map>
#include <string>

namespace reeltools {

// Maps each action name to the one byte that encodes it, for actions that take no operands. Every
// code here is below 0x80, so a caller can write the byte alone, with no length or data after it.
// The table is built on the first call and then shared read-only, so a new entry must also be
// below 0x80.
inline const std::map<std::string, uint8_t>& SimpleOps() {
    static const std::map<std::string, uint8_t> ops = {
        {"end", 0x00},          {"nextframe", 0x04},   {"play", 0x06},         {"stop", 0x07},
        {"subtract", 0x0B},     {"multiply", 0x0C},    {"divide", 0x0D},       {"not", 0x12},
        {"pop", 0x17},          {"tointeger", 0x18},   {"getvariable", 0x1C},  {"setvariable", 0x1D},
        {"getproperty", 0x22},  {"setproperty", 0x23}, {"trace", 0x26},        {"callfunction", 0x3D},
        {"return", 0x3E},       {"modulo", 0x3F},      {"newobject", 0x40},    {"initarray", 0x42},
        {"add2", 0x47},         {"less2", 0x48},       {"equals2", 0x49},      {"pushduplicate", 0x4C},
        {"getmember", 0x4E},    {"setmember", 0x4F},   {"increment", 0x50},    {"decrement", 0x51},
        {"callmethod", 0x52},   {"bitand", 0x60},      {"bitor", 0x61},        {"bitlshift", 0x63},
        {"bitrshift", 0x64},    {"strictequals", 0x66}, {"greater", 0x67},     {"add", 0x0A},
    };
    return ops;
}

}  // namespace reeltools
