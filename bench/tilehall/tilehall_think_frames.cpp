// The computer's decisions of the benchmark game played over frames: the
// table run as tilehall_frame_cost runs it (same arguments), every discard
// and answer it asks for noted (the engine as it was, the arguments, the
// answer it got), then each worked again a share of steps a frame from its
// start. Prints one line a decision (its steps, frames, answer and value;
// "MISMATCH" when the answer differs from the one-call shikou1/2/3 or from
// the game's) and the frames' median, 90th percentile and most for the
// discards and the answers.
//
//   tilehall_think_frames [--steps N] [--pieces FILE [--piece-steps N]
//                         [--part I/N]] DISC [frame-run options...]
//
// --steps: the steps a frame gives the thinking (default 6480: a share of 6500
// less the entry of 20). --pieces FILE: instead, every decision is worked a
// call at a time with a budget of --piece-steps (default 1: one piece a
// call), each call's counted steps written to FILE a line each, in order;
// --part I/N keeps the decisions whose index is I modulo N (several runs
// share the work). Under callgrind with collection toggled on and dumped
// after PieceRun, the N-th dump is the N-th line's call
// (bench/tilehall/piece_costs.py pairs them). The table's asks are wrapped
// at link time (see CMakeLists.txt).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/SceneFrameRun.h"
#include "hostcore/tools/mjtables/CompletePatterns.h"
#include "scene/tilehall/engine/mj_cpu.h"
#include "scene/tilehall/engine/mj_engine.h"
#include "scene/tilehall/table/SceneTilehall.h"
#include "scene/tilehall/table/mj_tilehall.h"

namespace {

struct Asked {
    bool call;
    bool chi;
    int pn, wall_left, flag;
    int played;  // the answer the game got
    int32_t unseen[64];
    MahjongEngine engine;
};
std::vector<Asked>* s_asked;
bool s_replaying = false;  // the driver's own asks are not noted

void Note(bool call, bool chi, int pn, const int32_t* unseen, int wall_left) {
    if (s_replaying) return;
    if (!s_asked) s_asked = new std::vector<Asked>();
    s_asked->emplace_back();
    Asked& a = s_asked->back();
    a.call = call;
    a.chi = chi;
    a.pn = pn;
    a.wall_left = wall_left;
    a.flag = get_shikou_flag();
    std::memcpy(a.unseen, unseen, sizeof a.unseen);
    a.engine = g_mahjong;
}

// The decisions of the game as played, in frames.
int s_frame = 0;
int s_turn_began[4] = {-1, -1, -1, -1};
int s_answer_began[4] = {-1, -1, -1, -1};
std::vector<int> s_played_frames[2];  // discards, answers
// The frame a turn is decided on when the decision is made in the seat's
// thinking frames: begun on the first, ten shown, one preparing.
constexpr int kDecidingFrame = 12;
int s_past_thinking = 0;  // discards decided after that frame

int Percentile(std::vector<int> v, int p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * size_t(p) / 100)];
}

}  // namespace

