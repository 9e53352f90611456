// The program loader's table (loadexec.tbl, a disc file): any bytes are
// judged whole or not; a whole table gives rows of two words each, without
// blanks or comment marks, and never a row from an empty or cut-short text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/execlink/ProgramLoader.h"
#include "tests/fuzz/FuzzTarget.h"

using FuzzTargets::Require;

HS_FUZZ_TARGET(loader_table) {
    if (size > ProgramLoader::kMaxTableSize) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::pair<std::string, std::string>> rows;
    if (!ProgramLoader::ParseTable(text, &rows)) return 0;
    Require(!rows.empty() && text.back() == '\n');
    for (const auto& row : rows)
        for (const std::string* word : {&row.first, &row.second}) {
            Require(!word->empty());
            Require(word->find_first_of(" \t\n#") == std::string::npos);
            Require(word->find('\0') == std::string::npos);
        }
    return 0;
}
