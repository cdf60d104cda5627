// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "QuorvelVersion.h"
#include "tests/support/BuiltPaths.h"
#include "tests/support/FileText.h"
#include "tests/support/SpawnedProcess.h"
#include "tests/support/TemporaryDirectory.h"

namespace {

namespace fs = std::filesystem;

// Standard output of a shell command line run with `path` as its $1.
std::string ShellOutput(const std::string& command, const fs::path& path) {
    return RunProcess({"/bin/sh", "-c", command, "sh", path.string()}).out;
}

// A gzip file Debian accepts: gzip's magic, no time stamp, no stored file name.
::testing::AssertionResult IsReproducibleGzip(const fs::path& path) {
    const std::string bytes = FileText(path);
    if (bytes.size() < 10 || bytes.compare(0, 2, "\x1f\x8b") != 0) {
        return ::testing::AssertionFailure() << path << " is no gzip file";
    }
    constexpr char kStoredName = 0x08;
    if ((bytes[3] & kStoredName) != 0 || bytes.compare(4, 4, std::string(4, '\0')) != 0) {
        return ::testing::AssertionFailure() << path << " holds a file name or a time stamp";
    }
    return ::testing::AssertionSuccess();
}

// systemd-analyze verify on an installed unit, which also opens the man page the unit names from
// the installed man folder.
::testing::AssertionResult SystemdAccepts(const fs::path& unit, const fs::path& manFolder) {
    SpawnOptions verify;
    verify.arguments = {SYSTEMD_ANALYZE_PATH, "verify", unit.string()};
    verify.environment = {"MANPATH=" + manFolder.string()};
    const ProcessOutcome verified = RunProcess(verify);
    if (verified.exitCode != 0 || !verified.err.empty()) {
        return ::testing::AssertionFailure() << "exit " << verified.exitCode << "\n"
                                             << verified.out << verified.err;
    }
    return ::testing::AssertionSuccess();
}

// The most systemd-analyze security may rate the bridge's unit: 2.0 (it was 5.6 before the unit
// dropped capabilities and filtered system calls), given in tenths as its --threshold takes it.
constexpr char kBridgeExposure[] = "20";
// The same for the watch unit: 1.5 (it was 2.3 before it was hardened like the bridge's).
constexpr char kWatchExposure[] = "15";

// systemd-analyze security's verdict on `unit`, offline: whether its exposure is at most
// `threshold` tenths.
::testing::AssertionResult ExposureAtMost(const fs::path& unit, const std::string& threshold) {
    const ProcessOutcome security = RunProcess({SYSTEMD_ANALYZE_PATH, "security", "--offline=true",
                                                "--threshold=" + threshold, unit.string()});
    if (security.exitCode != 0) {
        return ::testing::AssertionFailure() << "exit " << security.exitCode << "\n"
                                             << security.out << security.err;
    }
    return ::testing::AssertionSuccess();
}

// One install into a temporary prefix, shared by the checks of what it holds.
class InstallTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        s_prefix = new TemporaryDirectory;
        const ProcessOutcome install = RunProcess(
            {CMAKE_COMMAND_PATH, "--install", built::kBuildDir, "--prefix", s_prefix->Path()});
        s_installOutput = install.out + install.err;
        s_installed = install.exitCode == 0;
    }
    static void TearDownTestSuite() {
        delete s_prefix;
        s_prefix = nullptr;
    }
    void SetUp() override {
        ASSERT_FALSE(s_prefix->Path().empty());
        ASSERT_TRUE(s_installed) << s_installOutput;
    }

    static fs::path Installed(const std::string& path) { return s_prefix->Path() / path; }
    static ::testing::AssertionResult SystemdAccepts(const fs::path& unit) {
        return ::SystemdAccepts(unit, Installed("share/man"));
    }

  private:
    static inline TemporaryDirectory* s_prefix = nullptr;
    static inline std::string s_installOutput;
    static inline bool s_installed = false;
};

TEST_F(InstallTest, PutsEachProgramWithItsManualPageUnderPrefix) {
    for (const char* program : {"Quorvel", "zr715ctl", "zr715-sim", "zr715-bridge"}) {
        SCOPED_TRACE(program);
        const fs::path path = Installed("bin/") += program;
        ASSERT_TRUE(fs::is_regular_file(path));
        EXPECT_EQ(access(path.c_str(), X_OK), 0);
        // Every program tells its version, the project's, without a display or a module.
        const ProcessOutcome version = RunProcess({path.string(), "--version"});
        EXPECT_EQ(version.exitCode, 0);
        EXPECT_EQ(version.out, std::string(program) + " " + quorvel::kVersion + "\n");

        const fs::path page = Installed("share/man/man1/") += std::string(program) + ".1.gz";
        ASSERT_TRUE(IsReproducibleGzip(page));
        const std::string text = ShellOutput("gzip -dc -- \"$1\"", page);
        EXPECT_NE(text.find(".SH NAME\n"), std::string::npos);
        EXPECT_NE(text.find(std::string("\"Quorvel ") + quorvel::kVersion + "\""),
                  std::string::npos)
            << "the page names the version it documents";
    }
}