extern "C" {
void __real__Z15ThinkCpuTeAheadiii(int seat, int flag, int lim2);
void __real__Z10ThinkCpuTeP11mj_Tilehall(mj_Tilehall* obj);
void __real__Z11ThinkCpuCpkP11mj_Tilehall(mj_Tilehall* obj);
void __wrap__Z15ThinkCpuTeAheadiii(int seat, int flag, int lim2) {
    s_turn_began[seat & 3] = s_frame;
    __real__Z15ThinkCpuTeAheadiii(seat, flag, lim2);
}
void __wrap__Z10ThinkCpuTeP11mj_Tilehall(mj_Tilehall* obj) {
    const int seat = g_mahjong.teban & 3;
    __real__Z10ThinkCpuTeP11mj_Tilehall(obj);
    if (obj->thinking || s_turn_began[seat] < 0) return;
    const int frames = s_frame - s_turn_began[seat] + 1;
    s_played_frames[0].push_back(frames);
    s_past_thinking += frames > kDecidingFrame + 1;
    s_turn_began[seat] = -1;
}
void __wrap__Z11ThinkCpuCpkP11mj_Tilehall(mj_Tilehall* obj) {
    const int seat = obj->thinking_seat & 3;
    if (s_answer_began[seat] < 0) s_answer_began[seat] = s_frame;
    __real__Z11ThinkCpuCpkP11mj_Tilehall(obj);
    if (obj->thinking) return;
    s_played_frames[1].push_back(s_frame - s_answer_began[seat] + 1);
    s_answer_began[seat] = -1;
}
int __real__Z17mahjongCpuDiscardiPKii(int pn, const int32_t* unseen, int wall_left);
int __real__Z14mahjongCpuCalliPKiib(int pn, const int32_t* unseen, int wall_left, bool chi);
int __wrap__Z17mahjongCpuDiscardiPKii(int pn, const int32_t* unseen, int wall_left) {
    Note(false, false, pn, unseen, wall_left);
    const int answer = __real__Z17mahjongCpuDiscardiPKii(pn, unseen, wall_left);
    if (!s_replaying) s_asked->back().played = answer;
    return answer;
}
int __wrap__Z14mahjongCpuCalliPKiib(int pn, const int32_t* unseen, int wall_left, bool chi) {
    Note(true, chi, pn, unseen, wall_left);
    const int answer = __real__Z14mahjongCpuCalliPKiib(pn, unseen, wall_left, chi);
    if (!s_replaying) s_asked->back().played = answer;
    return answer;
}
}

__attribute__((noinline)) void RunTableFrame(IScene* scene) {
    ++s_frame;
    scene->Update();
}

// One decision worked `steps` a frame; its frames.
__attribute__((noinline)) int WorkDecision(const Asked& a, int steps, int* answer, int64_t* worked, int* value) {
    g_mahjong = a.engine;
    g_mahjong.log_callback = nullptr;
    int frames = 1;
    if (a.call) {
        const int64_t before = mahjongCpuCallSteps();
        mahjongCpuBeginCall(a.pn, a.unseen, a.wall_left, a.chi, a.flag, g_mahjong.agari_lim2);
        while (!mahjongCpuStepCall(steps)) ++frames;
        *worked = mahjongCpuCallSteps() - before;
        *value = 0;
        set_shikou_flag(a.flag);
        *answer = mahjongCpuCall(a.pn, a.unseen, a.wall_left, a.chi);
    } else {
        mahjongCpuBeginDiscard(a.pn, a.unseen, a.wall_left, a.flag, g_mahjong.agari_lim2);
        while (!mahjongCpuStepDiscard(steps)) ++frames;
        *worked = mahjongCpuDiscardSteps();
        *value = mahjongCpuDiscardValue();
        set_shikou_flag(a.flag);
        *answer = mahjongCpuDiscard(a.pn, a.unseen, a.wall_left);
    }
    return frames;
}

// The kinds of the last piece, where the engine is built to tell them.
std::string ThinkPieceKinds() __attribute__((weak));

// A call into the decision under way (a budget of one step: one piece).
__attribute__((noinline)) bool PieceRun(bool call, int steps) {
    return call ? mahjongCpuStepCall(steps) : mahjongCpuStepDiscard(steps);
}

// Every decision a piece at a time (of `parts`, those whose index is `part`
// modulo it); each piece's steps written to `out`.
void WritePieces(FILE* out, int part, int parts, int steps) {
    for (size_t i = 0; i < s_asked->size(); ++i) {
        if (int(i % size_t(parts)) != part) continue;
        const Asked& a = (*s_asked)[i];
        g_mahjong = a.engine;
        g_mahjong.log_callback = nullptr;
        bool done = false;
        if (a.call)
            mahjongCpuBeginCall(a.pn, a.unseen, a.wall_left, a.chi, a.flag, g_mahjong.agari_lim2);
        else
            mahjongCpuBeginDiscard(a.pn, a.unseen, a.wall_left, a.flag, g_mahjong.agari_lim2);
        if (ThinkPieceKinds) ThinkPieceKinds();
        while (!done) {
            const int64_t before = a.call ? mahjongCpuCallSteps() : mahjongCpuDiscardSteps();
            done = PieceRun(a.call, steps);
            const int64_t after = a.call ? mahjongCpuCallSteps() : mahjongCpuDiscardSteps();
            std::fprintf(out, "%lld %s\n", static_cast<long long>(after - before),
                         ThinkPieceKinds ? ThinkPieceKinds().c_str() : "");
        }
    }
}

