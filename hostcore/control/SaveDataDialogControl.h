// The save-data dialog seen from tests and the runner.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/SaveDataDialog.h"

namespace SaveDataDialogControl {
constexpr int kTaskFrames = 3;
// Saves are written to (and loads read from) `dir`/GAMEDATA.SAV; empty: the
// saves are kept in memory only.
void SetDirectory(const std::string& dir);
std::string SavePath();
// The player's answer to the next save's confirmation (true: save).
void SetNextSaveAccepted(bool accepted);
// The runner's frame step: a running task advances one frame.
void FrameUpdate();
// Run the current task to its end at once.
void Finish();
// The image of the last save (empty before the first).
const std::vector<uint8_t>& LastSaved();
int SaveCount();
// The bytes of record `record` in a save image; empty when the image does
// not hold it.
std::vector<uint8_t> RecordOf(const std::vector<uint8_t>& image, int record);
// Check a save image; false with `why` when it is damaged.
bool CheckImage(const std::vector<uint8_t>& image, std::string* why);
// The save image of the game records as they stand (what a save writes).
std::vector<uint8_t> Image();
// Load a checked image into the game records; a damaged one (false, `why`)
// changes nothing.
bool ApplyImage(const std::vector<uint8_t>& image, std::string* why);
// Read a save file (at most one byte past the largest image, so that an
// oversized one is refused by CheckImage); false with `why` when it cannot
// be read.
bool ReadImageFile(const std::string& path, std::vector<uint8_t>* image, std::string* why);
}  // namespace SaveDataDialogControl
