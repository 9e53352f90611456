// The stand-in's recording of host operations that scenes only need to have
// observed (drawing, render states, models, motions, layouts, effects, sound).
//
// Each such operation is a line or two in its module:
//
//     void Graphics::ClearScreen(int flags) { HostTrace::Call("Graphics::ClearScreen", {flags}); }
//     int Graphics::GetAlphaReference() { return HostTrace::Return("Graphics::GetAlphaReference", 0); }
//
// Every call is appended to the trace with its arguments; a value-returning
// call returns its default unless a test has set a result for the operation.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "host/Types.h"

struct TraceValue {
    enum Kind : uint8_t { kInt, kFloat, kText, kPointer };
    Kind kind;
    int64_t i;
    double f;
    std::string s;

    TraceValue() : kind(kInt), i(0), f(0) {}
    TraceValue(bool v) : kind(kInt), i(v ? 1 : 0), f(0) {}
    TraceValue(int v) : kind(kInt), i(v), f(0) {}
    TraceValue(unsigned v) : kind(kInt), i(v), f(0) {}
    TraceValue(long v) : kind(kInt), i(v), f(0) {}
    TraceValue(unsigned long v) : kind(kInt), i(int64_t(v)), f(0) {}
    TraceValue(long long v) : kind(kInt), i(v), f(0) {}
    TraceValue(unsigned long long v) : kind(kInt), i(int64_t(v)), f(0) {}
    TraceValue(float v) : kind(kFloat), i(0), f(v) {}
    TraceValue(double v) : kind(kFloat), i(0), f(v) {}
    TraceValue(const char* v) : kind(kText), i(0), f(0), s(v ? v : "(null)") {}
    TraceValue(const std::string& v) : kind(kText), i(0), f(0), s(v) {}
    // Objects are recorded by identity only.
    TraceValue(const void* v) : kind(kPointer), i(int64_t(reinterpret_cast<uintptr_t>(v))), f(0) {}

    int64_t AsInt() const { return kind == kFloat ? int64_t(f) : i; }
    double AsFloat() const { return kind == kFloat ? f : double(i); }
};

struct TraceRecord {
    uint32_t frame;
    std::string op;
    std::vector<TraceValue> args;
};

namespace HostTrace {
void Call(const char* op, std::initializer_list<TraceValue> args = {});
// Record the call and return the test's result for `op`, or `def`.
int64_t Return(const char* op, int64_t def, std::initializer_list<TraceValue> args = {});
double ReturnFloat(const char* op, double def, std::initializer_list<TraceValue> args = {});
inline int Return(const char* op, int def, std::initializer_list<TraceValue> args = {}) {
    return int(Return(op, int64_t(def), args));
}
inline bool Return(const char* op, bool def, std::initializer_list<TraceValue> args = {}) {
    return Return(op, int64_t(def ? 1 : 0), args) != 0;
}
inline float Return(const char* op, float def, std::initializer_list<TraceValue> args = {}) {
    return float(ReturnFloat(op, def, args));
}

// --- tests and runner ---
// Make `op` return `value` from now on (until ClearResults).
void SetResult(const std::string& op, TraceValue value);
void ClearResults();
// Calls recorded since Reset (all frames).
const std::vector<TraceRecord>& Calls();
size_t Count(const std::string& op);
// The last call of `op`, or null.
const TraceRecord* Last(const std::string& op);
// Start a new frame: calls are stamped with it; a trace file, when set, gets
// the previous frame's calls as JSON lines.
void BeginFrame(uint32_t frame);
uint32_t CurrentFrame();
// Write every recorded call to `path` as JSON lines; false if it cannot be opened.
bool OpenFile(const std::string& path);
void Flush();
void CloseFile();
// Keep at most this many calls in memory (older ones are dropped; the file
// keeps everything). Default: unlimited.
void SetMemoryLimit(size_t calls);
void Reset();
}  // namespace HostTrace
