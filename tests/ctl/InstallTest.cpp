#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/SpawnedProcess.h"

namespace {

namespace fs = std::filesystem;

// A fresh directory under the system's temporary folder, removed with everything in it.
class TemporaryDirectory {
  public:
    TemporaryDirectory() {
        std::string pattern = (fs::temp_directory_path() / "quorvel-install-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            m_path = pattern;
        }
    }
    ~TemporaryDirectory() {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const fs::path& Path() const { return m_path; }

  private:
    fs::path m_path;
};

std::string FileText(const fs::path& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(InstallTest, PutsProgramsDesktopEntryAndIconUnderPrefix) {
    TemporaryDirectory prefix;
    ASSERT_FALSE(prefix.Path().empty());
    const ProcessOutcome install =
        RunProcess({CMAKE_COMMAND_PATH, "--install", QUORVEL_BUILD_DIR, "--prefix", prefix.Path()});
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;

    for (const char* program : {"bin/Quorvel", "bin/zr715ctl", "bin/zr715-sim"}) {
        SCOPED_TRACE(program);
        const fs::path path = prefix.Path() / program;
        ASSERT_TRUE(fs::is_regular_file(path));
        EXPECT_EQ(access(path.c_str(), X_OK), 0);
    }
    const fs::path icon = prefix.Path() / "share/icons/hicolor/64x64/apps/quorvel.png";
    ASSERT_TRUE(fs::is_regular_file(icon));
    EXPECT_EQ(FileText(icon).substr(1, 3), "PNG");

    const std::string entry = FileText(prefix.Path() / "share/applications/quorvel.desktop");
    for (const char* line :
         {"[Desktop Entry]\n", "\nType=Application\n", "\nExec=Quorvel\n", "\nIcon=quorvel\n"}) {
        EXPECT_NE(entry.find(line), std::string::npos) << line;
    }

    // The installed companion runs on its own: its help needs nothing from the build tree.
    const ProcessOutcome help = RunProcess({(prefix.Path() / "bin/zr715ctl").string(), "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Exit status"), std::string::npos);
}

// systemd finds a command named without a path only in its own fixed list of folders, and the
// temporary prefix is none of them: the check runs on a copy that names the installed program.
TEST(InstallTest, WatchUnitIsInstalledAndAcceptedBySystemd) {
    TemporaryDirectory prefix;
    ASSERT_FALSE(prefix.Path().empty());
    const ProcessOutcome install =
        RunProcess({CMAKE_COMMAND_PATH, "--install", QUORVEL_BUILD_DIR, "--prefix", prefix.Path()});
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
    std::string unit = FileText(prefix.Path() / "lib/systemd/system/zr715ctl-watch@.service");
    for (const char* line : {"\nEnvironmentFile=/etc/zr715/%i.conf\n",
                             "\nExecStart=zr715ctl --address ${ZR715_ADDRESS} ",
                             " watch --interval ${ZR715_INTERVAL} --output /var/log/zr715/%i.csv\n",
                             "\nRestart=on-failure\n", "\nLogsDirectory=zr715\n"}) {
        EXPECT_NE(unit.find(line), std::string::npos) << line;
    }

    const char* analyze = "/usr/bin/systemd-analyze";
    if (access(analyze, X_OK) != 0) {
        GTEST_SKIP() << "no systemd-analyze to verify the unit with";
    }
    const std::string named = "ExecStart=zr715ctl ";
    unit.replace(unit.find(named), named.size(),
                 "ExecStart=" + (prefix.Path() / "bin/zr715ctl").string() + " ");
    TemporaryDirectory units;
    std::ofstream(units.Path() / "zr715ctl-watch@.service") << unit;
    const ProcessOutcome verify =
        RunProcess({analyze, "verify", (units.Path() / "zr715ctl-watch@module1.service").string()});
    EXPECT_EQ(verify.exitCode, 0) << verify.out << verify.err;
    EXPECT_EQ(verify.err, "");
}

}  // namespace
