// The karaoke charts from their readable source: the 28,780-byte record of
// the job package (entry 214) and, for one song, a pad script that presses
// every note on its time.
//
// Source lines (# starts a comment):
//   song S block B end SECONDS full 0|1 id N       song record S (1..2)
//   style B I type T lead SECONDS hold SECONDS     style row I (1..256) of block B
//   path B I SX SY TX TY                           path row I (1..256) of block B
//   note B SECONDS STYLE PATH                      the next chart entry of block B (up to 512)
//   rank GRADE MIN MAX EXP HEALTH                  the next rank row (up to 5)
//   press FRAME MASK                               a press before the song (pad script)
//   start FRAME                                    the frame the song stream starts on
//   after EVERY COUNT MASK                         COUNT presses EVERY frames apart once the
//                                                  song has ended (the result and ranking)
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace KaraokeChart {
constexpr uint32_t kSize = 28780;

struct Press {
    int frame;
    uint32_t mask;
};

struct Chart {
    std::vector<uint8_t> record = std::vector<uint8_t>(kSize, 0);
    int noteCount[2] = {0, 0};
    int rankCount = 0;
    std::vector<Press> presses;
    int startFrame = -1;
    int afterEvery = 0, afterCount = 0;
    uint32_t afterMask = 0;
};

// False with a message naming the line on a malformed or out-of-range line.
bool Parse(const std::string& text, Chart* out, std::string* error);

// The pad script ("FRAME MASK" lines, each press released the frame after)
// for song `song`: the presses before the song, then each note's buttons on
// the frame its time falls on (the frame after start + time x 30: a press
// is judged against the song clock of the frame before), a long note also
// pressed once more half-way through its hold. Empty with a message when the
// chart has no start frame or the song no notes.
std::string PadScript(const Chart& chart, int song, std::string* error);
}  // namespace KaraokeChart
