// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/Help.h"
#include "tests/support/HelpPlaces.h"

namespace {

using namespace platform;

// Checks where help is looked for and what happens when a place is missing or cannot be opened.
// HelpPlaces supplies a folder for the executable, and places are written relative to it. The
// table test registers pages, creates files and installs a launcher hook that records each request
// and refuses chosen paths; LaunchHelp then has to try the places in order until one opens.
// Registered pages and the hook outlive a test, so both are cleared in TearDown.
constexpr char kBeside[] = "Tool.HLP";
constexpr char kInstalled[] = "../share/tool/help/index.html";
constexpr char kOther[] = "../doc/tool.html";

struct HelpCase {
    const char* name;
    std::vector<std::string> registered;  // pages, in the order registered
    std::set<std::string> present;        // which of the places hold a file
    std::set<std::string> refused;        // files the desktop cannot open
    std::vector<std::string> tried;       // what the desktop is asked to open, in order
    // What LaunchHelp returns: true as soon as one file opens, false when no file is found or
    // every one is refused.
    bool launched;
};

// A place is tried only if it is a candidate and holds a file. In the row without a viewer,
// kBeside is tried and refused, so kInstalled follows and the result is true. With nothing
// registered, the installed page is ignored although its file exists.
const HelpCase kHelpCases[] = {
    {"only the file beside the executable", {kInstalled}, {kBeside}, {}, {kBeside}, true},
    {"only the installed page", {kInstalled}, {kInstalled}, {}, {kInstalled}, true},
    {"both: the file beside the executable comes first",
     {kInstalled},
     {kBeside, kInstalled},
     {},
     {kBeside},
     true},
    {"no viewer for the file beside the executable: the page instead",
     {kInstalled},
     {kBeside, kInstalled},
     {kBeside},
     {kBeside, kInstalled},
     true},
    {"pages in the order registered, a missing one passed over",
     {kInstalled, kOther},
     {kOther},
     {},
     {kOther},
     true},
    {"nothing anywhere", {kInstalled}, {}, {}, {}, false},
    {"nothing registered and no file beside", {}, {kInstalled}, {}, {}, false},
    {"nothing can be opened",
     {kInstalled},
     {kBeside, kInstalled},
     {kBeside, kInstalled},
     {kBeside, kInstalled},
     false},
};

class HelpTest : public ::testing::Test {
  protected:
    void TearDown() override {
        SetHelpLauncherHook({});
        ClearHelpPagesForTests();
    }
};

TEST_F(HelpTest, OpensTheFirstPlaceThatHoldsAFileTheDesktopCanOpen) {
    for (const HelpCase& c : kHelpCases) {
        SCOPED_TRACE(c.name);
        // All rows run within one test, so TearDown does not come between them and pages from the
        // previous row would still be registered.
        ClearHelpPagesForTests();
        HelpPlaces places("Tool");
        ASSERT_TRUE(places.Ready());
        for (const std::string& page : c.registered) {
            RegisterHelpPage(page);
        }
        // The table names places relative to the executable's folder, but the hook sees full
        // paths, so the refused ones are collected as Write returns them.
        std::set<std::string> refused;
        for (const std::string& place : c.present) {
            const std::string path = places.Write(place);
            if (c.refused.count(place) != 0) {
                refused.insert(path);
            }
        }
        std::vector<std::string> tried;
        SetHelpLauncherHook([&](const std::string& path) {
            tried.push_back(path);
            return refused.count(path) == 0;
        });
        std::vector<std::string> expected;
        // Each place in `tried` must also be in `present`. This loop runs before LaunchHelp, so
        // Write would otherwise create the file and change the case being tested.
        for (const std::string& place : c.tried) {
            expected.push_back(places.Write(place));  // rewriting leaves the file where it was
        }
        EXPECT_EQ(LaunchHelp(), c.launched);
        EXPECT_EQ(tried, expected);
    }
}

TEST_F(HelpTest, LooksBesideTheExecutableFirstThenAtEachPageFromItsFolder) {
    HelpPlaces places("Hall3Panel.EXE");
    RegisterHelpPage(kInstalled);
    RegisterHelpPage(kInstalled);  // a second registration changes nothing
    RegisterHelpPage(kOther);
    const std::string folder = places.ExecutableFolder();
    // Relies on the executable's folder ending in /bin. Pages registered with a leading ../
    // resolve against it, so /tmp/x/bin gives the root /tmp/x and ../doc/tool.html becomes
    // /tmp/x/doc/tool.html. No file is written here: candidates are listed whether or not they
    // exist.
    const std::string root = folder.substr(0, folder.size() - std::string("/bin").size());
    EXPECT_EQ(HelpFileCandidates(), (std::vector<std::string>{folder + "/Hall3Panel.HLP",
                                                              root + "/share/tool/help/index.html",
                                                              root + "/doc/tool.html"}));
}

}  // namespace
