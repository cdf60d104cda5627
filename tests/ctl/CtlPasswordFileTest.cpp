// SPDX-License-Identifier: MIT
#include <filesystem>
#include <optional>
#include <string>

#include "CtlFixture.h"
#include "ctl/ExitCode.h"
#include "tests/support/TemporaryDirectory.h"

namespace {

using namespace std::chrono_literals;

struct PasswordFileCase {
    const char* name;
    // The file's bytes; none: a directory stands there, or with `missing` nothing does.
    std::optional<std::string> content;
    bool missing;
    int exitCode;
    const char* errorPart;  // in the message, beside the file's path; "" when it succeeds
};

const std::string kRight = "pw-7Hq2zX";

const PasswordFileCase kCases[] = {
    {"first line", kRight + "\nsecond line\n", false, zr715ctl::kExitOk, ""},
    {"CR LF", kRight + "\r\nsecond line\r\n", false, zr715ctl::kExitOk, ""},
    {"no line end", kRight, false, zr715ctl::kExitOk, ""},
    {"empty file", "", false, zr715ctl::kExitNoPassword, "is empty"},
    {"empty first line", "\n" + kRight + "\n", false, zr715ctl::kExitNoPassword, "is empty"},
    {"too long", std::string(1025, 'x') + "\n", false, zr715ctl::kExitNoPassword,
     "longer than 1024 bytes"},
    {"CR inside", "pw\rx\n", false, zr715ctl::kExitNoPassword, "cannot hold CR or LF"},
    {"file too large", kRight + "\n" + std::string(5000, '#'), false, zr715ctl::kExitNoPassword,
     "larger than 4096 bytes"},
    {"directory", std::nullopt, false, zr715ctl::kExitNoPassword, "not a regular file"},
    {"missing", std::nullopt, true, zr715ctl::kExitNoPassword, "cannot read the password file"},
};

class CtlPasswordFileTest : public CtlFixture {
  protected:
    // zr715ctl with --password-file `path` and a wrong ZR715_PASSWORD, which the file must win
    // over: a fall back to it would show as a refused login, not as success or no password.
    ProcessOutcome RunWithPasswordFile(const std::filesystem::path& path) const {
        SpawnOptions options = Ctl({"--password-file", path.string(), "clear", "5"});
        options.environment = {"ZR715_PASSWORD=wrong-password"};
        SpawnedProcess ctl(options);
        return ctl.Finish(10s);
    }
};

TEST_F(CtlPasswordFileTest, PasswordComesFromTheFileFirstLineOnly) {
    for (const PasswordFileCase& entry : kCases) {
        SCOPED_TRACE(entry.name);
        TemporaryDirectory directory;
        const std::filesystem::path path = directory.Path() / "module.password";
        if (entry.content) {
            directory.Write("module.password", *entry.content);
        } else if (!entry.missing) {
            std::filesystem::create_directory(path);
        }
        const int connectionsBefore = Sim().ConnectionCount();
        const ProcessOutcome run = RunWithPasswordFile(path);
        EXPECT_EQ(run.exitCode, entry.exitCode) << run.err;
        if (entry.exitCode == zr715ctl::kExitOk) {
            WaitUntilDisconnected();
            ASSERT_FALSE(Sim().ConnectionTranscripts().empty());
            EXPECT_EQ(Sim().ConnectionTranscripts().back(), kRight + "\nset_icnt5=0\nquit\n");
        } else {
            EXPECT_NE(run.err.find(path.string()), std::string::npos) << run.err;
            EXPECT_NE(run.err.find(entry.errorPart), std::string::npos) << run.err;
            // Refused before anything is sent.
            EXPECT_EQ(Sim().ConnectionCount(), connectionsBefore);
        }
    }
}

}  // namespace
