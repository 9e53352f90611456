// hostcore's story-progress record (StoryProgressPtr) and the hooks scenes
// call on it; the effect of a hook is hostcore's own.
#pragma once

class GameRecord;

namespace StoryProgress {
// A save or load scene begins (recorded; the stand-in changes nothing).
void EnterStorage(GameRecord* record);
}  // namespace StoryProgress
