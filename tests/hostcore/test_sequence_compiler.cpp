// The sequence compiler: script errors are build errors naming their line;
// the seqc tool writes a pack of compiled entries the engine runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/SequenceEngine.h"
#include "hostcore/SequenceScript.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/StandIn.h"
#include "test_paths.h"
#include "tests/support/ParamName.h"

namespace {
// Feeds sources to the sequence compiler and checks what comes back, first through its functions
// and then through the seqc program run as a child process. The error table pairs each faulty
// source with the line and the words its single error must give. The tests of good sources read
// the compiled entries back, and one damages an entry to see the reader and the engine both refuse
// it. The tool's tests write sources into the temporary directory, check exit code and error text,
// and run an entry from the finished pack in an engine.
struct CompileCase {
    const char* name;
    std::string source;
    // Counted from 1 over the whole source, comments and blank lines included.
    int line;
    // Only a part of the message, so its wording may change around these words.
    const char* says;
};

class CompilerErrorTest : public ::testing::TestWithParam<CompileCase> {};

TEST_P(CompilerErrorTest, NamesTheLine) {
    const CompileCase& c = GetParam();
    SequenceScript::Declarations decls;
    SequenceScript::DeclareEngineCommands(&decls);
    std::vector<SequenceScript::Entry> entries;
    std::vector<SequenceScript::Error> errors;
    EXPECT_FALSE(SequenceScript::Compile(c.source, &decls, &entries, &errors));
    // One fault must give one error, with no others following from it; the assert also keeps
    // errors[0] below within bounds.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, c.line) << errors[0].what;
    EXPECT_NE(errors[0].what.find(c.says), std::string::npos) << errors[0].what;
}

const std::string kDecl = "command nightclubevent name\n# the club's event command\n";
// A missing label is reported at the statement that jumps, and a name given twice at its second
// use. Labels belong to their own sequence, so "goto x" in b does not find the x of a.
const CompileCase kErrors[] = {
    {"a jump to a missing label", kDecl + "sequence a\nwait 1\ngoto nowhere\n", 5, "no label \"nowhere\""},
    {"a branch to a missing label", kDecl + "sequence a\nlabel here\nif v == 1 there\n", 5, "no label \"there\""},
    {"a label of another sequence", "sequence a\nlabel x\nsequence b\ngoto x\n", 4, "no label"},
    {"an unknown command", kDecl + "sequence a\n\nnightclubevnt PRESENT\n", 5, "unknown command"},
    {"too few arguments", kDecl + "sequence a\nnightclubevent\n", 4, "takes 1 arguments, not 0"},
    {"a number where a name is wanted", kDecl + "sequence a\nnightclubevent 3\n", 4, "must be a name"},
    {"a name where a float is wanted", "sequence a\nfade 0 quick 0.0\n", 2, "must be a float"},
    {"a label given twice", "sequence a\nlabel x\nwait 1\nlabel x\n", 4, "given twice"},
    {"a sequence given twice", "sequence a\nend\nsequence a\nend\n", 3, "given twice"},
    {"a statement outside a sequence", "wait 1\nsequence a\n", 1, "outside a sequence"},
    {"an unknown argument type", "command c int text\n", 1, "types"},
    {"a comparison that is none", "sequence a\nlabel x\nif v =< 1 x\n", 3, "comparison"},
    {"a choice of one", "sequence a\nchoice v TEXT ONLY\n", 2, "2 to 4 choices"},
    {"a message without a speaker", "sequence a\nmessage CA0_0001\n", 2, "speaker"},
    {"a sequence without a name", "sequence\n", 1, "one name"},
    {"a string where an integer is wanted", kDecl + "command 0x00000010 int\nsequence a\n0x00000010 \"7\"\n", 5,
     "must be an integer"},
    {"a key with a ninth digit", "sequence a\n0x000000100\n", 2, "no statement"},
};
INSTANTIATE_TEST_SUITE_P(Sources, CompilerErrorTest, ::testing::ValuesIn(kErrors),
                         test_names::By<CompileCase>([](const CompileCase& c) { return c.name; }));

TEST(SequenceCompiler, DeclarationsHoldForLaterSourcesAndEachSequenceIsOneEntry) {
    SequenceScript::Declarations decls;
    std::vector<SequenceScript::Entry> entries;
    std::vector<SequenceScript::Error> errors;
    // This source holds declarations only and adds no entry; both entries counted below come from
    // the second call, which knows nightclubevent only through the shared decls.
    ASSERT_TRUE(SequenceScript::Compile(kDecl, &decls, &entries, &errors));
    ASSERT_TRUE(SequenceScript::Compile("sequence greeting1\nnightclubevent PRESENT\nsequence order1R\nlabel UP\nend\n",
                                        &decls, &entries, &errors));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].key, HashName("greeting1"));
    EXPECT_EQ(entries[1].key, HashName("order1R"));
    EXPECT_TRUE(SequenceScript::IsCompiled(entries[1].data.data(), uint32_t(entries[1].data.size())));
}

