// seqc: compiles sequence sources into a pack of compiled entries, one entry
// per `sequence NAME` block under HashName(NAME) (the format of
// hostcore/SequenceScript.h, read by hostcore's sequence engine).
//
//   seqc SOURCE... -o OUTPUT [--depfile FILE]   compile every source into OUTPUT
//   seqc --check SOURCE...                      compile and report only
//
// Errors are printed as "FILE:LINE: what". Exit status: 0 done, 1 a script
// error or a file that cannot be read or written, 2 bad arguments.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/cli/CommandLine.h"
#include "common/files/OutputFile.h"
#include "hostcore/SequenceScript.h"
#include "hostcore/tools/packwriter/PackWriter.h"

namespace fs = std::filesystem;

namespace {
const cli::Program kProgram = {
    "seqc", "seqc SOURCE... -o OUTPUT [--depfile FILE]\nseqc --check SOURCE...",
    "Compiles sequence sources into a pack, one entry per sequence; errors print as FILE:LINE: what.",
    {{"output", "OUTPUT", "the pack to write", 'o'},
     {"depfile", "FILE", "also write the build tool's dependency file"},
     {"check", nullptr, "compile and report only"}}};

bool ReadFile(const std::string& path, std::string* out) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    *out = s.str();
    return bool(in) || in.eof();
}

bool WriteOutput(const std::string& path, const std::string& bytes, const std::vector<std::string>& inputs) {
    return OutputFile::WriteForTool("seqc", path, bytes.data(), bytes.size(), inputs);
}
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> sources;
    std::string output, depfile;
    bool check = false;
    const int status = cli::Parse(
        kProgram, argc, argv,
        [&](const cli::Option& o, const char* value, cli::Rest&) -> std::string {
            if (o.letter == 'o') output = value;
            else if (o.value) depfile = value;
            else check = true;
            return "";
        },
        &sources);
    if (status != cli::kRun) return status;
    if (sources.empty()) return cli::Fail(kProgram, "no source given");
    if (check == !output.empty()) return cli::Fail(kProgram, "give either -o OUTPUT or --check");

    SequenceScript::Declarations decls;
    SequenceScript::DeclareEngineCommands(&decls);
    std::vector<SequenceScript::Entry> entries;
    std::unordered_set<uint32_t> seen;
    bool ok = true;
    for (const std::string& path : sources) {
        std::string text;
        if (!ReadFile(path, &text)) {
            std::fprintf(stderr, "seqc: cannot read %s\n", path.c_str());
            return 1;
        }
        std::vector<SequenceScript::Error> errors;
        const size_t before = entries.size();
        if (!SequenceScript::Compile(text, &decls, &entries, &errors)) ok = false;
        for (const auto& e : errors) std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), e.line, e.what.c_str());
        // A sequence name is one entry of the whole pack (a set: many sources stay linear).
        for (size_t i = before; i < entries.size(); ++i)
            if (seen.count(entries[i].key)) {
                std::fprintf(stderr, "%s: sequence \"%s\" is given in an earlier source too\n", path.c_str(),
                             entries[i].name.c_str());
                ok = false;
            }
        for (size_t i = before; i < entries.size(); ++i) seen.insert(entries[i].key);
    }
    if (!ok) return 1;
    if (check) return 0;

    std::vector<PackWriter::Entry> pack;
    for (auto& e : entries) pack.push_back({e.key, std::move(e.data)});
    const std::vector<uint8_t> bytes = PackWriter::Build(std::move(pack));
    if (!WriteOutput(output, std::string(bytes.begin(), bytes.end()), sources)) return 1;
    if (!depfile.empty()) {
        std::string deps = fs::absolute(output).lexically_normal().string() + ":";
        for (const std::string& s : sources) deps += " " + fs::absolute(s).lexically_normal().string();
        std::vector<std::string> inputs = sources;
        inputs.push_back(output);
        if (!WriteOutput(depfile, deps + "\n", inputs)) return 1;
    }
    return 0;
}
