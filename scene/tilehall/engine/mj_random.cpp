// Seeded generator (dice, wall shuffle, computer players) and the trace log.
#include "scene/tilehall/engine/mj_random.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "scene/tilehall/engine/mj_engine_ref.h"
#include "scene/tilehall/engine/mj_wall.h"

// Before any seeding the generator starts from a fixed word.
static struct RandInit {
    RandInit() { g_mahjong.rand_state = 0x12345678; }
} s_rand_init;

// The seed becomes the state word as it is, zero and negative values included, since NextState
// copes with both. The draw counter restarts, so the numbers in the _rand_x trace count from the
// last seeding.
void mahjong_srand(int32_t seed) {
    E.rand_state = seed;
    E.rand_calls = 0;
}

// Returns the current state word, which moves with each draw. Seeding with the value read here
// continues the same sequence from this point.
int32_t mahjong_get_seed() { return E.rand_state; }

namespace {
// Park-Miller by Schrage's method, plus one so that a zero state moves on.
inline int32_t NextState(int32_t s) {
    // 2147483647 = 127773 * 16807 + 2836, so splitting s by 127773 keeps both products within 32
    // bits where s * 16807 would overflow. For s = 127773, hi = 1 and lo = 0 give t = -2835,
    // wrapped below to 2147480812.
    int32_t hi = s / 127773;
    int32_t lo = s - hi * 127773;
    int32_t t = lo * 16807 - hi * 2836 + 1;
    // One addition is enough, even for a negative seed: the result lies in 0..2147483646, so after
    // the first draw the state is never negative.
    if (t < 0) t += 2147483647;
    return t;
}
}  // namespace

int32_t _rand_x(int32_t* state) {
    int32_t t = NextState(*state);
    *state = t;
    E.rand_calls++;
    // The mask states the 31-bit range that the shift in mahjong_rand_range relies on.
    int32_t ans = t & 0x7FFFFFFF;
    if (E.rand_trace > 0) mahjong_log("_rand_x:%4d:ans=%08x\n", E.rand_calls, ans);
    return ans;
}

int32_t mahjong_rand() { return _rand_x(&E.rand_state); }

int32_t mahjong_rand_range(int32_t n) {
    // Scales the 31-bit draw to 0..n-1 by its high bits: with n = 6, a draw of 0x40000000 gives 3.
    // The product needs 64 bits. A range of 1 gives 0 but still uses up a draw.
    int64_t v = int64_t(mahjong_rand()) * n;
    return int32_t(v >> 31);
}

// Both branches must give the same order and the same final state, or switching the trace on would
// change the game that follows a seed.
void mahjong_shuffle(int32_t* array, int n) {
    if (E.rand_trace > 0) {
        // Each step logged as it is drawn.
        for (int i = 0; i < n; i++) {
            // Place i takes one of the tiles not yet placed, from i to n-1. The last step can pick
            // just itself, yet its draw counts towards the final state.
            int j = i + mahjong_rand_range(n - i);
            int32_t t = array[i];
            array[i] = array[j];
            array[j] = t;
        }
        return;
    }
    E.rand_state = mahjong_shuffle_from(E.rand_state, array, n);
    // The fast path bypasses _rand_x, so its n draws, one per element, are added to the counter
    // here.
    if (n > 0) E.rand_calls += n;
}

// Touches nothing in E, so a caller can work out a shuffle in advance and decide later whether to
// store the returned state.
int32_t mahjong_shuffle_from(int32_t state, int32_t* array, int n) {
    // mahjong_rand_range's steps with the state in a register.
    for (int i = 0; i < n; i++) {
        state = NextState(state);
        // Must stay the same formula as mahjong_rand_range(n - i); a difference would split the
        // traced and untraced shuffles.
        int j = i + int32_t((int64_t(state & 0x7FFFFFFF) * (n - i)) >> 31);
        int32_t t = array[i];
        array[i] = array[j];
        array[j] = t;
    }
    return state;
}

