// The pad seen from tests and the runner: the buttons of the coming frame,
// and the pad script the runner plays frame by frame.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/Pad.h"

namespace PadControl {
// Largest script LoadScript takes, in bytes and in lines that hold a state.
constexpr size_t kMaxScriptSize = 16u * 1024u * 1024u;
constexpr size_t kMaxScriptLines = 1u << 20;

// Set the buttons held in the coming frame (pressed/released follow).
void SetHeld(uint32_t held, int stickX = 0, int stickY = 0);
// Set the pad record's enable word: the buttons the scenes may see from now
// on (all after a reset). The held and pressed words keep every button.
void SetEnabled(uint32_t mask);
// Load a pad script: lines "FRAME HELD [STICKX STICKY]" (numbers in decimal
// or 0x hexadecimal, '#' comments); each line
// holds from its frame until the next line, frames in rising order (a later
// line of the same frame wins). A cue line "FRAME on EVENT [VALUE...]" makes
// the script react to the game: from the script's start (or the cue before
// it being met) the scene event EVENT (a name of HostTrace::Event, with up
// to four VALUEs as its first arguments when given: each a number, else a
// text) is watched; the frame after it is recorded the script plays from
// FRAME on, jumping over the lines before FRAME not played yet, or, when
// FRAME came first, having held nothing since FRAME. Any of several such
// events in one frame meets the cue. Cue lines "FRAME or EVENT [VALUE...]"
// after a cue line are other ways out of its wait: the first met (the first
// in the script among those of one frame) plays from its FRAME up to the
// next cue line, and the script then waits at the next "on" line. A cue
// "gap A B < D" (or "> D") in place of EVENT is met once the battle's
// fighter states of a frame put the fighters of slots A and B nearer than
// (farther apart than) D on the ground; "place X0 Z0 X1 Z1" once the town's
// player stands in that box, and "witness DX0 DZ0 DX1 DZ1" once the walker
// a bump turns avenger stands in that box around the player. A line
// "FRAME again" ends a branch (the script's start up to the first cue, or
// a cue's) that starts over from its first frame until the next wait is
// met: a fighter's approach and strike repeated until it lands. It takes a
// frame of its own, and only a cue line may follow it. Returns false and
// sets `error` on a malformed or oversized script, or on a cue whose EVENT
// `recorded` (when given) says nothing records; the loaded script is then
// kept.
// Take presses of this frame away from the scene: hostcore's own windows
// that answer to a press keep it (a press that closes a message is not a
// press on the menu under it).
void ConsumePressed(uint32_t bits);
bool LoadScript(const std::string& text, std::string* error, bool (*recorded)(std::string_view event) = nullptr);
// Apply the script's state for frame `frame` (called by the runner). Frames
// may come in any order in a script without cues (a cue is met by the frame
// that sees its event, and holds for the frames after it); each look-up is a
// binary search.
void ApplyScriptFrame(uint32_t frame);
// Where the script stands among its cues ("WAIT STOP START SHIFT": the wait
// watched, the line its branch stops at, the branch's first script frame and
// the runner's frame less the script's) once the frame `nextFrame` has taken
// in the events recorded so far, for a run that goes on in another process
// from that frame (the return boot after the slot simulator): the events
// that met the cues are not in the new process's trace.
std::string CuePlace(uint32_t nextFrame);
// Take up a place CuePlace gave for the same script; false (nothing
// changed) when the text is not one or does not fit the loaded script.
bool ResumeCuePlace(std::string_view place);
void Reset();
}  // namespace PadControl
