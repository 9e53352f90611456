// recordtool: writes the record applications' save pack and a one-hall image
// from a readable description, for fixtures and fuzz seeds.
//
//   recordtool SOURCE FULL_IMAGE ONE_HALL_IMAGE
//
// ONE_HALL_IMAGE "-" writes none (a source without an own hall).
// SOURCE lines ('#' starts a comment):
//   hall LIST NAME ISLANDS MACHINES     a hall of ISLANDS x MACHINES machines
//   day ISLAND MACHINE Y-M-D GAMES BIG REGULAR   a day record of the last hall
//   visit NAME Y-M-D IN OUT             a play-diary entry
//   memo Y-M-D TEXT...                  a day memo
//   mark Y-M-D                          one step of a day's colour mark
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/cli/CommandLine.h"
#include "common/files/OutputFile.h"
#include "console/Control.h"
#include "mdlutl/src/utldata.h"
#include "mdlutl/src/utldate.h"
#include "mdlutl/src/utljournal.h"
#include "mdlutl/src/utlsavepack.h"
#include "zekos/src/osmem.h"
#include "zekos/src/ossavedata.h"
#include "zekos/src/oswstr.h"

namespace {

std::vector<uint16_t> Wide(const std::string& s) {
    std::vector<uint16_t> out(s.size() + 1, 0);
    osUtf8ToWstr(out.data(), s.c_str(), int(s.size()));
    return out;
}

bool Date(const std::string& text, int* y, int* m, int* d) {
    return std::sscanf(text.c_str(), "%d-%d-%d", y, m, d) == 3 && utlDateIsValidYear(*y) && *m >= 1 && *m <= 12 &&
           *d >= 1 && *d <= 31;
}

uint32_t Packed(int y, int m, int d) { return uint32_t(y - 2005) | uint32_t(m) << 4 | uint32_t(d) << 8; }

// The image is freed either way; a failure is reported by the writer.
bool Write(const char* path, uint8_t* image, uint32_t size, const char* source) {
    const bool ok = OutputFile::WriteForTool("recordtool", path, image, size, {source});
    utlSavePackFree(image);
    return ok;
}

// A word of the source as an error may show it: quoted, any byte that is not
// printable ASCII as \xNN (a terminal must not take the input's bytes as its
// controls), and long words cut.
std::string Shown(const std::string& word) {
    constexpr size_t kShownBytes = 40;
    std::string out = "'";
    for (size_t i = 0; i < word.size() && i < kShownBytes; ++i) {
        const unsigned char c = static_cast<unsigned char>(word[i]);
        if (c >= 0x20 && c < 0x7F && c != '\\' && c != '\'') {
            out += char(c);
            continue;
        }
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
        out += escaped;
    }
    out += "'";
    if (word.size() > kShownBytes) out += " (" + std::to_string(word.size()) + " bytes)";
    return out;
}

int Fail(int line, const std::string& why) {
    std::fprintf(stderr, "recordtool: line %d: %s\n", line, why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const cli::Program program = {"recordtool", "recordtool SOURCE FULL_IMAGE ONE_HALL_IMAGE",
                                  "Writes the record applications' save pack and a one-hall image from a readable\n"
                                  "description, for fixtures and fuzz seeds (ONE_HALL_IMAGE \"-\" writes none).",
                                  {}};
    if (const int status = cli::Parse(program, &argc, &argv); status != cli::kRun) return status;
    if (argc != 4) return cli::Fail(program, "expected a source and two images");
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "recordtool: cannot read %s\n", argv[1]);
        return 1;
    }
    // Ids are made from the clock: a fixed date writes the same bytes every run.
    console::control::SetClock({2007, 1, 1, 0, 0, 0, 0});
    osMemInitHeaps();
    osSaveSetGameName("QTVR40817");
    utlDateInit();
    utlDayMarkInit(utlDateEnd());
    utlJournalInit(utlDateSpan());
    HallStore halls{};
    PdataStore diary{};
    utlHdataInit(&halls, kHallBudget);
    utlPdataInit(&diary, osTag("PDBS"), kSavePackDiaryCapacity);
    utlNameTblAdd(&diary.names, Wide("未登録").data(), nullptr, kNameFlagDefault);

