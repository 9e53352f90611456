// Messages about damaged machine data (a table index out of range). The
// library depends on nothing of the stand-in, so the owner installs the sink;
// by default the text goes to stderr.
#pragma once

using MachineMessageSink = void (*)(const char* text);
void SetMachineMessageSink(MachineMessageSink sink);
void MachineMessage(const char* fmt, ...);
