#include "common/cli/CommandLine.h"

#include <getopt.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace cli {
namespace {
// getopt_long's value for the option at `index`: its letter, or a number
// above every character.
int KeyOf(const Option& o, size_t index) { return o.letter ? o.letter : 256 + int(index); }

const Option kHelp = {"help", nullptr, "print this help and exit", 'h'};

const Option* Find(const Program& p, const std::string& name) {
    for (const Option& o : p.options)
        if (name == o.name) return &o;
    return name == kHelp.name ? &kHelp : nullptr;
}

size_t Distance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// What is wrong with the argument getopt_long refused.
std::string Refusal(const Program& p, const std::string& text, int optopt) {
    if (text.rfind("--", 0) != 0)
        return "unknown option -" + std::string(1, char(optopt ? optopt : text.size() > 1 ? text[1] : '-'));
    const size_t eq = text.find('=');
    const std::string name = text.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
    if (const Option* o = Find(p, name); o && !o->value && eq != std::string::npos)
        return "--" + name + " takes no value";
    std::string said = "unknown option --" + name;
    const std::string near = Nearest(p, "--" + name);
    if (!near.empty()) said += " (did you mean " + near + "?)";
    return said;
}
}  // namespace

namespace {
const char* g_outputOwner = nullptr;

// At exit: the standard output is what the user asked the program for, so
// output that could not be written (a full disk) fails the run, whatever
// status the program was leaving with.
void CheckOutput() {
    const bool failedBefore = std::ferror(stdout) != 0;
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int reason = errno;
    if (!failedBefore && flushed) return;
    std::fprintf(stderr, "%s: cannot write the standard output%s%s\n", g_outputOwner,
                 !flushed && reason ? ": " : "", !flushed && reason ? std::strerror(reason) : "");
    std::_Exit(1);
}
}  // namespace

void CheckOutputAtExit(const char* program) {
    if (!g_outputOwner) std::atexit(&CheckOutput);
    g_outputOwner = program;
}

const char* Rest::Next() { return optind < argc_ ? argv_[optind++] : nullptr; }

const char* Rest::NextOperand() {
    if (optind >= argc_ || std::strncmp(argv_[optind], "--", 2) == 0) return nullptr;
    return argv_[optind++];
}

std::string Nearest(const Program& p, const std::string& typed) {
    const std::string name = typed.rfind("--", 0) == 0 ? typed.substr(2) : typed;
    std::string best;
    size_t bestDistance = std::max<size_t>(2, name.size() / 4) + 1;
    std::vector<const char*> names;
    for (const Option& o : p.options) names.push_back(o.name);
    names.push_back(kHelp.name);
    for (const char* candidate : names) {
        // An abbreviation that fits more than one option is closest to the first.
        const size_t d = std::string(candidate).rfind(name, 0) == 0 && !name.empty() ? 0 : Distance(name, candidate);
        if (d < bestDistance) bestDistance = d, best = std::string("--") + candidate;
    }
    return best;
}

int Fail(const Program& p, const std::string& error) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for the options.\n", p.name, error.c_str(), p.name);
    return 2;
}

void PrintHelp(const Program& p, FILE* out) {
    std::string usage = p.usage;
    for (size_t at = 0, n = 0; at < usage.size(); ++n) {
        const size_t end = std::min(usage.find('\n', at), usage.size());
        std::fprintf(out, "%s%s\n", n == 0 ? "usage: " : "       ", usage.substr(at, end - at).c_str());
        at = end + 1;
    }
    if (p.about) std::fprintf(out, "\n%s\n", p.about);
    std::vector<const Option*> all;
    for (const Option& o : p.options) all.push_back(&o);
    all.push_back(&kHelp);
    // Each option's line starts its help at one column; a long form takes a line of its own.
    constexpr size_t kColumn = 28;
    std::fprintf(out, "\noptions:\n");
    for (const Option* o : all) {
        std::string form = o->letter ? std::string("  -") + o->letter + ", --" + o->name : std::string("      --") + o->name;
        if (o->value) form += std::string(" ") + o->value;
        if (form.size() + 2 > kColumn)
            std::fprintf(out, "%s\n%*s%s\n", form.c_str(), int(kColumn), "", o->help);
        else
            std::fprintf(out, "%-*s%s\n", int(kColumn), form.c_str(), o->help);
    }
    if (p.notes) std::fprintf(out, "\n%s\n", p.notes);
}