int32_t mahjong_rand_ahead(int32_t state) { return NextState(state); }

// A half-built line is dropped, so a new callback starts on a fresh line. Null switches the log
// off.
void mahjong_set_log_callback(MahjongLogFunc func) {
    E.log_callback = func;
    E.log_len = 0;
}

bool mahjong_log_enabled() { return E.log_callback != nullptr; }

// Collects characters until a line end, then hands over the prefix and the text in two callback
// calls. Either end character closes a line, so "\r\n" yields an extra empty one.
void mahjong_log_putc(int c) {
    if (c == '\n' || c == '\r') {
        E.log_line[E.log_len] = 0;
        if (E.log_callback) {
            // Ends the prefix whatever was put into it, so the callback cannot read past the
            // array.
            E.log_prefix[sizeof(E.log_prefix) - 1] = 0;
            E.log_callback(E.log_prefix);
            E.log_callback(E.log_line);
        }
        E.log_len = 0;
        return;
    }
    // A line longer than the buffer is cut; the rest of it is dropped.
    if (E.log_len < MJ_LOG_LINE - 1) E.log_line[E.log_len++] = char(c);
}

// Text without a line end stays in log_line until a later call completes it, which lets
// mahjongPrintKaten build one line from two calls.
void mahjong_log_format(const char* format, ...) {
    if (!E.log_callback) return;
    char buf[MJ_LOG_LINE];
    va_list ap;
    va_start(ap, format);
    int n = vsnprintf(buf, sizeof(buf), format, ap);
    va_end(ap);
    // A cut text keeps its line end so the next line does not run on.
    size_t flen = std::strlen(format);
    // n is the length the full text would have had. The final byte of buf is the terminator, so
    // the line end replaces the last character kept, at size - 2.
    if (n >= int(sizeof(buf)) && flen > 0 && format[flen - 1] == '\n') buf[sizeof(buf) - 2] = '\n';
    for (const char* p = buf; *p; p++) mahjong_log_putc(static_cast<unsigned char>(*p));
}

// The result points at the terminator just written, so calls can be chained. On a cut it is end -
// 1, where further calls have room for the terminator alone and add nothing.
char* mahjong_sprintf_append(char* pos, const char* end, const char* format, ...) {
    if (pos >= end) return pos;
    va_list ap;
    va_start(ap, format);
    int n = vsnprintf(pos, size_t(end - pos), format, ap);
    va_end(ap);
    if (n < 0) return pos;
    if (n >= end - pos) return const_cast<char*>(end) - 1;  // truncated at the terminator
    return pos + n;
}

// ---------------------------------------------------------------------------
// Log-only dumps
// ---------------------------------------------------------------------------
static char* AppendMeld(char* q, const char* end, const MahjongPlayer& p, int m) {
    int type = p.meld_type[m];
    const int32_t* t = p.meld[m];
    if (type == MJ_MELD_ANKAN) {
        return mahjong_sprintf_append(q, end, " [%s%s%s%s]", mahjongTileName(t[0]), mahjongTileName(t[1]),
                                      mahjongTileName(t[2]), mahjongTileName(t[3]));
    }
    // ANKAN was handled above; the types from MJ_MELD_MINKAN up hold four tiles, an ordering
    // mahjongPostKan also depends on when it looks for kans.
    if (type >= MJ_MELD_MINKAN) {
        return mahjong_sprintf_append(q, end, " (%s%s%s%s)", mahjongTileName(t[0]), mahjongTileName(t[1]),
                                      mahjongTileName(t[2]), mahjongTileName(t[3]));
    }
    return mahjong_sprintf_append(q, end, " (%s%s%s)", mahjongTileName(t[0]), mahjongTileName(t[1]),
                                  mahjongTileName(t[2]));
}