int OneCall(const Asked& a) {
    g_mahjong = a.engine;
    g_mahjong.log_callback = nullptr;
    set_shikou_flag(a.flag);
    if (!a.call) return shikou1(a.pn, a.unseen, a.wall_left);
    return a.chi ? shikou3(a.pn, a.unseen, a.wall_left) : shikou2(a.pn, a.unseen, a.wall_left);
}

int main(int argc, char** argv) {
    int steps = MJ_THINK_SHARE - MJ_THINK_ENTRY;
    const char* pieces = nullptr;
    int part = 0, parts = 1, piece_steps = 1;
    for (;;) {
        if (argc <= 2) break;
        const char* o = argv[1];
        if (std::strcmp(o, "--steps") == 0)
            steps = std::atoi(argv[2]);
        else if (std::strcmp(o, "--pieces") == 0)
            pieces = argv[2];
        else if (std::strcmp(o, "--piece-steps") == 0)
            piece_steps = std::atoi(argv[2]);
        else if (std::strcmp(o, "--part") == 0) {
            if (std::sscanf(argv[2], "%d/%d", &part, &parts) != 2 || parts < 1) return 2;
        } else
            break;
        argv[2] = argv[0];
        argv += 2;
        argc -= 2;
    }
    const int status = RunSceneFrames(
        argc, argv, SceneRequest{130, {0, 0, 0}}, [] { return static_cast<IScene*>(new SceneTilehall()); },
        RunTableFrame);
    if (status != 0 || !s_asked) return status;
    // Frames from the turn's start count its first (begun) frame as 1.
    std::printf("table decisions: discards %zu, frames median %d most %d (decided by frame %d: %d past it); "
                "answers %zu, frames median %d most %d\n",
                s_played_frames[0].size(), Percentile(s_played_frames[0], 50), Percentile(s_played_frames[0], 100),
                kDecidingFrame + 1, s_past_thinking, s_played_frames[1].size(), Percentile(s_played_frames[1], 50),
                Percentile(s_played_frames[1], 100));
    s_replaying = true;
    // The scene has let its win tables go: the same tables, made afresh.
    static const std::vector<uint8_t> atbl1 = CompletePatterns::BuildSuitTable();
    static const std::vector<uint8_t> atbl2 = CompletePatterns::BuildHonourTable();
    mahjong_set_atbl(atbl1.data(), atbl2.data());
    if (pieces) {
        FILE* out = std::fopen(pieces, "w");
        if (!out) return 1;
        WritePieces(out, part, parts, piece_steps);
        std::fclose(out);
        return 0;
    }
    std::vector<int> frames[2];
    int64_t total[2] = {0, 0};
    int mismatches = 0;
    for (size_t i = 0; i < s_asked->size(); ++i) {
        const Asked& a = (*s_asked)[i];
        int answer = 0, value = 0;
        int64_t worked = 0;
        const int f = WorkDecision(a, steps, &answer, &worked, &value);
        const int want = OneCall(a);
        frames[a.call].push_back(f);
        total[a.call] += worked;
        mismatches += answer != want || answer != a.played;
        std::printf("%s %zu seat %d steps %lld frames %d answer %d value %d%s\n",
                    a.call ? (a.chi ? "chi" : "pon") : "discard", i, a.pn, static_cast<long long>(worked), f, answer,
                    value, answer != want || answer != a.played ? " MISMATCH" : "");
    }
    for (int k = 0; k < 2; ++k)
        std::printf("%s: %zu, steps %lld, frames median %d p90 %d most %d\n", k ? "answers" : "discards",
                    frames[k].size(), static_cast<long long>(total[k]), Percentile(frames[k], 50),
                    Percentile(frames[k], 90), Percentile(frames[k], 100));
    std::printf("mismatches %d\n", mismatches);
    return mismatches ? 1 : 0;
}
