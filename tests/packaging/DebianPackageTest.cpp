// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/BuiltPaths.h"
#include "tests/support/FileText.h"
#include "tests/support/SpawnedProcess.h"
#include "tests/support/TemporaryDirectory.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kMaintainerScripts[] = {"postinst", "prerm", "postrm"};

// The package cpack makes of this build tree, with its control files unpacked beside it.
class DebianPackageTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        s_folder = new TemporaryDirectory;
        // cpack installs and strips every program: far slower than a test's usual process.
        SpawnedProcess cpack({CPACK_COMMAND_PATH, "-G", "DEB", "--config",
                              std::string(built::kBuildDir) + "/CPackConfig.cmake", "-B",
                              s_folder->Path().string()});
        const ProcessOutcome packed = cpack.Finish(std::chrono::minutes{5});
        s_problem = packed.out + packed.err;
        if (packed.exitCode != 0) {
            return;
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(s_folder->Path())) {
            if (entry.path().extension() == ".deb") {
                s_package = entry.path();
            }
        }
        const ProcessOutcome unpacked =
            RunProcess({DPKG_DEB_PATH, "--control", s_package.string(), ControlFolder().string()});
        s_problem = unpacked.exitCode == 0 ? "" : unpacked.out + unpacked.err;
    }
    static void TearDownTestSuite() {
        delete s_folder;
        s_folder = nullptr;
    }
    void SetUp() override {
        ASSERT_FALSE(s_package.empty()) << "cpack made no package\n" << s_problem;
        ASSERT_TRUE(s_problem.empty()) << s_problem;
    }

    static fs::path ControlFolder() { return s_folder->Path() / "control"; }
    static fs::path Package() { return s_package; }

  private:
    static inline TemporaryDirectory* s_folder = nullptr;
    static inline fs::path s_package;
    static inline std::string s_problem;
};

// A control field of the package.
std::string Field(const fs::path& package, const char* field) {
    return RunProcess({DPKG_DEB_PATH, "--field", package.string(), field}).out;
}

// The entry of the comma-separated `field` that names `package`; empty when none does.
std::string EntryFor(const std::string& field, const std::string& package) {
    std::istringstream entries(field);
    std::string entry;
    while (std::getline(entries >> std::ws, entry, ',')) {
        entry.erase(entry.find_last_not_of(" \n") + 1);
        if (entry.substr(0, entry.find(' ')) == package) {
            return entry;
        }
    }
    return "";
}

TEST_F(DebianPackageTest, RecommendsBashCompletionAndDependsOnTheServiceTools) {
    const std::string recommends = Field(Package(), "Recommends");
    for (const char* package : {"bash-completion", "xdg-utils"}) {
        EXPECT_EQ(EntryFor(recommends, package), package) << recommends;
    }
    // deb-systemd-invoke; lintian refuses a dependency on an essential package without a version.
    const std::string depends = Field(Package(), "Depends");
    EXPECT_EQ(EntryFor(depends, "init-system-helpers").rfind("init-system-helpers (>= ", 0), 0u)
        << depends;
}

TEST_F(DebianPackageTest, MaintainerScriptsAreExecutableShellScriptsThatStopAtAnError) {
    for (const char* name : kMaintainerScripts) {
        SCOPED_TRACE(name);
        const fs::path script = ControlFolder() / name;
        ASSERT_TRUE(fs::is_regular_file(script));
        EXPECT_EQ(fs::status(script).permissions() & fs::perms::all,
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec);
        const std::string text = FileText(script);
        EXPECT_EQ(text.rfind("#!/bin/sh\n", 0), 0u);
        EXPECT_NE(text.find("\nset -e\n"), std::string::npos);
        const ProcessOutcome parsed = RunProcess({"/bin/sh", "-n", script.string()});
        EXPECT_EQ(parsed.exitCode, 0) << parsed.err;
    }
}

