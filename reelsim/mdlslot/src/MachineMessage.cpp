/*
 * Formats a message and passes it to one process-wide sink, which is never null.
 */
#include "MachineMessage.h"

#include <cstdarg>
#include <cstdio>
namespace {
void StderrSink(const char* text) { std::fprintf(stderr, "mdlslot: %s\n", text); }
MachineMessageSink g_sink = &StderrSink;
}  // namespace

void SetMachineMessageSink(MachineMessageSink sink) { g_sink = sink ? sink : &StderrSink; }

void MachineMessage(const char* fmt, ...) {
    char text[256];
    va_list args;
    va_start(args, fmt);
    // Text beyond 255 characters is cut; the terminator takes the last byte.
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    g_sink(text);
}
