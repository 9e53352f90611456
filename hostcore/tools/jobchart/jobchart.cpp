// jobchart karaoke SOURCE OUTPUT [--pad SONG PADFILE]: the karaoke charts
// (job package entry 214) from their readable source, and the pad script
// that sings song SONG with every note on time.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "common/files/OutputFile.h"
#include "hostcore/tools/jobchart/KaraokeChart.h"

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
    if (!OutputFile::WriteForTool("jobchart", argv[3], chart.record.data(), chart.record.size(), {argv[2]})) return 1;
    if (pad) {
        const std::string script = KaraokeChart::PadScript(chart, std::atoi(argv[5]), &error);
        if (script.empty()) {
            std::fprintf(stderr, "%s: %s\n", argv[2], error.c_str());
            return 1;
        }
        if (!OutputFile::WriteForTool("jobchart", argv[6], script.data(), script.size(), {argv[2], argv[3]}))
            return 1;
    }
    return 0;
}