int Parse(const Program& p, int argc, char** argv, const Take& take, std::vector<std::string>* operands) {
    CheckOutputAtExit(p.name);
    std::vector<option> longs;
    // ':' first: a missing value is told from an unknown option.
    std::string letters = ":";
    for (size_t i = 0; i <= p.options.size(); ++i) {
        const Option& o = i < p.options.size() ? p.options[i] : kHelp;
        const int key = KeyOf(o, i);
        longs.push_back({o.name, o.value ? required_argument : no_argument, nullptr, key});
        if (o.letter) letters += std::string(1, o.letter) + (o.value ? ":" : "");
    }
    longs.push_back({nullptr, 0, nullptr, 0});
    opterr = 0;
    optind = 0;  // glibc: start over, also after an earlier parse
    Rest rest(argc, argv);
    for (;;) {
        int longIndex = -1;
        const int key = getopt_long(argc, argv, letters.c_str(), longs.data(), &longIndex);
        if (key == -1) break;
        // A refused argument is the one just passed (getopt_long has moved it there).
        const std::string text = optind > 0 && optind <= argc ? argv[optind - 1] : "";
        if (key == '?') return Fail(p, Refusal(p, text, optopt));
        const Option* o = nullptr;
        for (size_t i = 0; i <= p.options.size() && !o; ++i) {
            const Option& c = i < p.options.size() ? p.options[i] : kHelp;
            if (KeyOf(c, i) == (key == ':' ? optopt : key)) o = &c;
        }
        if (!o) return Fail(p, "unknown option " + text);
        if (key == ':') return Fail(p, (o->letter && text.rfind("--", 0) != 0 ? std::string("-") + o->letter
                                                                               : std::string("--") + o->name) +
                                           " needs a value");
        // The option as typed: its value came in the same argument
        // ("--opt=VALUE", "-oVALUE") or in the next one.
        const bool valueApart = o->value && optind >= 2 && optarg == argv[optind - 1];
        const std::string typed = valueApart ? argv[optind - 2] : text;
        const std::string form = o->letter && typed.rfind("--", 0) != 0 ? std::string("-") + o->letter
                                                                          : std::string("--") + o->name;
        // getopt_long takes a unique abbreviation ("--frame" for "--frames"):
        // the options are taken only in full, so that none changes meaning
        // when an option is added.
        if (longIndex >= 0) {
            const std::string name = typed.substr(2, typed.find('=') == std::string::npos ? std::string::npos
                                                                                          : typed.find('=') - 2);
            if (name != o->name) return Fail(p, "unknown option --" + name + " (did you mean --" + o->name + "?)");
        }
        // "--pad --frames 30" would take "--frames" as the file; a value
        // starting with "--" goes in the option's own argument ("--opt=--x").
        if (valueApart && std::strncmp(optarg, "--", 2) == 0) return Fail(p, form + " needs a value");
        // No option takes an empty value: "--pad ''" is a slip, not a file.
        if (o->value && !*optarg) return Fail(p, form + " needs a value, not an empty one");
        if (o == &kHelp) {
            PrintHelp(p, stdout);
            return 0;
        }
        const std::string error = take(*o, o->value ? optarg : nullptr, rest);
        if (!error.empty()) return Fail(p, error);
    }
    for (int i = optind; i < argc; ++i) operands->push_back(argv[i]);
    return kRun;
}
int Parse(const Program& p, int argc, char** argv, std::vector<std::string>* operands) {
    return Parse(p, argc, argv, [](const Option&, const char*, Rest&) { return std::string(); }, operands);
}

int Parse(const Program& p, int* argc, char*** argv) {
    std::vector<std::string> operands;
    const int status = Parse(p, *argc, *argv, &operands);
    if (status != kRun) return status;
    // getopt_long has moved the operands last, in their order.
    const int options = *argc - 1 - int(operands.size());
    (*argv)[options] = (*argv)[0];
    *argv += options;
    *argc -= options;
    return kRun;
}
}  // namespace cli
