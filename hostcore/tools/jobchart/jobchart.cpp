// jobchart karaoke SOURCE OUTPUT [--pad SONG PADFILE]: the karaoke charts
// (job package entry 214) from their readable source, and the pad script
// that sings song SONG with every note on time.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/cli/CommandLine.h"
#include "common/files/OutputFile.h"
#include "hostcore/tools/jobchart/KaraokeChart.h"

// Runs in a fixed order: parse the source, write the record, then build and write the pad script
// if asked. If the script cannot be made, the exit status is 1 but the record has already been
// written.
int main(int argc, char** argv) {
    const cli::Program program = {
        "jobchart", "jobchart karaoke SOURCE OUTPUT [--pad SONG PADFILE]",
        "Builds the karaoke's charts (job package entry 214) from their readable source.",
        {{"pad", "SONG PADFILE", "also write the pad script that sings song SONG with every note on time"}}};
    std::string song, padFile;
    std::vector<std::string> a;
    const int status = cli::Parse(
        program, argc, argv,
        [&](const cli::Option&, const char* value, cli::Rest& rest) -> std::string {
            // The parser hands over only the first value, the song. The file name is pulled from
            // the remaining arguments here, and a missing one becomes the error text.
            const char* file = rest.Next();
            if (!file) return "--pad needs a song and a file";
            song = value, padFile = file;
            return "";
        },
        &a);
    if (status != cli::kRun) return status;
    if (a.size() != 3 || a[0] != "karaoke") return cli::Fail(program, "expected karaoke, a source and an output");
    // The file name doubles as the flag, so an empty one counts as no --pad.
    const bool pad = !padFile.empty();
    const char* source = a[1].c_str();
    const char* output = a[2].c_str();
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "jobchart: cannot read %s\n", source);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    KaraokeChart::Chart chart;
    std::string error;
    // Nothing is written before the whole source has parsed, so a malformed chart does not replace
    // an existing output.
    if (!KaraokeChart::Parse(text.str(), &chart, &error)) {
        std::fprintf(stderr, "%s: %s\n", source, error.c_str());
        return 1;
    }
    if (!OutputFile::WriteForTool("jobchart", output, chart.record.data(), chart.record.size(), {source})) return 1;
    if (pad) {
        // atoi gives 0 for text that is not a number, and PadScript refuses that as outside 1..2.
        // An empty script means failure, with the reason in error.
        const std::string script = KaraokeChart::PadScript(chart, std::atoi(song.c_str()), &error);
        if (script.empty()) {
            std::fprintf(stderr, "%s: %s\n", source, error.c_str());
            return 1;
        }
        if (!OutputFile::WriteForTool("jobchart", padFile, script.data(), script.size(), {source, output}))
            return 1;
    }
    return 0;
}