    struct PendingDay {
        int island, machine;
        uint32_t date;
        int games, big, reg;
    };
    struct PendingHall {
        int list;
        std::string name;
        int islands, machines;
        std::vector<PendingDay> days;
    };
    std::vector<PendingHall> pending;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string op;
        if (!(words >> op)) continue;
        int y, m, d;
        std::string date;
        if (op == "hall") {
            PendingHall h;
            if (!(words >> h.list >> h.name >> h.islands >> h.machines) || h.list < 0 || h.list > 2)
                return Fail(number, "hall LIST NAME ISLANDS MACHINES");
            pending.push_back(h);
        } else if (op == "day") {
            PendingDay day;
            if (pending.empty() || !(words >> day.island >> day.machine >> date >> day.games >> day.big >> day.reg) ||
                !Date(date, &y, &m, &d))
                return Fail(number, "day ISLAND MACHINE Y-M-D GAMES BIG REGULAR after a hall");
            day.date = Packed(y, m, d);
            pending.back().days.push_back(day);
        } else if (op == "visit") {
            std::string name;
            long investment, collected;
            if (!(words >> name >> date >> investment >> collected) || !Date(date, &y, &m, &d))
                return Fail(number, "visit NAME Y-M-D IN OUT");
            std::vector<uint16_t> w = Wide(name);
            PdataRequest r{};
            r.name = w.data();
            r.record.date = utlPdataPackDate(y, m, d);
            r.record.investment = uint32_t(investment);
            r.record.collected = uint32_t(collected);
            r.record.rate = 50;
            if (!utlPdataAdd(&diary, &r)) return Fail(number, "the diary is full");
        } else if (op == "memo") {
            std::string text;
            if (!(words >> date) || !Date(date, &y, &m, &d)) return Fail(number, "memo Y-M-D TEXT");
            std::getline(words >> std::ws, text);
            std::vector<uint16_t> w = Wide(text);
            utlJournalSetText(utlJournalGetDate(uint16_t(y), uint8_t(m), uint8_t(d)), w.data());
        } else if (op == "mark") {
            if (!(words >> date) || !Date(date, &y, &m, &d)) return Fail(number, "mark Y-M-D");
            utlDayMarkStep(uint16_t(y), uint8_t(m), uint8_t(d));
        } else {
            return Fail(number, "unknown word " + Shown(op));
        }
    }

    // The diary saves first; the hall side reads that save, then adds its halls.
    uint32_t size = 0;
    uint8_t* fromDiary = utlSavePackWriteDiary(&diary, &size);
    if (!fromDiary || !utlSavePackReadHall(&halls, fromDiary, size)) return Fail(0, "the diary's save did not read");
    utlSavePackFree(fromDiary);
    for (const PendingHall& p : pending) {
        HallSettings st;
        utlHdataSetDefaults(&st);
        st.islands = uint8_t(p.islands);
        for (auto& n : st.machines) n = uint8_t(p.machines);
        st.nameRef = utlHdataNameRef(&halls, utlNameTblAdd(&halls.names, Wide(p.name).data(), nullptr, 0));
        uint32_t blockSize = 0;
        uint8_t* block = utlHdataMakeBlock(&st, &blockSize);
        HallEntry* e = utlHdataAddEntry(p.list, &halls, block, blockSize, utlHdataNextOrdinal(&halls, p.list));
        if (!e || !utlHdataOpen(&halls, e->block, e->size)) return Fail(0, "hall " + p.name + " refused");
        for (const PendingDay& day : p.days) {
            MachineSlot* slot = utlHdataGetMachine(&halls, day.island, day.machine);
            if (!slot) return Fail(0, "hall " + p.name + " has no such machine");
            CellRecord c{day.date | uint32_t(slot->number) << 13 | 1u << 27,
                         uint32_t(day.games & 0x3FFF) | uint32_t(day.big & 0x7F) << 21,
                         uint32_t(day.reg & 0x7F) | uint32_t(day.machine) << 10};
            if (!utlHdataStoreCell(&halls, slot, nullptr, &c)) return Fail(0, "the day-record budget is spent");
        }
        uint32_t outSize = 0;
        uint8_t* out = utlHdataExportAll(&halls, &outSize);
        utlHdataClose(&halls);
        if (!out || !utlHdataReplaceEntry(&halls, e, out, outSize)) return Fail(0, "hall " + p.name + " refused");
    }
    uint32_t halls0 = 0;
    uint8_t* full = utlSavePackWriteHall(&halls, &size, &halls0);
    if (!full) return Fail(0, std::string("cannot make ") + argv[2]);
    if (!Write(argv[2], full, size, argv[1])) return 1;
    if (std::string(argv[3]) == "-") {
        std::printf("recordtool: %u halls, %d diary entries\n", halls0, utlPdataCountAll(&diary));
        return 0;
    }
    halls.popupHall = utlHdataEntryAt(&halls, 0, 0);
    halls.popupMode = 0;
    uint8_t* one = halls.popupHall ? utlSavePackWriteOneHall(&halls, &size) : nullptr;
    if (!one) return Fail(0, std::string("cannot make ") + argv[3] + " (no own hall?)");
    if (!Write(argv[3], one, size, argv[1])) return 1;
    std::printf("recordtool: %u halls, %d diary entries\n", halls0, utlPdataCountAll(&diary));
    return 0;
}