TEST_F(InstallTest, PutsBashCompletionWhereBashCompletionLoadsItFrom) {
    for (const char* program : {"zr715ctl", "zr715-sim", "zr715-bridge"}) {
        SCOPED_TRACE(program);
        const std::string script =
            FileText(Installed("share/bash-completion/completions/") += program);
        EXPECT_NE(script.find(std::string(" ") + program + "\n"), std::string::npos)
            << "the script registers a completion for " << program;
    }
}

TEST_F(InstallTest, PutsDesktopEntryMetadataAndIconInEverySize) {
    const std::string entry = FileText(Installed("share/applications/quorvel.desktop"));
    for (const char* line :
         {"[Desktop Entry]\n", "\nType=Application\n", "\nExec=Quorvel\n", "\nIcon=quorvel\n"}) {
        EXPECT_NE(entry.find(line), std::string::npos) << line;
    }
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const std::string side = std::to_string(size);
        const std::string png =
            FileText(Installed("share/icons/hicolor/" + side + "x" + side + "/apps/quorvel.png"));
        ASSERT_GE(png.size(), 24u);
        EXPECT_EQ(png.substr(1, 3), "PNG");
        // The header's width and height, big-endian, as the folder says.
        const auto dimension = [&](std::size_t at) {
            return (static_cast<unsigned char>(png[at + 2]) << 8) |
                   static_cast<unsigned char>(png[at + 3]);
        };
        EXPECT_EQ(dimension(16), size);
        EXPECT_EQ(dimension(20), size);
    }
    const std::string svg = FileText(Installed("share/icons/hicolor/scalable/apps/quorvel.svg"));
    EXPECT_NE(svg.find("<svg "), std::string::npos);

    const std::string metainfo =
        FileText(Installed("share/metainfo/" QUORVEL_APP_ID ".metainfo.xml"));
    EXPECT_NE(metainfo.find("<id>" QUORVEL_APP_ID "</id>"), std::string::npos);
    EXPECT_NE(metainfo.find("<launchable type=\"desktop-id\">quorvel.desktop</launchable>"),
              std::string::npos);
    EXPECT_NE(metainfo.find("<screenshot type=\"default\">"), std::string::npos);
    EXPECT_NE(metainfo.find(std::string("<release version=\"") + quorvel::kVersion + "\""),
              std::string::npos)
        << "the newest release in the metadata is this version, with its notes";
}

TEST_F(InstallTest, PutsTheHelpPageWhereTheInstalledPanelLooksForIt) {
    const fs::path page = (Installed("bin") / QUORVEL_HELP_PAGE_FROM_BINDIR).lexically_normal();
    EXPECT_NE(FileText(page).find("<title>Quorvel help</title>"), std::string::npos) << page;
    EXPECT_EQ(FileText(page.parent_path() / "panel.png").substr(1, 3), "PNG")
        << "the picture the page shows";
}

TEST_F(InstallTest, PutsCopyrightChangelogAndLintianOverridesWhereDebianWantsThem) {
    const std::string copyright = FileText(Installed("share/doc/quorvel/copyright"));
    EXPECT_EQ(
        copyright.rfind(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0),
        0u);
    EXPECT_NE(copyright.find("\nLicense: Expat\n Permission is hereby granted"), std::string::npos);

    const fs::path changelog = Installed("share/doc/quorvel/changelog.Debian.gz");
    ASSERT_TRUE(IsReproducibleGzip(changelog));
    const std::string firstLine = ShellOutput("gzip -dc -- \"$1\" | head -n 1", changelog);
    EXPECT_EQ(firstLine.rfind(std::string("quorvel (") + quorvel::kVersion + "-", 0), 0u)
        << "the newest changelog entry is this version: " << firstLine;

    // Each override says why, on the comment lines above it.
    const std::string overrides = FileText(Installed("share/lintian/overrides/quorvel"));
    std::istringstream lines(overrides);
    std::string line;
    bool reasonAbove = false;
    while (std::getline(lines, line)) {
        if (line.rfind("quorvel: ", 0) == 0) {
            EXPECT_TRUE(reasonAbove) << line;
        }
        reasonAbove = line.rfind("# ", 0) == 0;
    }
}