// What the scripts ask of systemd, as dpkg runs them: each service command is a stand-in that
// writes its arguments down. Whether systemd runs is told by /run/systemd/system, which a mount
// namespace of the script's own makes present or absent whatever this machine runs.
struct ScriptCase {
    const char* script;
    const char* action;
    const char* version;  // dpkg's second argument; empty: none
    bool systemdRuns;
    const char* calls[3];  // in order; the rest null
};

// What the stand-ins write down.
constexpr char kRecordState[] = "deb-systemd-helper update-state zr715-bridge.service";
constexpr char kReload[] = "systemctl --system daemon-reload";
constexpr char kRestart[] =
    "deb-systemd-invoke try-restart zr715-bridge.service zr715ctl-watch@*.service";
constexpr char kStop[] = "deb-systemd-invoke stop zr715-bridge.service zr715ctl-watch@*.service";
constexpr char kPurgeState[] = "deb-systemd-helper purge zr715-bridge.service";

constexpr ScriptCase kScriptCases[] = {
    // A first install enables and starts nothing: the administrator enables what they use.
    {"postinst", "configure", "", true, {kRecordState, kReload}},
    {"postinst", "configure", "0.9.0-1", true, {kRecordState, kReload, kRestart}},
    // A failed upgrade to a newer version brings this one's programs back into the services.
    {"postinst", "abort-upgrade", "1.0.0-1", true, {kRecordState, kReload, kRestart}},
    {"postinst", "configure", "0.9.0-1", false, {kRecordState}},
    {"prerm", "remove", "", true, {kStop}},
    // The services keep running through an upgrade; the new postinst restarts them.
    {"prerm", "upgrade", "2.0.0-1", true, {}},
    {"prerm", "remove", "", false, {}},
    {"postrm", "remove", "", true, {kReload}},
    {"postrm", "purge", "", true, {kPurgeState, kReload}},
    {"postrm", "upgrade", "2.0.0-1", true, {}},
    {"postrm", "purge", "", false, {kPurgeState}},
};

TEST_F(DebianPackageTest, MaintainerScriptsReloadRestartAndStopTheServicesAsDpkgCallsThem) {
    for (const ScriptCase& c : kScriptCases) {
        SCOPED_TRACE(std::string(c.script) + " " + c.action + " " + c.version +
                     (c.systemdRuns ? " with systemd" : " without systemd"));
        const TemporaryDirectory tools;
        for (const char* tool : {"systemctl", "deb-systemd-invoke", "deb-systemd-helper"}) {
            const fs::path stand_in = tools.Write(
                tool, "#!/bin/sh\nprintf '%s\\n' \"${0##*/} $*\" >>\"${0%/*}/calls\"\n");
            fs::permissions(stand_in, fs::perms::owner_all);
        }
        SpawnOptions run;
        run.arguments = {UNSHARE_PATH,
                         "--map-root-user",
                         "--mount",
                         "/bin/sh",
                         "-c",
                         "mount -t tmpfs run /run || exit 125\n"
                         "if [ \"$1\" = yes ]; then mkdir -p /run/systemd/system; fi\n"
                         "shift\n"
                         "exec \"$@\"",
                         "sh",
                         c.systemdRuns ? "yes" : "no",
                         (ControlFolder() / c.script).string(),
                         c.action};
        if (*c.version != '\0') {
            run.arguments.push_back(c.version);
        }
        run.environment = {"PATH=" + tools.Path().string() + ":/usr/sbin:/usr/bin:/sbin:/bin"};
        const ProcessOutcome outcome = RunProcess(run);
        ASSERT_EQ(outcome.exitCode, 0) << outcome.out << outcome.err;
        const fs::path calls = tools.Path() / "calls";
        std::string expected;
        for (const char* call : c.calls) {
            if (call != nullptr) {
                expected += std::string(call) + "\n";
            }
        }
        EXPECT_EQ(fs::exists(calls) ? FileText(calls) : "", expected);
    }
}

}  // namespace
