// The command line of the runner, the simulator and the data tools: each
// program declares its options once, with a line of help each, and every
// program then takes the same forms ("--opt VALUE", "--opt=VALUE", "-h"),
// prints the same help and reports a bad argument the same way.
#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace cli {

struct Option {
    const char* name;   // the long name, without "--"
    const char* value;  // what its value is ("FILE"), or nullptr for a switch
    const char* help;   // one line
    char letter = 0;    // a one-letter form ("-o"), or 0
};

struct Program {
    const char* name;
    const char* usage;  // the synopsis after "usage: ", one line per form, each starting with the name
    const char* about;  // a few lines on what the program does, or nullptr
    std::vector<Option> options;
    const char* notes = nullptr;  // printed after the options, or nullptr
};

// The arguments after the option being taken, for the few options that take
// more than one value (the runner's --scene ID [ARG...]).
class Rest {
public:
    Rest(int argc, char** argv) : argc_(argc), argv_(argv) {}
    // The next argument whatever it is, or null at the end.
    const char* Next();
    // The next argument when it is not a long option ("--x"), or null.
    const char* NextOperand();

private:
    int argc_;
    char** argv_;
};

// What an option's value does to the program: "" or what is wrong with it
// (the message the program prints).
using Take = std::function<std::string(const Option& option, const char* value, Rest& rest)>;

// Returned by Parse when the program is to run.
constexpr int kRun = -1;

// Takes the options in the order given, calling `take` for each (value null
// for a switch); the other arguments go to `operands` in order. Options are
// taken in full only (an abbreviation is refused, naming the option meant);
// a value is never empty, and one given apart never starts with "--" (that
// is the next option: "--opt=--x" passes such a value). Returns kRun,
// or the exit status once it is reported: 0 after --help or -h (the help on
// stdout), 2 after a bad argument (Fail).
int Parse(const Program& program, int argc, char** argv, const Take& take, std::vector<std::string>* operands);

// Parse for a program of operands alone (and --help).
int Parse(const Program& program, int argc, char** argv, std::vector<std::string>* operands);
// The same, leaving `argc` and `argv` as the program's name and its operands,
// for a program that reads its arguments by position.
int Parse(const Program& program, int* argc, char*** argv);

// From now on, a standard output that could not be written whole (a full
// disk) ends the program at exit with status 1 and "<program>: cannot write
// the standard output" on stderr. Parse does this for its program.
void CheckOutputAtExit(const char* program);

// "<name>: <error>" and a line pointing to --help, on stderr; returns 2.
int Fail(const Program& program, const std::string& error);

// The synopsis, the about text, one line per option and the notes.
void PrintHelp(const Program& program, FILE* out);

// The option nearest to the long option `typed` ("--frame" gives "--frames"),
// or "" when none is close.
std::string Nearest(const Program& program, const std::string& typed);

}  // namespace cli
