// jobchart karaoke SOURCE OUTPUT [--pad SONG PADFILE]: the karaoke charts
// (job package entry 214) from their readable source, and the pad script
// that sings song SONG with every note on time.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "hostcore/tools/jobchart/KaraokeChart.h"

namespace {
// A new file renamed over the old one.
bool WriteFile(const std::string& path, const std::string& bytes) {
    const std::string temp = path + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out) return false;
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}
}  // namespace

int main(int argc, char** argv) {
    const bool pad = argc == 7 && std::string(argv[4]) == "--pad";
    if ((argc != 4 && !pad) || std::string(argv[1]) != "karaoke") {
        std::fprintf(stderr, "usage: jobchart karaoke SOURCE OUTPUT [--pad SONG PADFILE]\n");
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "jobchart: cannot read %s\n", argv[2]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    KaraokeChart::Chart chart;
    std::string error;
    if (!KaraokeChart::Parse(text.str(), &chart, &error)) {
        std::fprintf(stderr, "%s: %s\n", argv[2], error.c_str());
        return 1;
    }
    if (!WriteFile(argv[3], std::string(chart.record.begin(), chart.record.end()))) {
        std::fprintf(stderr, "jobchart: cannot write %s\n", argv[3]);
        return 1;
    }
    if (pad) {
        const std::string script = KaraokeChart::PadScript(chart, std::atoi(argv[5]), &error);
        if (script.empty()) {
            std::fprintf(stderr, "%s: %s\n", argv[2], error.c_str());
            return 1;
        }
        if (!WriteFile(argv[6], script)) {
            std::fprintf(stderr, "jobchart: cannot write %s\n", argv[6]);
            return 1;
        }
    }
    return 0;
}
