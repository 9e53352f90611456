// The vector-movie player seen from tests: the movie made last, what it was
// given, and what it reports.
#pragma once
#include <string>
#include <vector>

#include "host/SFScene.h"

namespace SFSceneControl {
// The movie object made last and not yet destroyed (null when none).
QwSFScene* Live();
// Display calls a movie loaded from now on takes before its load status is 2.
void SetLoadDelay(int displays);
// The kit's heap refuses every GfxAlloc while set.
void SetKitHeapExhausted(bool exhausted);
// Kit blocks allocated and not freed.
int KitBlocks();
// The paths Load was given, and its start index.
std::vector<std::string> LoadedPaths(const QwSFScene* scene);
int LoadStart(const QwSFScene* scene);
int PlayOption(const QwSFScene* scene);
bool IsPaused(const QwSFScene* scene);
GFxFSCommandHandler* Handler(const QwSFScene* scene);
// "name=value" of every SendToMovie, in order.
const std::vector<std::string>& Sent(const QwSFScene* scene);
int SubMovieCount(const QwSFScene* scene);
void SetSubMovieLength(QwSFScene* scene, int index, int frames);
// Report this state or load status whatever the movie does (-1: its own).
void ForceState(QwSFScene* scene, int state);
void ForceLoadStatus(QwSFScene* scene, int status);
// The vector-movie archive opened last and still open holds `path` (the
// console mounts it: the sound system reads banks out of it too).
bool MountedArchiveHas(const char* path);
// A command from the movie to its handler, now.
void Fire(QwSFScene* scene, const char* command, const char* argument);
}  // namespace SFSceneControl
