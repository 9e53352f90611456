/*
 * Turns script text into statement tables, packs them into compiled bytes and reads such bytes
 * back. Compile cuts a source into its sequences and hands each body to Parse, which goes line by
 * line through SplitLine and ParseStatement and fills in the jump targets at the end; Write then
 * lays out the resulting Program. Read undoes Write and checks indexes, offsets and counts on the
 * way, because the engine later runs the bytes in place without checking them again. Write, Read
 * and the engine's table lookups share one layout, so a change to it has to be made in all of
 * them.
 */
#include "hostcore/SequenceScript.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "common/bytes/Bytes.h"
#include "host/NameHash.h"
#include "hostcore/IntegerText.h"
#include "hostcore/SeqModuleCommands.h"

namespace SequenceScript {
namespace {
// A command declaration: "command", the name and its arguments.
constexpr size_t kMaxWords = 2 + SequenceCommand::kMaxArgs;
constexpr size_t kMaxWordLength = 63;
constexpr uint32_t kMaxCount = 1u << 20;  // statements, labels, arguments of one entry

// The carriage return counts as a space, so lines ending in CR LF give the same words as lines
// ending in LF.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Splits a line into words; false (with `why`) for a zero byte, an
// unterminated quote, an overlong word or too many words.
bool SplitLine(const char* b, const char* e, std::vector<std::string>* words, std::string* why) {
    words->clear();
    const char* i = b;
    while (i < e) {
        while (i < e && IsSpace(*i)) ++i;
        // A # opens a comment at the start of a word, not inside one: a#b stays a single word.
        if (i >= e || *i == '#') break;
        const char* w = i;
        while (i < e && !IsSpace(*i)) ++i;
        // Spaces split quoted text too, so "two words" in quotes becomes two words with one quote
        // each and is refused below.
        if (std::memchr(w, '\0', size_t(i - w))) return *why = "a zero byte", false;
        // Words are never quoted: a lone quote is a text cut short, not a word.
        if (std::count(w, i, '"') % 2) return *why = "an unterminated quote", false;
        if (size_t(i - w) > kMaxWordLength || words->size() == kMaxWords)
            return *why = "a word too long or too many words", false;
        words->emplace_back(w, size_t(i - w));
    }
    return true;
}

// Returns the offset at which the new text starts. Each text ends in a zero byte, so after abc at
// 0 the next one starts at 4.
uint32_t AddText(Program* p, const std::string& s) {
    const uint32_t at = uint32_t(p->text.size());
    p->text += s;
    p->text += '\0';
    return at;
}

// Looks at the first character alone, which is enough to keep names apart from numbers, keys in 0x
// form, quoted strings and the lone dash.
bool IsNameWord(const std::string& w) {
    const char c = w[0];
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// The range runs from the lowest signed to the highest unsigned 32-bit value, and the upper half
// wraps: 4294967295 is stored as -1.
bool ParseInt(const std::string& w, int32_t* out) {
    long long v;
    if (!ParseIntegerIn(w.data(), w.data() + w.size(), INT32_MIN, UINT32_MAX, &v)) return false;
    *out = int32_t(uint32_t(v));
    return true;
}

bool ParseFloat(const std::string& w, float* out) {
    // Without a point the word is left to ParseInt, so 2 is an integer and 2.0 a float.
    if (w.find('.') == std::string::npos) return false;
    char* end = nullptr;
    const float f = std::strtof(w.c_str(), &end);
    // The whole word has to be used up, which refuses 1.5x, and f != f holds for a NaN alone.
    if (end != w.c_str() + w.size() || f != f) return false;
    *out = f;
    return true;
}

// A key written as itself: 0x and exactly eight hex digits.
bool IsKeyWord(const std::string& w) { return w.size() == 10 && w[0] == '0' && w[1] == 'x' && LabelKey(w) != 0; }

// A command argument word: a string ("text"), a name, a float (with a '.')
// or an integer.
bool ParseArgument(const std::string& w, Program* p, SequenceArgument* out) {
    out->name = 0;
    if (w.size() >= 2 && w.front() == '"' && w.back() == '"' && std::count(w.begin(), w.end(), '"') == 2) {
        out->type = kSequenceString;
        out->value = AddText(p, w.substr(1, w.size() - 2));
        return true;
    }
    if (IsNameWord(w)) {
        out->type = kSequenceName;
        out->value = HashName(w.c_str());
        return true;
    }
    float f;
    if (ParseFloat(w, &f)) {
        out->type = kSequenceFloat;
        out->value = BitsFromFloat(f);
        return true;
    }
    int32_t v;
    if (!ParseInt(w, &v)) return false;
    out->type = kSequenceInt;
    out->value = uint32_t(v);
    return true;
}

// A dash means the answer goes into no variable; the engine stores nothing for key 0.
uint32_t VariableKey(const std::string& w) { return w == "-" ? 0 : HashName(w.c_str()); }

// The position in the table is the code put into the statement, so the order has to agree with the
// comparison constants that the engine's Compare switches on.
bool ParseCompare(const std::string& w, uint32_t* out) {
    static const char* const kNames[kCompareCount] = {"==", "!=", "<", "<=", ">", ">="};
    for (uint32_t i = 0; i < kCompareCount; ++i)
        if (w == kNames[i]) return *out = i, true;
    return false;
}

const char* TypeName(int type) {
    switch (type) {
        case kSequenceInt:
            return "an integer";
        case kSequenceFloat:
            return "a float";
        case kSequenceName:
            return "a name";
        case kSequenceString:
            return "a string";
    }
    return "anything";
}

// A jump whose label may come further down. It keeps the statement's index instead of a pointer,
// since the list of statements can move in memory as it grows.
struct Fixup {
    size_t op;
    bool inD;  // the target is field d (if), else a (goto)
    uint32_t label;
    std::string word;
    int line;
};

// One statement; false with `why` when it is damaged.
bool ParseStatement(const std::vector<std::string>& words, int line, const Declarations* decls, Program* p,
                    std::vector<Fixup>* fixups, std::string* why) {
    const std::string& verb = words[0];
    const size_t n = words.size() - 1;
    SequenceEngine::Op op = {};
    auto need = [&](size_t count, const char* what) {
        if (n == count) return true;
        *why = what;
        return false;
    };
    if (verb == "label") {
        if (!need(1, "label takes one name")) return false;
        // Labels are compared by key, so two spellings with the same key count as one label given
        // twice.
        const uint32_t key = LabelKey(words[1]);
        for (const auto& l : p->labels)
            if (l.first == key) return *why = "label \"" + words[1] + "\" is given twice", false;
        // A label takes no statement of its own: it names the index of the next one. After the
        // last statement that index equals the statement count, and a jump there ends the script.
        p->labels.push_back({key, uint32_t(p->ops.size())});
        return true;
    }
    if (verb == "end") {
        if (!need(0, "end takes nothing")) return false;
        op.kind = kEnd;
    } else if (verb == "wait") {
        int32_t frames;
        // ParseInt turns values above 2147483647 negative, so the test for a negative count
        // refuses those as well.
        if (n != 1 || !ParseInt(words[1], &frames) || frames < 0) return *why = "wait takes one count of frames", false;
        op.kind = kWait;
        op.a = uint32_t(frames);
    } else if (verb == "goto") {
        if (!need(1, "goto takes one label")) return false;
        op.kind = kGoto;
        // The statement itself is added at the end of this function, so its index will be the
        // present size of the list.
        fixups->push_back({p->ops.size(), false, LabelKey(words[1]), words[1], line});
    } else if (verb == "set" || verb == "add") {
        int32_t v;
        if (n != 2 || !IsNameWord(words[1]) || !ParseInt(words[2], &v))
            return *why = verb + " takes a variable and an integer", false;
        op.kind = verb == "set" ? kSet : kAdd;
        op.a = HashName(words[1].c_str());
        op.b = uint32_t(v);
    } else if (verb == "if") {
        int32_t v;
        if (n != 4 || !IsNameWord(words[1]) || !ParseCompare(words[2], &op.b) || !ParseInt(words[3], &v))
            return *why = "if takes a variable, a comparison, an integer and a label", false;
        op.kind = kIf;
        op.a = HashName(words[1].c_str());
        op.c = uint32_t(v);
        fixups->push_back({p->ops.size(), true, LabelKey(words[4]), words[4], line});
    } else if (verb == "message") {
        int32_t speaker;
        if (n != 2 || !ParseInt(words[1], &speaker)) return *why = "message takes a speaker and a text", false;
        op.kind = kMessage;
        op.a = uint32_t(speaker);
        op.b = AddText(p, words[2]);
    } else if (verb == "choice") {
        // n counts the variable, the text and the choices, so two choices make n 4.
        if (n < 4 || n > 2 + kMaxChoices) return *why = "choice takes a variable, a text and 2 to 4 choices", false;
        op.kind = kChoice;
        op.a = VariableKey(words[1]);
        op.b = AddText(p, words[2]);
        // Taken before the choices are added: c is the index of the first one and d is how many
        // follow.
        op.c = uint32_t(p->args.size());
        op.d = uint32_t(n - 2);
        for (size_t i = 3; i < words.size(); ++i) p->args.push_back({0, kArgText, AddText(p, words[i])});
    } else if (verb == "select") {
        if (!need(3, "select takes a variable, a text and a prefix")) return false;
        op.kind = kSelect;
        op.a = VariableKey(words[1]);
        op.b = AddText(p, words[2]);
        op.c = AddText(p, words[3]);
    } else if (verb == "sequence" || verb == "command") {
        return *why = verb + " belongs to a compiler source, outside a sequence", false;
    } else {
        if (!IsNameWord(verb) && !IsKeyWord(verb)) return *why = "\"" + verb + "\" is no statement", false;
        if (n > size_t(SequenceCommand::kMaxArgs)) return *why = "more than 24 arguments", false;
        const CommandDecl* decl = nullptr;
        // Without declarations, as when the engine parses text itself, an unlisted command passes
        // and its arguments keep the type their spelling gives them.
        if (decls) {
            auto it = decls->find(verb);
            // Looked up by spelling, not by key, so a command declared by name is unknown here
            // when it is written as its 0x key.
            if (it == decls->end()) return *why = "unknown command \"" + verb + "\"", false;
            decl = &it->second;
            if (decl->argTypes.size() != n)
                return *why = verb + " takes " + std::to_string(decl->argTypes.size()) + " arguments, not " +
                              std::to_string(n),
                       false;
        }
        op.kind = kCommand;
        op.a = LabelKey(verb);
        op.b = uint32_t(p->args.size());
        op.c = uint32_t(n);
        for (size_t i = 0; i < n; ++i) {
            SequenceArgument arg;
            if (!ParseArgument(words[i + 1], p, &arg)) return *why = "\"" + words[i + 1] + "\" is not a number", false;
            if (decl) {
                const int want = decl->argTypes[i];
                // A key word where a name is wanted is that name's key.
                if (want == kSequenceName && arg.type == kSequenceInt && IsKeyWord(words[i + 1])) {
                    arg.type = kSequenceName;
                    arg.value = LabelKey(words[i + 1]);
                }
                // An integer where a float is wanted is taken as that float.
                if (want == kSequenceFloat && arg.type == kSequenceInt) {
                    arg.type = kSequenceFloat;
                    // Converts the number, not its bits: 3 becomes 3.0.
                    arg.value = BitsFromFloat(float(int32_t(arg.value)));
                }
                // A negative wanted type stands for "any" and skips the check.
                if (want >= 0 && uint32_t(want) != arg.type)
                    return *why = "argument " + std::to_string(i + 1) + " of " + verb + " must be " + TypeName(want),
                           false;
                arg.name = decl->argNames[i];
            }
            p->args.push_back(arg);
        }
    }
    p->ops.push_back(op);
    return true;
}

void PutU32(std::vector<uint8_t>* out, uint32_t v) {
    uint8_t b[4];
    WriteU32LE(b, v);
    out->insert(out->end(), b, b + 4);
}

// A text offset that starts a zero-terminated text inside the texts.
bool TextOk(const std::string& text, uint32_t offset) {
    return offset < text.size() && text.find('\0', offset) != std::string::npos;
}
}  // namespace

// Gives the number itself for 0x and eight hex digits, otherwise the hash of the word. 0x0000001F
// gives 1 * 16 + 15 = 31, while 0x1F is too short and is hashed like a name.
uint32_t LabelKey(const std::string& name) {
    if (name.size() != 10 || name[0] != '0' || name[1] != 'x') return HashName(name.c_str());
    uint32_t key = 0;
    for (size_t i = 2; i < 10; ++i) {
        const char c = name[i];
        const int d = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                             : -1;
        if (d < 0) return HashName(name.c_str());
        key = key << 4 | uint32_t(d);
    }
    return key;
}

bool Parse(const char* text, size_t size, int firstLine, const Declarations* decls, Program* out, Error* error) {
    // Built locally and moved out at the end, so a damaged line leaves out untouched and drops
    // whatever its statement had already added. Empty text gives an empty program and true.
    Program p;
    std::vector<Fixup> fixups;
    std::vector<std::string> words;
    size_t at = 0;
    int line = firstLine - 1;
    while (at < size) {
        ++line;
        const char* nl = static_cast<const char*>(std::memchr(text + at, '\n', size - at));
        const size_t end = nl ? size_t(nl - text) : size;
        std::string why;
        if (!SplitLine(text + at, text + end, &words, &why) ||
            (!words.empty() && !ParseStatement(words, line, decls, &p, &fixups, &why))) {
            *error = Error{line, why};
            return false;
        }
        at = end + 1;
    }
    // Jumps are resolved once the whole text has been read, which is what allows a goto to a label
    // further down. UINT32_MAX marks a label that was not found.
    for (const Fixup& f : fixups) {
        uint32_t target = UINT32_MAX;
        for (const auto& l : p.labels)
            if (l.first == f.label) target = l.second;
        if (target == UINT32_MAX) {
            *error = Error{f.line, "no label \"" + f.word + "\" in this script"};
            return false;
        }
        (f.inD ? p.ops[f.op].d : p.ops[f.op].a) = target;
    }
    *out = std::move(p);
    return true;
}

std::vector<uint8_t> Write(const Program& p) {
    // This sum must match what is put out below: eight header words, two words a label, five a
    // statement, three an argument, then the texts. One label, two statements, one argument and 5
    // bytes of text make 32 + 8 + 40 + 12 + 5 = 97 bytes.
    const uint32_t total = kHeaderSize + uint32_t(p.labels.size()) * kLabelSize + uint32_t(p.ops.size()) * kOpSize +
                           uint32_t(p.args.size()) * kArgSize + uint32_t(p.text.size());
    std::vector<uint8_t> out;
    out.reserve(total);
    for (uint32_t v : {kMagic, kVersion, total, uint32_t(p.labels.size()), uint32_t(p.ops.size()),
                       uint32_t(p.args.size()), uint32_t(p.text.size()), 0u})
        PutU32(&out, v);
    for (const auto& l : p.labels) PutU32(&out, l.first), PutU32(&out, l.second);
    for (const auto& o : p.ops)
        for (uint32_t v : {o.kind, o.a, o.b, o.c, o.d}) PutU32(&out, v);
    for (const auto& a : p.args)
        for (uint32_t v : {a.name, a.type, a.value}) PutU32(&out, v);
    out.insert(out.end(), p.text.begin(), p.text.end());
    return out;
}

// Tells compiled data from text by its first four bytes and says nothing about the rest, which is
// for Read to check.
bool IsCompiled(const void* data, uint32_t size) {
    return data && size >= 4 && ReadU32LE(static_cast<const uint8_t*>(data)) == kMagic;
}

bool Read(const void* data, uint32_t size, Program* out, std::string* why) {
    const uint8_t* b = static_cast<const uint8_t*>(data);
    if (!data || size < kHeaderSize) return *why = "shorter than its header", false;
    if (ReadU32LE(b) != kMagic || ReadU32LE(b + 4) != kVersion) return *why = "not version 1 compiled data", false;
    const uint32_t total = ReadU32LE(b + 8), labels = ReadU32LE(b + 12), ops = ReadU32LE(b + 16),
                   args = ReadU32LE(b + 20), texts = ReadU32LE(b + 24);
    // Data longer than the script is accepted; the tables have to fill the size in the header, not
    // the size passed in.
    if (total > size) return *why = "its size is past the data", false;
    if (labels > kMaxCount || ops > kMaxCount || args > kMaxCount)
        return *why = "more labels, statements or arguments than a script holds", false;
    // The counts are limited to 1048576 each and the sum is made in 64 bits, so it cannot wrap
    // round to a matching size.
    const uint64_t need = uint64_t(kHeaderSize) + uint64_t(labels) * kLabelSize + uint64_t(ops) * kOpSize +
                          uint64_t(args) * kArgSize + texts;
    if (need != total) return *why = "its tables do not fill its size", false;
    Program p;
    const uint8_t* at = b + kHeaderSize;
    for (uint32_t i = 0; i < labels; ++i, at += kLabelSize) {
        const uint32_t target = ReadU32LE(at + 4);
        // A target equal to the statement count is allowed: it is a label at the very end.
        if (target > ops) return *why = "a label past the statements", false;
        p.labels.push_back({ReadU32LE(at), target});
    }
    for (uint32_t i = 0; i < ops; ++i, at += kOpSize)
        p.ops.push_back({ReadU32LE(at), ReadU32LE(at + 4), ReadU32LE(at + 8), ReadU32LE(at + 12), ReadU32LE(at + 16)});
    for (uint32_t i = 0; i < args; ++i, at += kArgSize)
        p.args.push_back({ReadU32LE(at), ReadU32LE(at + 4), ReadU32LE(at + 8)});
    p.text.assign(reinterpret_cast<const char*>(at), texts);
    for (uint32_t i = 0; i < ops; ++i) {
        const SequenceEngine::Op& o = p.ops[i];
        bool ok = true;
        switch (o.kind) {
            case kWait:
                // The engine casts this count to int, where a larger one would not fit.
                ok = o.a <= uint32_t(INT32_MAX);
                break;
            case kEnd:
            case kSet:
            case kAdd:
                break;
            case kGoto:
                ok = o.a <= ops;
                break;
            case kIf:
                ok = o.b < kCompareCount && o.d <= ops;
                break;
            case kMessage:
                ok = TextOk(p.text, o.b);
                break;
            case kChoice:
                // The room left is found by subtraction because c + d could wrap: with c
                // 4294967295 and d 2 the sum would be 1 and seem to fit.
                ok = TextOk(p.text, o.b) && o.d >= 2 && o.d <= kMaxChoices && o.c <= args && o.d <= args - o.c;
                for (uint32_t k = 0; ok && k < o.d; ++k)
                    ok = p.args[o.c + k].type == kArgText && TextOk(p.text, p.args[o.c + k].value);
                break;
            case kSelect:
                ok = TextOk(p.text, o.b) && TextOk(p.text, o.c);
                break;
            case kCommand:
                // The engine copies the arguments into an array of kMaxArgs entries, so a larger
                // count must not get through.
                ok = o.c <= uint32_t(SequenceCommand::kMaxArgs) && o.b <= args && o.c <= args - o.b;
                for (uint32_t k = 0; ok && k < o.c; ++k) {
                    const SequenceArgument& a = p.args[o.b + k];
                    ok = a.type <= kSequenceName || (a.type == kSequenceString && TextOk(p.text, a.value));
                }
                break;
            default:
                // The engine runs a kind it does not know as a command, so unknown kinds have to
                // be refused here.
                ok = false;
        }
        if (!ok) return *why = "statement " + std::to_string(i) + " is damaged", false;
    }
    *out = std::move(p);
    return true;
}

void DeclareModuleCommands(Declarations* decls) {
    struct Decl {
        const char* name;
        const char* args;
    };
#define HS_SEQ_DECL(module, name, args, fn) Decl{name, args},
    static const Decl kDecls[] = {HS_SEQ_MODULE_COMMANDS(HS_SEQ_DECL)};
#undef HS_SEQ_DECL
    for (const Decl& c : kDecls) {
        CommandDecl d;
        const char* p = c.args;
        // Cuts off one NAME:TYPE item after another. For "color:any seconds:any" the first round
        // gives the name color and the type any, stored as -1, and p moves past the space. Each
        // item needs its colon, since both lengths are worked out from it.
        while (*p) {
            const char* colon = std::strchr(p, ':');
            const char* end = std::strchr(p, ' ');
            if (!end) end = p + std::strlen(p);
            const std::string argName(p, size_t(colon - p)), type(colon + 1, size_t(end - colon - 1));
            d.argNames.push_back(HashName(argName.c_str()));
            d.argTypes.push_back(type == "int" ? int(kSequenceInt) : type == "name" ? int(kSequenceName) : -1);
            p = *end ? end + 1 : end;
        }
        (*decls)[c.name] = d;
    }
}

// The three argument names are the ones FadeCommand looks for, and it takes its times as floats
// only. A source may still say "fade 1 2 0.5", as ParseStatement turns the 2 into 2.0 before it is
// stored.
void DeclareEngineCommands(Declarations* decls) {
    (*decls)["fade"] = CommandDecl{{HashName("fade"), HashName("fade_time"), HashName("fade_delay")},
                                   {kSequenceInt, kSequenceFloat, kSequenceFloat}};
    DeclareModuleCommands(decls);
}

bool Compile(const std::string& source, Declarations* decls, std::vector<Entry>* out, std::vector<Error>* errors) {
    // The result is true when this call adds no error to those already in the list. Work goes on
    // after an error to find more, though a sequence reports just its first, and sequences that
    // parse are added to out even when others fail.
    const size_t before = errors->size();
    std::vector<std::string> words;
    size_t at = 0;
    int line = 0;
    // The open sequence: its name, first line and where its body starts.
    std::string name;
    int bodyLine = 0;
    size_t bodyAt = 0;
    // The keys so far, for the "given twice" check in one step each.
    std::unordered_set<uint32_t> keys;
    // Entries already in out count as well, so a key used by two sources compiled into one list is
    // reported.
    for (const Entry& x : *out) keys.insert(x.key);
    auto close = [&](size_t end) {
        if (name.empty()) return;
        Program p;
        Error e;
        if (!Parse(source.data() + bodyAt, end - bodyAt, bodyLine, decls, &p, &e)) {
            errors->push_back(e);
        } else {
            const uint32_t key = LabelKey(name);
            if (!keys.insert(key).second)
                errors->push_back(Error{bodyLine - 1, "sequence \"" + name + "\" is given twice"});
            out->push_back(Entry{name, key, Write(p)});
        }
        name.clear();
    };
    while (at <= source.size()) {
        ++line;
        size_t end = source.find('\n', at);
        if (end == std::string::npos) end = source.size();
        std::string why;
        if (!SplitLine(source.data() + at, source.data() + end, &words, &why)) {
            if (name.empty()) errors->push_back(Error{line, why});  // a sequence's own parse reports it
        } else if (!words.empty() && words[0] == "sequence") {
            close(at);
            // After a bad name no sequence is open, so the statements below it are reported as
            // outside a sequence. The body start is held to the source size, so that a sequence
            // line at the very end gives an empty body.
            if (words.size() != 2 || !(IsNameWord(words[1]) || IsKeyWord(words[1])))
                errors->push_back(Error{line, "sequence takes one name"});
            else
                name = words[1], bodyLine = line + 1, bodyAt = end + 1 > source.size() ? source.size() : end + 1;
        } else if (!words.empty() && words[0] == "command") {
            // Parses the open sequence first, so the new declaration counts for the sequences
            // after it and not for the one before.
            close(at);
            CommandDecl d;
            bool ok = words.size() >= 2 && (IsNameWord(words[1]) || IsKeyWord(words[1])) &&
                      words.size() - 2 <= SequenceCommand::kMaxArgs;
            for (size_t i = 2; ok && i < words.size(); ++i) {
                const size_t colon = words[i].find(':');
                // Takes NAME:TYPE, or TYPE alone, which leaves the name key 0. The code -1 stands
                // for any, while -2 marks an unknown type and refuses the whole declaration.
                const std::string type = colon == std::string::npos ? words[i] : words[i].substr(colon + 1);
                d.argNames.push_back(colon == std::string::npos ? 0 : LabelKey(words[i].substr(0, colon)));
                d.argTypes.push_back(type == "int"      ? int(kSequenceInt)
                                     : type == "float"  ? int(kSequenceFloat)
                                     : type == "name"   ? int(kSequenceName)
                                     : type == "string" ? int(kSequenceString)
                                     : type == "any"    ? -1
                                                        : -2);
                ok = d.argTypes.back() != -2;
            }
            if (!ok)
                errors->push_back(
                    Error{line, "command takes a name and up to 8 types (int, float, name, string, any)"});
            else
                (*decls)[words[1]] = d;
        } else if (!words.empty() && name.empty()) {
            errors->push_back(Error{line, "\"" + words[0] + "\" outside a sequence"});
        }
        if (end >= source.size()) break;
        at = end + 1;
    }
    // The last sequence has no line after it that would close it.
    close(source.size());
    return errors->size() == before;
}
}  // namespace SequenceScript
