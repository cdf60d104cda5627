// SPDX-License-Identifier: MIT
// Quorvel.exe itself: what it answers on the command line without a console of its own, and the
// resources it carries.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "QuorvelVersion.h"
#include "res/ResourceIds.h"

namespace {

// QUORVEL_FROM_TEST is relative to this test's folder, with '/' between the folders.
std::string ProgramPath() {
    std::array<char, MAX_PATH> path{};
    // The returned count becomes the string's length, so the unused rest of the buffer stays out
    // of it.
    std::string folder(path.data(), GetModuleFileNameA(nullptr, path.data(), path.size()));
    // Keeps the last backslash: C:\b\tests\t.exe becomes C:\b\tests\. Without a backslash, npos +
    // 1 is 0 and the whole string is erased.
    folder.erase(folder.find_last_of('\\') + 1);
    std::string program = folder + QUORVEL_FROM_TEST;
    std::replace(program.begin(), program.end(), '/', '\\');
    return program;
}

// The exit code starts at 1, so a pipe or process that could not be created does not pass for a
// successful run.
struct Outcome {
    DWORD exitCode = 1;
    std::string out;
};

// Runs the program with its standard output on a pipe, as a script that reads it would.
Outcome RunProgram(const std::string& arguments) {
    // TRUE makes both pipe handles inheritable, which the child needs in order to write to its
    // end.
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    Outcome outcome;
    if (!CreatePipe(&readEnd, &writeEnd, &inherited, 0)) {
        return outcome;
    }
    // The read end stays with the test. A copy in the child would keep the pipe readable even
    // after the test had closed its own end.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    // Without this flag the three handles below are ignored.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    // Built by appending: GCC 12 warns falsely about the same built with operator+.
    std::string commandLine(1, '"');
    // The quotes keep a path with spaces together as the first token, from which CreateProcessA
    // takes the program, since no application name is passed.
    commandLine.append(ProgramPath()).append("\" ").append(arguments);
    PROCESS_INFORMATION process{};
    const bool started = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &process);
    // The test's own copy of the write end must go before reading; while it is open, ReadFile
    // would wait forever instead of reporting the end of the output.
    CloseHandle(writeEnd);
    if (started) {
        std::array<char, 512> chunk{};
        DWORD count = 0;
        // ReadFile fails once the child's last write handle is closed, and that ends the loop.
        // Reading comes before the wait because a child blocked on a full pipe would never exit.
        while (ReadFile(readEnd, chunk.data(), chunk.size(), &count, nullptr) && count > 0) {
            outcome.out.append(chunk.data(), count);
        }
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &outcome.exitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(readEnd);
    return outcome;
}

TEST(QuorvelProgramTest, PrintsHelpAndVersionOnARedirectedOutputWithCrLf) {
    const Outcome help = RunProgram("--help");
    EXPECT_EQ(help.exitCode, 0u);
    for (const char* text :
         {"Usage: Quorvel [options]\r\n", "  -h, --help ", "  -v, --version ", "F1"}) {
        EXPECT_NE(help.out.find(text), std::string::npos) << text << " in\n" << help.out;
    }
    const Outcome version = RunProgram("--version");
    EXPECT_EQ(version.exitCode, 0u);
    // The whole output is compared, so an extra line or a bare LF fails the test.
    EXPECT_EQ(version.out, std::string("Quorvel ") + quorvel::kVersion + "\r\n");
}

// Looks up one string of the version block in `data`, and returns an empty string when the name is
// absent or its value has no length.
std::string VersionString(const std::string& data, const char* name) {
    char* value = nullptr;
    UINT length = 0;
    // The table's key joins language 0409 and code page 04B0 in hexadecimal; 0x04B0 is 1200, the
    // pair that the translation check below expects.
    const std::string path = std::string("\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueA(data.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) ||
        length == 0) {
        return {};
    }
    // For strings the length includes the terminating null, which is dropped here. The check for 0
    // above keeps the subtraction from wrapping around.
    return std::string(value, length - 1);
}

TEST(QuorvelProgramTest, CarriesTheVersionResourceOfTheProjectsVersion) {
    const std::string path = ProgramPath();
    DWORD ignored = 0;
    // The size is 0 when the file has no readable version resource, which leaves the string empty
    // and stops the test at the next line.
    std::string data(GetFileVersionInfoSizeA(path.c_str(), &ignored), '\0');
    ASSERT_FALSE(data.empty());
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, static_cast<DWORD>(data.size()), data.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    // Each DWORD packs two 16-bit parts, the high word first: 0x00010002 followed by 0x00030004
    // reads as 1.2.3.4.
    const std::string numbers = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                                std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                                std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." +
                                std::to_string(LOWORD(fixed->dwFileVersionLS));
    EXPECT_EQ(numbers, quorvel::kVersion);
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);

    std::string commas = quorvel::kVersion;
    for (std::size_t dot = commas.find('.'); dot != std::string::npos; dot = commas.find('.')) {
        commas.replace(dot, 1, ", ");
    }
    EXPECT_EQ(VersionString(data, "FileVersion"), commas);
    EXPECT_EQ(VersionString(data, "ProductVersion"), commas);
    EXPECT_EQ(VersionString(data, "OriginalFilename"), "Quorvel.EXE");

    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueA(data.data(), "\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translation), &length));
    // The length is in bytes; 4 cover the language and code page words read below.
    ASSERT_GE(length, 4u);
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 1200);
}

TEST(QuorvelProgramTest, CarriesTheIconAndTheLogo) {
    const HMODULE program =
        LoadLibraryExA(ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(program, nullptr);
    EXPECT_NE(FindResourceA(program, MAKEINTRESOURCEA(res::IDR_MAINFRAME), RT_GROUP_ICON), nullptr);
    EXPECT_NE(FindResourceA(program, MAKEINTRESOURCEA(res::IDB_LOGO), RT_BITMAP), nullptr);
    FreeLibrary(program);
}

}  // namespace
