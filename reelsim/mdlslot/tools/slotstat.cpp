// slotstat: plays N fast games on one machine and prints how often each role
// was drawn, the bonuses won and the payout rate, so the machine can be
// inspected without the visit.
//   slotstat [games=1000000] [setting=1] [seed=1] [aim mode=1]
// Each argument must be a whole number in its range; anything else (a count
// past its range, a setting that would wrap, an extra argument) is refused
// with exit 2.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/cli/CommandLine.h"

#include "reelsim/mdlslot/src/MachineDriver.h"

namespace {
MachineDriver* g_driver = nullptr;
long long g_roles[5][9];
// The machine counts its frames in 32 bits and the board moves a frame a
// game, so a run stays below 2^31 games.
constexpr long long kMaxGames = 1000000000;
long long g_in = 0, g_out = 0, g_big = 0, g_reg = 0, g_games = 0, g_replays = 0;

int32_t OnStopTable(int32_t, int32_t, int32_t) {
    const MachineCore* c = g_driver->Core();
    int index = c->B(0x7E7E), role = c->B(0x7E7B);
    if (index < 5 && role < 9) ++g_roles[index][role];
    return 0;
}
int32_t OnMedalIn(int32_t, int32_t, int32_t) { return ++g_in, 0; }
int32_t OnReplay(int32_t, int32_t, int32_t) { return ++g_replays, 0; }
int32_t OnPaid(int32_t, int32_t, int32_t) { return ++g_out, 0; }
int32_t OnGameEnd(int32_t, int32_t, int32_t) { return ++g_games, 0; }
int32_t OnPrize(int32_t kind, int32_t, int32_t) {
    if (kind >= 9 && kind <= 11) ++g_big;
    if (kind == 12) ++g_reg;
    return 0;
}
// A whole number in min..max, written in decimal ("100000"), 0x-hexadecimal
// ("0x186A0") or with a decimal exponent ("1e5"); nothing else.
bool ParseIn(const char* text, long long min, long long max, long long* out) {
    if (!text || !*text || *text == '-' || *text == '+' || *text == ' ') return false;
    errno = 0;
    char* end = nullptr;
    const bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    unsigned long long v = std::strtoull(text, &end, hex ? 16 : 10);
    if (errno != 0 || end == text) return false;
    if (!hex && (*end == 'e' || *end == 'E')) {
        const char* digits = end + 1;
        if (!*digits || *digits < '0' || *digits > '9') return false;
        const unsigned long long exponent = std::strtoull(digits, &end, 10);
        for (unsigned long long i = 0; i < exponent && v != 0; ++i) {
            if (v > static_cast<unsigned long long>(max) / 10) return false;
            v *= 10;
        }
    }
    if (*end != '\0' || v > static_cast<unsigned long long>(max) || static_cast<long long>(v) < min) return false;
    *out = static_cast<long long>(v);
    return true;
}

const cli::Program kProgram = {
    "slotstat",
    "slotstat [GAMES [SETTING [SEED [AIM]]]]",
    "Plays GAMES fast games on one machine and prints how often each role was drawn, the bonuses won and\n"
    "the payout rate. Each number is decimal, 0x-hexadecimal or with an exponent (1e5):\n"
    "  GAMES    1 to 1000000000 (default 1000000)\n"
    "  SETTING  the machine's setting, 1 to 6 (default 1)\n"
    "  SEED     0 to 4294967295 (default 1)\n"
    "  AIM      1 perfect play (default), 0 uniform",
    {},
};
}  // namespace

int main(int argc, char** argv) {
    long long games = 1000000, setting = 1, seed = 1, aim = 1;
    std::vector<std::string> operands;
    const int status = cli::Parse(kProgram, argc, argv, &operands);
    if (status != cli::kRun) return status;
    struct Number {
        const char* name;
        long long min, max;
        long long* value;
    };
    const Number numbers[] = {
        {"GAMES", 1, kMaxGames, &games}, {"SETTING", 1, 6, &setting}, {"SEED", 0, UINT32_MAX, &seed}, {"AIM", 0, 1, &aim}};
    if (operands.size() > 4) return cli::Fail(kProgram, "'" + operands[4] + "': at most four numbers");
    for (size_t i = 0; i < operands.size(); ++i)
        if (!ParseIn(operands[i].c_str(), numbers[i].min, numbers[i].max, numbers[i].value))
            return cli::Fail(kProgram, std::string(numbers[i].name) + " '" + operands[i] + "' is not a whole number " +
                                           std::to_string(numbers[i].min) + ".." + std::to_string(numbers[i].max));
    g_driver = CreateMachineDriver(0);
    if (!g_driver || !g_driver->Core()) return 1;
    MachineCallbacks cb;
    cb.fn[5] = cb.fn[6] = &OnMedalIn;
    cb.fn[4] = &OnReplay;
    cb.fn[9] = &OnStopTable;
    cb.fn[13] = &OnPrize;
    cb.fn[14] = cb.fn[15] = &OnPaid;
    cb.fn[16] = &OnGameEnd;
    g_driver->SetCallbacks(&cb);
    g_driver->SetParam(0, int(setting));
    g_driver->Reset(unsigned(seed));
    g_driver->SetAimMode(int(aim));
    g_driver->Core()->Regs().playMode = 4;
    // One game per Run, so the display board advances 1/60 s a game.
    for (long long done = 0; done < games; ++done) g_driver->Run(1);
    static const char* kRoles[9] = {"loss", "Cherry", "Suika", "Bell_A", "Bell_B", "Bell_C", "Replay", "REG", "BIG"};
    static const char* kJacRoles[2] = {"loss", "JAC win"};
    static const char* kStates[5] = {"normal", "BIG flag held", "REG flag held", "BIG small game", "JAC game"};
    std::printf("games %lld, setting %lld, seed %lld, aim mode %lld\n", g_games, setting, seed, aim);
    for (int s = 0; s < 5; ++s) {
        long long total = 0;
        for (long long n : g_roles[s]) total += n;
        if (!total) continue;
        std::printf("%s: %lld games\n", kStates[s], total);
        for (int r = 0; r < 9; ++r)
            if (g_roles[s][r])
                std::printf("  %-7s %10lld  1/%.1f\n", s == 4 && r < 2 ? kJacRoles[r] : kRoles[r], g_roles[s][r],
                            double(total) / g_roles[s][r]);
    }
    std::printf("BIG %lld (1/%.1f), REG %lld (1/%.1f)\n", g_big, g_big ? double(g_games) / g_big : 0.0, g_reg,
                g_reg ? double(g_games) / g_reg : 0.0);
    std::printf("medals in %lld, out %lld, replays %lld, payout rate %.2f%%\n", g_in, g_out, g_replays,
                g_in ? 100.0 * double(g_out) / double(g_in) : 0.0);
    delete g_driver;
    return 0;
}
