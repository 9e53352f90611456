// hostcore's disc drive: its status bits and whether a disc is in.
#pragma once

enum : int {
    kDriveNoDisc = 0x01,
    kDrivePresent = 0x02,
    kDriveReadable = 0x20,
};

int DriveGetStatus();
// Blocks until any of the bits is reported; negative when the drive gives up
// (the stand-in gives up after a bounded wait).
int DriveWaitStatus(int bits, int timeout);
void DriveRelease();
// Non-zero while a disc is in the drive.
int DiscPresent();