TEST(SequenceCompiler, KeysWrittenAsThemselvesNameSequencesCommandsAndArguments) {
    SequenceScript::Declarations decls;
    std::vector<SequenceScript::Entry> entries;
    std::vector<SequenceScript::Error> errors;
    ASSERT_TRUE(SequenceScript::Compile("command 0xEDE478FD 0xEDE478FD:int\ncommand bgm string\ncommand mode name\n"
                                        "sequence 0x00C0FFEE\n0xEDE478FD 2\nbgm \"amb_x\"\nmode 0x75F25636\n",
                                        &decls, &entries, &errors))
        << errors[0].what;
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].key, 0x00C0FFEEu);
    SequenceScript::Program p;
    std::string why;
    ASSERT_TRUE(SequenceScript::Read(entries[0].data.data(), uint32_t(entries[0].data.size()), &p, &why)) << why;
    // One operation for each of the three statements. Their arguments lie in one common list in
    // the same order, so args[0] belongs to the first command, args[1] to bgm and args[2] to mode.
    ASSERT_EQ(p.ops.size(), 3u);
    EXPECT_EQ(p.ops[0].a, 0xEDE478FDu);
    // A key where a name is declared is that name's key.
    EXPECT_EQ(p.args[2].type, uint32_t(kSequenceName));
    EXPECT_EQ(p.args[2].value, 0x75F25636u);
    EXPECT_EQ(p.args[0].name, 0xEDE478FDu);
    EXPECT_EQ(p.args[1].type, uint32_t(kSequenceString));
    // A string argument's value is an offset into the program's texts, not a key.
    EXPECT_STREQ(p.text.c_str() + p.args[1].value, "amb_x");
    // A string whose offset leaves the texts is damaged data.
    std::vector<uint8_t> bad = entries[0].data;
    // Skips the header, the three statements and the first argument, then the name and type words
    // of the second. The sum holds only while the sequence has no label, because labels are stored
    // between the header and the statements.
    const size_t arg1Value = SequenceScript::kHeaderSize + 3 * SequenceScript::kOpSize + SequenceScript::kArgSize + 8;
    // Puts at least 255 into the offset, far past the end of the few bytes of text.
    bad[arg1Value] = 0xFF;
    EXPECT_FALSE(SequenceScript::Read(bad.data(), uint32_t(bad.size()), &p, &why));
    EXPECT_FALSE(SequenceEngine::CheckScript(bad.data(), uint32_t(bad.size())));
    EXPECT_TRUE(SequenceEngine::CheckScript(entries[0].data.data(), uint32_t(entries[0].data.size())));
}

// Names of this process's own: other test programs may run at the same time.
std::string Temp(const char* name) {
    return std::string(::testing::TempDir()) + "seqc_" + std::to_string(getpid()) + "_" + name;
}

int RunSeqc(const std::string& args, std::string* out) {
    const std::string log = Temp("seqc.log");
    // Only the error stream goes into the log. The shell's status is unpacked below into the
    // tool's own exit code, or -1 when it did not exit normally.
    const int rc = std::system((std::string(HS_SEQC) + " " + args + " 2>" + log).c_str());
    std::ifstream in(log);
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(SeqcTool, AScriptErrorFailsWithFileAndLine) {
    const std::string src = Temp("bad.seq");
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // tool reads it.
    std::ofstream(src) << "sequence a\nwait 1\ngoto missing\n";
    std::string out;
    EXPECT_EQ(RunSeqc(src + " -o " + Temp("bad.pack"), &out), 1);
    EXPECT_NE(out.find(src + ":3: no label \"missing\""), std::string::npos) << out;
    // With --check no output is named, yet a script error still gives 1; exit code 2 is kept for a
    // call that asks for neither.
    EXPECT_EQ(RunSeqc("--check " + src, &out), 1);
    EXPECT_EQ(RunSeqc(src, &out), 2) << "neither an output nor --check";
}

TEST(SeqcTool, WritesAPackWhoseEntriesTheEngineRunsAtTheirLabels) {
    StandIn::Reset();
    Console::Clear();
    const std::string decl = Temp("decl.seq"), src = Temp("good.seq"), pack = Temp("good.pack");
    std::ofstream(decl) << "command note int\n";
    std::ofstream(src) << "sequence order1R\nnote 1\nend\nlabel UP\nnote 2\n";
    std::string out;
    // The declarations come first on the command line because good.seq uses "note" without
    // declaring it.
    ASSERT_EQ(RunSeqc(decl + " " + src + " -o " + pack, &out), 0) << out;
    std::ifstream in(pack, std::ios::binary);
    // The extra parentheses keep this from being read as the declaration of a function.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PackReader reader(bytes.data(), uint32_t(bytes.size()));
    const uint32_t key = HashName("order1R");
    ASSERT_NE(reader.EntryData(key), nullptr);
    SequenceEngine engine;
    ASSERT_TRUE(engine.Start(key, reader.EntryData(key), reader.EntrySize(key), HashName("UP")));
    engine.Update();
    SequenceCommand c;
    ASSERT_TRUE(engine.TakeCommand(&c));
    EXPECT_EQ(c.name, HashName("note"));
    // Starting at UP passes over "note 1" and the "end" after it, so the first command out carries
    // 2.
    EXPECT_EQ(c.args[0], 2);
    EXPECT_TRUE(Console::Errors().empty());
}
}  // namespace
