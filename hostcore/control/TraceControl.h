// The trace seen from tests and the runner: results to return, what was
// recorded, the trace file.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/Trace.h"

typedef HostTrace::Value TraceValue;

namespace HostTrace {
// Make the host operation `op` return `value` from now on (until
// ClearResults). An operation that does not exist stops the program.
void SetResult(std::string_view op, Value value);
void ClearResults();
// The calls and events kept in memory, oldest first (see SetMemoryLimit); the
// vector is valid until the next call of Calls.
const std::vector<TraceRecord>& Calls();
// How many times the host operation `op` ran since Reset; an operation that
// does not exist stops the program.
size_t Count(std::string_view op);
// How many times the event `name` was recorded (any name).
size_t EventCount(std::string_view name);
// Whether a host operation of that name exists, and the names of all of them.
bool IsOperation(std::string_view op);
std::vector<std::string> Operations();
// The last call or event of that name still in memory, or null; with
// `skip`, the one that many before the last.
const TraceRecord* Last(std::string_view op, size_t skip = 0);
// Start a new frame: calls are stamped with it; a trace file, when set, gets
// the previous frame's calls as JSON lines.
void BeginFrame(uint32_t frame);
uint32_t CurrentFrame();
// Write every recorded call to `path` as JSON lines; false if it cannot be
// opened. With `eventsOnly` the file takes the events alone, their lines as
// the whole file would have them (frames, order, object ids): a reader of the
// scenes' events then pays nothing to format or write the host's calls. The
// host operations `keptCalls` names (each one that exists, see IsOperation;
// another stops the program) keep their lines in it all the same.
bool OpenFile(const std::string& path, bool eventsOnly = false, const std::vector<std::string>& keptCalls = {});
// A digest of every record a full trace file would take from now on (host
// calls and events alike, in order: frames, names, argument kinds and values,
// texts by content, floats by bit pattern), whatever an events-only file keeps
// and whether a file is open or not, until Reset. Two runs alike give the
// same digest; CurrentDigest sums the pending records first. It costs a few
// multiplies a word and formats nothing.
struct Digest {
    uint64_t sum[2];
    uint64_t records;
    // "<32 hex digits> <records>\n"
    std::string Line() const;
};
void StartDigest();
Digest CurrentDigest();
// A trace file takes at most this many bytes (0: the default); at the limit
// it keeps the whole lines that fit, and counts as failed (Flush is false,
// FileFull true), so a run that never ends cannot fill the disk.
constexpr uint64_t kDefaultFileLimit = uint64_t(1) << 30;
void SetFileLimit(uint64_t bytes);
uint64_t FileLimit();
bool FileFull();
// Write out what is pending; false once any write to the file has failed.
bool Flush();
// Close the file; false if any write failed (the file is incomplete).
bool CloseFile();
// Keep at most this many records in memory (older ones are dropped; counts
// and the file keep everything). 0 = the default, 16384.
void SetMemoryLimit(size_t records);
// Recording of host operations on or off (on after Reset). Off, calls are
// still counted and results still returned, scene events still kept; nothing
// is kept of the calls and objects get no ids, so a trace file written while
// off holds the events only. Switching forgets the object ids seen so far.
void SetRecording(bool on);
bool Recording();
// Forget everything recorded, the results, the object ids and the frame,
// and stop the digest (the trace file, if any, stays open).
void Reset();
// Forget what an unloaded overlay showed the trace (object ids of its
// addresses, event names held by pointer).
void ForgetOverlay();
}  // namespace HostTrace
