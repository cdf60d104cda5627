// SPDX-License-Identifier: MIT
// What installing the tree brings for the bridge: the program, its example configuration, the
// service unit and the man page, each usable from where it lands.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/SpawnedProcess.h"
#include "tests/support/TemporaryDirectory.h"

namespace {

namespace fs = std::filesystem;

std::string FileText(const fs::path& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(BridgeInstallTest, ProgramExampleUnitAndManPageLandUnderThePrefix) {
    TemporaryDirectory prefix;
    ASSERT_FALSE(prefix.Path().empty());
    const ProcessOutcome install =
        RunProcess({CMAKE_COMMAND_PATH, "--install", QUORVEL_BUILD_DIR, "--prefix", prefix.Path()});
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;

    const fs::path program = prefix.Path() / "bin/zr715-bridge";
    ASSERT_EQ(access(program.c_str(), X_OK), 0);

    // The example is a whole, valid file up to the first password it names, which only a
    // machine with the service set up has.
    const fs::path example = prefix.Path() / "share/doc/quorvel/examples/zr715-bridge.toml";
    const ProcessOutcome checked = RunProcess({program.string(), "--config", example.string()});
    EXPECT_EQ(checked.exitCode, 2);
    EXPECT_NE(checked.err.find(example.string() + ":22: module.password_file: cannot read"),
              std::string::npos)
        << checked.err;

    const fs::path unit = prefix.Path() / "lib/systemd/system/zr715-bridge.service";
    const std::string unitText = FileText(unit);
    EXPECT_NE(unitText.find("\nExecStart=" + program.string() + " --config " +
                            (prefix.Path() / "etc/zr715-bridge/zr715-bridge.toml").string() + "\n"),
              std::string::npos)
        << unitText;
    // systemd-analyze also opens the man page the unit names, from the installed man folder.
    SpawnOptions verify;
    verify.arguments = {SYSTEMD_ANALYZE_PATH, "verify", unit.string()};
    verify.environment = {"MANPATH=" + (prefix.Path() / "share/man").string()};
    const ProcessOutcome verified = RunProcess(verify);
    EXPECT_EQ(verified.exitCode, 0) << verified.out << verified.err;
    EXPECT_EQ(verified.err, "");

    EXPECT_TRUE(fs::is_regular_file(prefix.Path() / "share/man/man1/zr715-bridge.1.gz"));
}

}  // namespace