void mahjongDumpTable() {
    if (!mahjong_log_enabled()) return;
    char line[MJ_LOG_LINE];
    const char* end = line + sizeof(line);
    char* q = mahjong_sprintf_append(line, end, "%s%s リーチ棒 %d %d本場 ", mahjong_bakaze_name[E.bakaze & 3],
                                     mahjong_kyoku_name[E.kyoku & 3], E.kyotaku, E.honba);
    int left = mahjongLiveLeft();
    if (left < 100) q = mahjong_sprintf_append(q, end, "残り牌%2d ", left);
    q = mahjong_sprintf_append(q, end, "ドラ ");
    for (int i = 0; i < mahjongDoraCount(); i++) {
        // Prints the dora itself first and the indicator that points to it in brackets.
        int ind = E.dora_ind[i];
        q = mahjong_sprintf_append(q, end, "%s(%s)", mahjongTileName(mahjong_dora_next[ind & MJ_KIND_MASK]),
                                   mahjongTileName(ind));
    }
    mahjong_log("%s\n", line);
    for (int pn = 0; pn < 4; pn++) {
        const MahjongPlayer& p = E.player[pn];
        char hand[256];
        const char* hend = hand + sizeof(hand);
        char* h = hand;
        // A seat without tiles appends nothing, so the buffer needs its terminator beforehand.
        h[0] = 0;
        for (int i = 0; i < p.hand_count && i < 16; i++)
            h = mahjong_sprintf_append(h, hend, "%s", mahjongTileName(p.hand[i]));
        if (p.drawn) h = mahjong_sprintf_append(h, hend, " %s", mahjongTileName(p.drawn));
        for (int m = 0; m < p.meld_count && m < 4; m++) h = AppendMeld(h, hend, p, m);
        q = mahjong_sprintf_append(
            line, end, "%s%s%s%s%s%s %-16s %-50s", pn == E.teban ? "*" : " ", mahjong_relpos_name[pn],
            mahjong_bakaze_name[(pn - E.oya) & 3],
            pn == E.warene ? "割" : (E.rule.word[MJ_RULE_DOKASEN] && pn == E.doka_pn ? "導" : "  "),
            E.yakitori[pn] ? "焼" : "  ", (p.flags & MJ_FLAG_ANY_RICHI) ? "立" : "  ", "", hand);
        for (int i = 0; i < p.river_count && i < 40; i++)
            q = mahjong_sprintf_append(q, end, "%s", mahjongTileName(p.river[i]));
        mahjong_log("%s\n", line);
    }
}

void mahjongPrintKaten() {
    if (!mahjong_log_enabled()) return;
    const char* mark[4];
    for (int pn = 0; pn < 4; pn++) {
        mark[pn] = "　　　";
        if (E.rule.word[MJ_RULE_DOKASEN] && pn == E.doka_pn) mark[pn] = "(導)　";
        // Set after the other mark, so it wins when one seat has both.
        if (pn == E.warene) mark[pn] = E.warene_x4 ? "(大割)" : "(割)　";
    }
    mahjong_log("　　　　 東家%s 南家%s 西家%s 北家%s\n", mark[E.oya & 3], mark[(E.oya + 1) & 3], mark[(E.oya + 2) & 3],
                mark[(E.oya + 3) & 3]);
    const int32_t* st = E.start_tensu;
    mahjong_log("元点　　 %10d %10d %10d %10d\n", st[0], st[1], st[2], st[3]);
    mahjong_log("和了　　 ");
    mahjong_log("%10d %10d %10d %10d\n", E.d_tensu[0], E.d_tensu[1], E.d_tensu[2], E.d_tensu[3]);
    mahjong_log("リーチ棒 %10d %10d %10d %10d\n", E.d_ribou[0], E.d_ribou[1], E.d_ribou[2], E.d_ribou[3]);
    mahjong_log("積み棒　 %10d %10d %10d %10d\n", E.honba_pay[0], E.honba_pay[1], E.honba_pay[2], E.honba_pay[3]);
    mahjong_log("現在点数 %10d %10d %10d %10d\n", E.tensu[0], E.tensu[1], E.tensu[2], E.tensu[3]);
}
