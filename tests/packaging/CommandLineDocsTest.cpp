// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/BuiltPaths.h"
#include "tests/support/FileText.h"
#include "tests/support/SpawnedProcess.h"
#include "tests/support/TemporaryDirectory.h"

// The manual pages and the bash completion are written by hand from what the programs'
// --help lists. These tests read --help and fail as soon as an option or a command is added
// without its entry in the page and the completion.
namespace {

using Words = std::set<std::string>;

// Runs the built programs with --help, reduces each listing to sets of option and command words,
// and looks for those words in the manual pages and in what the bash completions offer. The
// completions are run in a real bash, not parsed. Because both sides are sets, order and repeats
// do not matter. The comparison with --help goes one way, so an extra entry in a page or
// completion passes; the last test instead compares exact sets for chosen command lines.
struct Program {
    std::string name;
    std::string path;
};

const Program kQuorvel{"Quorvel", built::kQuorvelPath};
const Program kCtl{"zr715ctl", built::kZr715ctlPath};
const Program kSim{"zr715-sim", built::kZr715SimPath};
const Program kBridge{"zr715-bridge", built::kZr715BridgePath};

struct HelpListing {
    Words options;   // every option word: "-h", "--help", "--port"
    Words commands;  // the subcommands, in a CLI11 "Subcommands:" block
};

// An "Options:" block lists one option a line, its words before the description's column;
// a "Subcommands:" block one command a line.
HelpListing ReadHelp(const std::string& help) {
    // Accepts "-h" and "--port" but not a placeholder such as "TEXT", which shares the column with
    // the option words.
    static const std::regex kOptionWord(R"(^--?[A-Za-z][\w-]*$)");
    // Exactly two spaces of indent, then the entry up to the first run of two or more spaces: "
    // -h,--help   Print help" gives "-h,--help". Deeper indented lines, such as wrapped
    // descriptions, do not match.
    static const std::regex kEntry(R"(^  (\S.*?)(\s{2,}.*)?$)");
    HelpListing listing;
    std::string section;
    std::istringstream lines(help);
    std::string line;
    while (std::getline(lines, line)) {
        std::smatch entry;
        if (!line.empty() && line[0] != ' ') {
            // A line starting in the first column opens a new section; entries under headings
            // other than the two compared below are ignored.
            section = line;
        } else if (std::regex_match(line, entry, kEntry) && section == "Options:") {
            std::string column = entry[1].str();
            for (char& c : column) {
                // Turns "-h,--help" into two words for the stream to split.
                c = c == ',' ? ' ' : c;
            }
            std::istringstream words(column);
            for (std::string word; words >> word;) {
                if (std::regex_match(word, kOptionWord)) {
                    listing.options.insert(word);
                }
            }
        } else if (std::regex_match(line, entry, kEntry) && section == "Subcommands:") {
            // Without a space find() gives npos, and substr() then takes the whole entry.
            listing.commands.insert(entry[1].str().substr(0, entry[1].str().find(' ')));
        }
    }
    return listing;
}

HelpListing HelpOf(const Program& program, const std::vector<std::string>& before = {}) {
    std::vector<std::string> arguments{program.path};
    arguments.insert(arguments.end(), before.begin(), before.end());
    arguments.push_back("--help");
    const ProcessOutcome outcome = RunProcess(arguments);
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    return ReadHelp(outcome.out);
}

// The words a manual page gives an entry to: those on the tag line of each .TP, with the
// font changes, quotes and escaped minus signs taken out.
Words ManualPageEntries(const std::string& page) {
    Words words;
    std::istringstream lines(page);
    std::string line;
    bool tagNext = false;
    while (std::getline(lines, line)) {
        if (tagNext) {
            // The order of the four steps matters: the macro is only recognised at the start of
            // the line, and the quotes go last. For example, .BR \-h ", " \-\-help loses its
            // macro, becomes -h ", " --help, and finally splits into "-h" and "--help".
            line = std::regex_replace(line, std::regex(R"(^\.(B|BI|BR|I|IR|RB|RI)\s)"), "");
            line = std::regex_replace(line, std::regex(R"(\\f[BIRP])"), "");
            line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
            line = std::regex_replace(line, std::regex(R"([",\[\]|])"), " ");
            std::istringstream tag(line);
            for (std::string word; tag >> word;) {
                // Placeholders on the tag line are collected too; AllIn only looks for the wanted
                // words, so they do no harm.
                words.insert(word);
            }
        }
        // Only a line that is exactly .TP announces a tag; one with an indent argument would not
        // count.
        tagNext = line == ".TP";
    }
    return words;
}

::testing::AssertionResult AllIn(const Words& wanted, const Words& have, const char* where) {
    // Gathers all the missing words, so one run names every entry still to be written.
    std::string missing;
    for (const std::string& word : wanted) {
        if (!have.contains(word)) {
            missing += " " + word;
        }
    }
    if (missing.empty()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "not in " << where << ":" << missing;
}

TEST(ManualPageTest, GivesEveryOptionAndCommandOfHelpAnEntry) {
    for (const Program& program : {kQuorvel, kCtl, kSim, kBridge}) {
        SCOPED_TRACE(program.name);
        const Words entries = ManualPageEntries(
            FileText(std::string(built::kManPageDir) + "/" + program.name + ".1"));
        const HelpListing help = HelpOf(program);
        // An empty listing would pass AllIn without checking anything, so a known option must be
        // present first.
        ASSERT_TRUE(help.options.contains("--version")) << "--help was read";
        EXPECT_TRUE(AllIn(help.options, entries, "the manual page"));
        EXPECT_TRUE(AllIn(help.commands, entries, "the manual page"));
        for (const std::string& command : help.commands) {
            SCOPED_TRACE(command);
            // A subcommand's options need their entries in the program's one page.
            EXPECT_TRUE(AllIn(HelpOf(program, {command}).options, entries, "the manual page"));
        }
    }
}

// What the program's completion offers for the last of `words` (the command line so far).
Words Completions(const Program& program, const std::vector<std::string>& words) {
    // After the shift, the arguments are the program name and the words, as bash itself would fill
    // COMP_WORDS. For set 3 o there are four, so COMP_CWORD is 3, the "o". The function's name is
    // taken from what complete -p prints after -F. It runs in the same shell, since COMPREPLY
    // would be lost in a subshell.
    const std::string script = R"(
source "$1"; shift
function=$(complete -p "$1" | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
COMP_WORDS=("$@")
COMP_CWORD=$(($# - 1))
"$function" && printf '%s\n' "${COMPREPLY[@]}")";
    // The "bash" after the script fills $0, so the completion file becomes $1.
    std::vector<std::string> arguments{
        "/bin/bash", "-c", script, "bash", std::string(built::kCompletionDir) + "/" + program.name,
        program.name};
    arguments.insert(arguments.end(), words.begin(), words.end());
    const ProcessOutcome outcome = RunProcess(arguments);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    Words offered;
    std::istringstream lines(outcome.out);
    for (std::string line; std::getline(lines, line);) {
        // With an empty COMPREPLY printf still prints one blank line, which must not count as an
        // offer.
        if (!line.empty()) {
            offered.insert(line);
        }
    }
    return offered;
}

Words LongOptions(const Words& options) {
    Words long_options;
    for (const std::string& option : options) {
        if (option.starts_with("--")) {
            long_options.insert(option);
        }
    }
    return long_options;
}

TEST(CompletionTest, OffersEveryLongOptionAndCommandOfHelp) {
    for (const Program& program : {kCtl, kSim, kBridge}) {
        SCOPED_TRACE(program.name);
        const HelpListing help = HelpOf(program);
        ASSERT_TRUE(help.options.contains("--version")) << "--help was read";
        EXPECT_TRUE(
            AllIn(LongOptions(help.options), Completions(program, {"--"}), "the completion of --"));
        // An empty last word stands for a cursor after a space, with nothing typed yet.
        EXPECT_TRUE(AllIn(help.commands, Completions(program, {""}), "the completion"));
        for (const std::string& command : help.commands) {
            SCOPED_TRACE(command);
            const Words offered = Completions(program, {command, "--"});
            EXPECT_TRUE(AllIn(LongOptions(HelpOf(program, {command}).options), offered,
                              "the completion after the command"));
            EXPECT_TRUE(AllIn(LongOptions(help.options), offered,
                              "the completion after the command (options given before it)"));
        }
    }
}

struct CompletionCase {
    std::vector<std::string> words;
    Words offered;
};

TEST(CompletionTest, OffersTheArgumentsOfEachPlace) {
    const Words channels{"1", "2", "3", "4", "5", "6", "7", "8"};
    // Compared for equality, so an extra offer fails too. An option's value must not be taken for
    // the command: in --port 6000 clear 2 the command is clear and its channel is given, so
    // nothing is left to offer.
    const CompletionCase cases[] = {
        {{"--address", "127.0.0.1", "set", ""}, channels},
        {{"--address", "127.0.0.1", "set", "3", ""}, {"on", "off"}},
        {{"set", "3", "o"}, {"on", "off"}},
        {{"set", "3", "on", ""}, {}},
        {{"clear", ""}, channels},
        {{"--port", "6000", "clear", "2", ""}, {}},
        {{"--address", ""}, {}},  // a value is typed, not chosen
        {{"--port", ""}, {}},
        {{"watch", "--interval", ""}, {}},
        {{"--json", "p"}, {"poll"}},
        {{"send", ""}, {}},
    };
    for (const CompletionCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.words));
        EXPECT_EQ(Completions(kCtl, c.words), c.offered);
    }
    EXPECT_EQ(Completions(kSim, {"--port", ""}), Words{});
    EXPECT_EQ(Completions(kSim, {"--re"}), (Words{"--reply-delay-ms", "--reset"}));

    const TemporaryDirectory folder;
    const std::string config = folder.Write("plant.toml", "").string();
    // Cuts the five characters of ".toml", so the completion has to extend "plant" to the full
    // path.
    EXPECT_EQ(Completions(kBridge, {"--config", config.substr(0, config.size() - 5)}),
              Words{config});
    // A folder only: the state file goes into it.
    const std::string state = (folder.Path() / "state").string();
    // The folder now holds plant.toml as well, so offering files here would break the equality
    // below.
    std::filesystem::create_directory(state);
    EXPECT_EQ(Completions(kBridge, {"--state-dir", folder.Path().string() + "/"}), Words{state});
}

}  // namespace
