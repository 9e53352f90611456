// stagetool SOURCE OUTPUT: a shooting-gallery stage file from its text.
#include <cstdio>
#include <string>
#include <vector>

#include "common/cli/CommandLine.h"
#include "common/files/InputFile.h"
#include "common/files/OutputFile.h"
#include "hostcore/tools/stagetool/StageWriter.h"

int main(int argc, char** argv) {
    const cli::Program program = {"stagetool", "stagetool SOURCE OUTPUT",
                                  "Builds a shooting-gallery stage file from its text.", {}};
    std::vector<std::string> a;
    // Parse fills `a` with the operands; a status other than kRun is returned as the exit status.
    if (const int status = cli::Parse(program, argc, argv, &a); status != cli::kRun) return status;
    if (a.size() != 2) return cli::Fail(program, "expected a source and an output");
    const char* source = a[0].c_str();
    const char* output = a[1].c_str();
    std::string text, error;
    // `error` serves both steps: here it holds the read problem, below it is set by FromText.
    if (!InputFile::Read(source, &text, &error)) {
        std::fprintf(stderr, "stagetool: %s\n", error.c_str());
        return 1;
    }
    std::vector<uint8_t> bytes;
    // A false return may leave earlier commands in `bytes`, so the tool must stop here and not
    // write them.
    if (!StageWriter::FromText(text, &bytes, &error)) {
        std::fprintf(stderr, "stagetool: %s: %s\n", source, error.c_str());
        return 1;
    }
    // The output is written in one call from the finished bytes, with the source passed along as
    // the input they came from.
    if (!OutputFile::WriteForTool("stagetool", output, bytes.data(), bytes.size(), {source})) return 1;
    return 0;
}
