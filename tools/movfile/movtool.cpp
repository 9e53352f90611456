// Makes a movie file of the project's container from a text description:
//   movtool <description.txt> <out.mov>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "MovieFile.h"
#include "common/cli/CommandLine.h"
#include "common/files/OutputFile.h"

// Turns a text description into a movie file held whole in memory: the text is parsed into a
// header and units, these become bytes, and only then is the output written, so a bad description
// ends the run before that step.
int main(int argc, char** argv) {
    const cli::Program program = {"movtool", "movtool DESCRIPTION.txt OUT.mov",
                                  "Makes a movie file of the project's container from its text description\n"
                                  "(tools/movfile/README.md).",
                                  {}};
    std::vector<std::string> a;
    if (const int status = cli::Parse(program, argc, argv, &a); status != cli::kRun) return status;
    if (a.size() != 2) return cli::Fail(program, "expected a description and an output");
    // Both pointers borrow from the strings in a, which must stay unchanged until the final write.
    const char* source = a[0].c_str();
    const char* output = a[1].c_str();
    std::ifstream in(source);
    if (!in) {
        std::fprintf(stderr, "movtool: cannot read %s\n", source);
        return 1;
    }
    // The empty braces make the end-of-stream iterator, so an empty file gives empty text and
    // Describe decides whether that is acceptable.
    std::string text((std::istreambuf_iterator<char>(in)), {});
    movfile::Header header;
    std::vector<movfile::Unit> units;
    std::string error;
    if (!movfile::Describe(text, &header, &units, &error)) {
        std::fprintf(stderr, "movtool: %s: %s\n", source, error.c_str());
        return 1;
    }
    std::vector<uint8_t> bytes = movfile::Write(header, units);
    // True from the write becomes exit status 0, false becomes 1.
    return OutputFile::WriteForTool("movtool", output, bytes.data(), bytes.size(), {source}) ? 0 : 1;
}