// The validators run when they are installed; scripts/test installs them.
TEST_F(InstallTest, DesktopEntryAndMetadataPassTheirValidators) {
    const struct {
        const char* tool;
        std::vector<std::string> arguments;
    } checks[] = {
        {"/usr/bin/desktop-file-validate", {Installed("share/applications/quorvel.desktop")}},
        {"/usr/bin/appstreamcli",
         {"validate", "--no-net", Installed("share/metainfo/" QUORVEL_APP_ID ".metainfo.xml")}},
    };
    int ran = 0;
    for (const auto& check : checks) {
        if (access(check.tool, X_OK) != 0) {
            continue;
        }
        SCOPED_TRACE(check.tool);
        std::vector<std::string> command{check.tool};
        command.insert(command.end(), check.arguments.begin(), check.arguments.end());
        const ProcessOutcome outcome = RunProcess(command);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.out << outcome.err;
        // Infos may stay (AppStream does not know the project's domain); nothing worse.
        for (const char* finding : {"E: ", "W: ", "error:", "warning:"}) {
            EXPECT_EQ((outcome.out + outcome.err).find(finding), std::string::npos)
                << outcome.out << outcome.err;
        }
        ++ran;
    }
    if (ran == 0) {
        GTEST_SKIP() << "neither desktop-file-validate nor appstreamcli is installed";
    }
}

TEST_F(InstallTest, WatchUnitNamesTheInstalledProgramAndSystemdAcceptsIt) {
    const fs::path unit = Installed("lib/systemd/system/zr715ctl-watch@.service");
    const std::string text = FileText(unit);
    for (const std::string& line :
         {"\nEnvironmentFile=" + Installed("etc/zr715").string() + "/%i.conf\n",
          "\nLoadCredential=password:" + Installed("etc/zr715").string() + "/%i.password\n",
          "\nExecStart=" + Installed("bin/zr715ctl").string() + " --address ${ZR715_ADDRESS} ",
          std::string(" --password-file %d/password "),
          std::string(" watch --interval ${ZR715_INTERVAL} --output /var/log/zr715/%i.csv\n"),
          std::string("\nRestart=on-failure\n"), std::string("\nLogsDirectory=zr715\n")}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
    // The password travels as a credential only, never through the environment.
    EXPECT_EQ(text.find("ZR715_PASSWORD"), std::string::npos) << text;
    // A template is checked through an instance.
    const fs::path instance = unit.parent_path() / "zr715ctl-watch@module1.service";
    EXPECT_TRUE(SystemdAccepts(instance));
    // Hardened like the bridge's unit, as far as the logger still writes and reopens its file.
    EXPECT_TRUE(ExposureAtMost(instance, kWatchExposure));
}

// The example is a whole, valid file up to the first password it names, which only a machine
// with the service set up has.
TEST_F(InstallTest, BridgeExampleConfigurationAndUnitWorkFromWhereTheyLand) {
    const fs::path program = Installed("bin/zr715-bridge");
    // With the documentation, and beside the program's data for an installation without it.
    for (const char* place :
         {"share/doc/quorvel/examples/zr715-bridge.toml", "share/quorvel/zr715-bridge.toml"}) {
        SCOPED_TRACE(place);
        const fs::path example = Installed(place);
        const ProcessOutcome checked = RunProcess({program.string(), "--config", example.string()});
        EXPECT_EQ(checked.exitCode, 2);
        EXPECT_NE(checked.err.find(example.string() + ":26: module.password_file: cannot read"),
                  std::string::npos)
            << checked.err;
    }

    const fs::path unit = Installed("lib/systemd/system/zr715-bridge.service");
    const std::string unitText = FileText(unit);
    const std::string config = Installed("etc/zr715-bridge/zr715-bridge.toml").string();
    // The reload checks the very file the bridge reads, with the installed program, before the
    // signal, so that a faulty file never reaches the bridge.
    const struct {
        const char* key;
        std::string arguments;
    } kCommands[] = {
        {"ExecStart", " --config " + config},
        {"ExecReload", " --check --config " + config},
    };
    for (const auto& c : kCommands) {
        EXPECT_NE(
            unitText.find(std::string("\n") + c.key + "=" + program.string() + c.arguments + "\n"),
            std::string::npos)
            << c.key << "\n"
            << unitText;
    }
    const std::size_t signal = unitText.find("\nExecReload=/bin/kill -HUP $MAINPID\n");
    EXPECT_NE(signal, std::string::npos) << unitText;
    // A start that the check refused would be restarted for ever: the bridge's own exit 2 is not.
    EXPECT_EQ(unitText.find("\nExecStartPre="), std::string::npos) << unitText;
    EXPECT_NE(unitText.find("\nRestartPreventExitStatus=2\n"), std::string::npos) << unitText;
    EXPECT_LT(unitText.find("\nExecReload=" + program.string()), signal) << unitText;
    EXPECT_TRUE(SystemdAccepts(unit));
    // Hardened as far as the bridge still works (tests/bridge checks its system calls against
    // the unit's filter): systemd's exposure score at most this.
    EXPECT_TRUE(ExposureAtMost(unit, kBridgeExposure));
}

}  // namespace
