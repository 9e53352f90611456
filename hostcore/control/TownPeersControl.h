// The runner's scripted town peers (--town-peers): records another tool
// wrote for members 1 to 3 of a town session, handed to the record exchange
// and the town session frame by frame as if those consoles had sent them.
#pragma once
#include <cstdint>
#include <string>

namespace TownPeersControl {
// Lines "FRAME MEMBER WORD HEX": at frame FRAME member MEMBER (1-3) sends
// the state record HEX (296 bytes) and its session word WORD (mode byte and
// waiting bit). Frames ascend. '#' starts a comment. False with `error`
// naming the line; the script loaded before stays then.
bool Load(const std::string& text, std::string* error);
// The members the script names, plus this runner's: the session's size.
int Consoles();
// The lines of `frame` arrive (hostcore's frame start).
void Deliver(uint32_t frame);
}  // namespace TownPeersControl
