// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <QSet>
#include <QStringList>
#include <vector>

#include "platform/ui/Help.h"
#include "tests/support/HelpPlaces.h"

namespace {

using namespace platform;

// Pages are given relative to the executable's folder, and this name is the executable's own,
// "Tool", with the help extension.
constexpr char kBeside[] = "Tool.HLP";
constexpr char kInstalled[] = "../share/tool/help/index.html";
constexpr char kOther[] = "../doc/tool.html";

struct HelpCase {
    const char* name;
    QStringList registered;  // pages, in the order registered
    QStringList present;     // which of the places hold a file
    QStringList refused;     // files the desktop cannot open
    // A refused file still counts as tried, while a place that holds no file must not appear here
    // at all.
    QStringList tried;       // what the desktop is asked to open, in order
    bool launched;
};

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
    // Launcher hook and registered pages outlive a test, and the hook refers to the test's locals,
    // so both are dropped here, also after a failed assertion.
    void TearDown() override {
        SetHelpLauncherHook({});
        ClearHelpPagesForTests();
    }
};

TEST_F(HelpTest, OpensTheFirstPlaceThatHoldsAFileTheDesktopCanOpen) {
    for (const HelpCase& c : kHelpCases) {
        SCOPED_TRACE(c.name);
        // All cases run inside one test, so TearDown does not come between them and the pages of
        // the case before would still be registered.
        ClearHelpPagesForTests();
        HelpPlaces places(QStringLiteral("Tool"));
        ASSERT_TRUE(places.Ready());
        for (const QString& page : c.registered) {
            RegisterHelpPage(page);
        }
        QSet<QString> refused;
        for (const QString& place : c.present) {
            const QString path = places.Write(place);
            if (c.refused.contains(place)) {
                refused.insert(path);
            }
        }
        QStringList tried;
        // Returning false plays a desktop without a viewer for that file, which must send
        // LaunchHelp on to its next place.
        SetHelpLauncherHook([&](const QString& path) {
            tried.append(path);
            return !refused.contains(path);
        });
        QStringList expected;
        // Each place in `tried` is also in `present`, so this adds no file that LaunchHelp could
        // find; it only turns the short names into full paths.
        for (const QString& place : c.tried) {
            expected.append(places.Write(place));  // rewriting leaves the file where it was
        }
        EXPECT_EQ(LaunchHelp(), c.launched);
        EXPECT_EQ(tried, expected);
    }
}

TEST_F(HelpTest, LooksBesideTheExecutableFirstThenAtEachPageFromItsFolder) {
    // The extension is replaced, not added to: "Hall3Panel.EXE" must lead to "Hall3Panel.HLP".
    HelpPlaces places(QStringLiteral("Hall3Panel.EXE"));
    RegisterHelpPage(kInstalled);
    RegisterHelpPage(kInstalled);  // a second registration changes nothing
    RegisterHelpPage(kOther);
    // Cutting the four characters of "/bin" gives the folder that ".." leads to, so the expected
    // paths hold no ".." any more.
    const QString root = places.ExecutableFolder().chopped(QStringLiteral("/bin").size());
    // The test writes none of these files: the candidates are listed whether or not they exist.
    EXPECT_EQ(HelpFileCandidates(),
              (QStringList{places.ExecutableFolder() + "/Hall3Panel.HLP",
                           root + "/share/tool/help/index.html", root + "/doc/tool.html"}));
}

}  // namespace
