// The descriptor files and the drive seen from tests: scripted failures, a
// gate that holds reads, the drive's status.
#pragma once
#include <cstdint>

namespace FileIoControl {
// The next `count` FileRead calls fail with `code` (any thread).
void FailReads(int code, int count);
// The next `count` FileOpen calls fail with `code`.
void FailOpens(int code, int count);
// After `passFirst` more reads, FileRead blocks before reading until
// ReleaseReads.
void HoldReads(int passFirst);
void ReleaseReads();
// Reads that have reached the gate (blocked or passed) since the last reset.
int ReadsStarted();
int OpenFiles();
void SetDriveStatus(int status);
int DriveReleases();
}  // namespace FileIoControl
