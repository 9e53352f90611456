// msgc: builds a message file of the disc from readable text sources (the
// format of hostcore/MessageFile.h, read by hostcore's MessageTable).
//
//   msgc SOURCE... -o OUTPUT
//
// Errors are printed as "FILE:LINE: what". Exit status: 0 done, 1 a source
// error or a file that cannot be read or written, 2 bad arguments.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "common/cli/CommandLine.h"
#include "common/files/InputFile.h"
#include "common/files/OutputFile.h"
#include "hostcore/MessageFile.h"

int main(int argc, char** argv) {
    const cli::Program program = {"msgc", "msgc SOURCE... -o OUTPUT",
                                  "Builds a message file of the disc from readable text sources.",
                                  {{"output", "OUTPUT", "the message file to write (required)", 'o'}}};
    std::vector<std::string> sources;
    std::string output;
    const int status = cli::Parse(
        program, argc, argv,
        [&output](const cli::Option&, const char* value, cli::Rest&) { return (output = value).empty() ? "-o needs a value" : ""; },
        &sources);
    if (status != cli::kRun) return status;
    if (sources.empty() || output.empty()) return cli::Fail(program, "expected a source or more and -o OUTPUT");
    std::vector<MessageFile::Text> texts;
    bool ok = true;
    for (const std::string& path : sources) {
        std::string text, why;
        if (!InputFile::Read(path, &text, &why)) {
            std::fprintf(stderr, "msgc: %s\n", why.c_str());
            return 1;
        }
        std::vector<std::string> errors;
        if (!MessageFile::Parse(text, &texts, &errors)) ok = false;
        for (const std::string& e : errors) std::fprintf(stderr, "%s:%s\n", path.c_str(), e.c_str());
    }
    if (!ok) return 1;
    const std::vector<uint8_t> bytes = MessageFile::Write(texts);
    if (!OutputFile::WriteForTool("msgc", output, bytes.data(), bytes.size(), sources)) return 1;
    return 0;
}
