// Every program of the package: --help prints its usage on standard output and --version its
// name and version, both with status 0 and nothing created; an unknown option prints the usage
// on standard error with status 2. Each runs in an empty folder, which must stay empty.
#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Program {
    const char* name;
    const char* path;
};

const Program kPrograms[] = {ZELVA_PROGRAMS};

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> entries(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.push_back(entry->d_name);
        closedir(dir);
    }
    return names;
}

class EveryProgram : public testing::TestWithParam<Program> {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/zelva-commandline-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        scratch = name;
        work = scratch + "/work";
        ASSERT_EQ(mkdir(work.c_str(), 0755), 0);
    }

    void TearDown() override { std::system(("rm -rf '" + scratch + "'").c_str()); }

    // Runs the program in the empty work folder, with no display (nothing may need one).
    ProgramRun run(const std::string& arguments)
    {
        const std::string out = scratch + "/stdout", err = scratch + "/stderr";
        const std::string command = "cd '" + work + "' && env -u DISPLAY SDL_AUDIODRIVER=dummy timeout 60 '" +
                                    GetParam().path + "' " + arguments + " >'" + out + "' 2>'" + err + "'";
        const int raw = std::system(command.c_str());
        ProgramRun result;
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = readFile(out);
        result.err = readFile(err);
        return result;
    }

    std::string scratch;
    std::string work;
};

TEST_P(EveryProgram, HelpPrintsTheUsageOnStandardOutputAndDoesNothingElse)
{
    const ProgramRun help = run("--help");
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_EQ(help.out.rfind(std::string("usage: ") + GetParam().name, 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(entries(work), std::vector<std::string>{});
}

TEST_P(EveryProgram, VersionPrintsTheNameAndTheVersion)
{
    const ProgramRun version = run("--version");
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_EQ(version.out, std::string(GetParam().name) + " " + ZELVA_VERSION + "\n");
    EXPECT_EQ(version.err, "");
    EXPECT_EQ(entries(work), std::vector<std::string>{});
}

TEST_P(EveryProgram, AnUnknownOptionGivesTheUsageOnStandardErrorAndStatusTwo)
{
    // Also where the program's own arguments would come: nothing is made of them.
    for (const char* arguments : {"--no-such-option", "--no-such-option out"}) {
        const ProgramRun wrong = run(arguments);
        EXPECT_EQ(wrong.status, 2) << arguments << "\n" << wrong.out << wrong.err;
        EXPECT_NE(wrong.err.find(std::string("usage: ") + GetParam().name), std::string::npos) << wrong.err;
        EXPECT_EQ(wrong.out, "") << arguments;
        EXPECT_EQ(entries(work), std::vector<std::string>{}) << arguments;
    }
}

std::string programName(const testing::TestParamInfo<Program>& info)
{
    std::string name = info.param.name;
    for (char& c : name)
        if (c == '-')
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Programs, EveryProgram, testing::ValuesIn(kPrograms), programName);

}  // namespace
