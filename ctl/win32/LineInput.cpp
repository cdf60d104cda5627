// SPDX-License-Identifier: MIT
#include "ctl/LineInput.h"

#include <windows.h>

#include <iostream>

namespace zr715ctl {
namespace {

// The console whose echo the prompt turned off, and its mode before.
HANDLE g_console = INVALID_HANDLE_VALUE;
DWORD g_savedMode = 0;

// Ctrl+C, Ctrl+Break or the console closing at the prompt. A console read in line mode need not
// return for any of them, so the prompt ends here, on the handler's own thread: the echo comes
// back, the prompt's line is ended, and the process ends as Ctrl+C ends it.
BOOL WINAPI EndPromptOnStop(DWORD) {
    SetConsoleMode(g_console, g_savedMode);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), "\n", 1, &written, nullptr);
    ExitProcess(STATUS_CONTROL_C_EXIT);
}

// Turns the console's echo off for its lifetime. The handler comes first, so that no stop can
// find the echo off without it; line input and Ctrl+C as a stop are switched on, whatever the
// console had.
class EchoOff {
  public:
    explicit EchoOff(HANDLE console) {
        DWORD mode = 0;
        if (!GetConsoleMode(console, &mode)) {
            return;
        }
        g_console = console;
        g_savedMode = mode;
        SetConsoleCtrlHandler(EndPromptOnStop, TRUE);
        m_active = SetConsoleMode(console, (mode | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT) &
                                               ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
        if (!m_active) {
            SetConsoleCtrlHandler(EndPromptOnStop, FALSE);
        }
    }
    ~EchoOff() {
        if (m_active) {
            SetConsoleMode(g_console, g_savedMode);
            SetConsoleCtrlHandler(EndPromptOnStop, FALSE);
        }
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

  private:
    bool m_active = false;
};

// A byte at a time up to the first LF; a CR just before it belongs to the line end, as Windows
// ends lines (a console's line, a file written by Notepad, cmd's echo).
LineRead ReadLine(HANDLE input, std::size_t longest) {
    LineRead read;
    bool carriageReturn = false;  // held back: it may begin the line end
    const auto add = [&read, longest](char byte) {
        read.tooLong = read.line.size() == longest;
        if (!read.tooLong) {
            read.line += byte;
        }
        return !read.tooLong;
    };
    for (;;) {
        char byte = 0;
        DWORD got = 0;
        if (!ReadFile(input, &byte, 1, &got, nullptr) || got == 0) {
            if (carriageReturn) {
                add('\r');
            }
            return read;
        }
        if (byte == '\n') {
            return read;
        }
        if (carriageReturn && !add('\r')) {
            return read;
        }
        carriageReturn = byte == '\r';
        if (!carriageReturn && !add(byte)) {
            return read;
        }
    }
}

}  // namespace

bool StandardInputIsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

LineRead ReadFirstLine(std::size_t longest) {
    return ReadLine(GetStdHandle(STD_INPUT_HANDLE), longest);
}

LineRead PromptWithoutEcho(std::string_view prompt, std::size_t longest) {
    const HANDLE console = GetStdHandle(STD_INPUT_HANDLE);
    LineRead read;
    {
        EchoOff echoOff(console);
        std::cerr << prompt << std::flush;
        read = ReadLine(console, longest);
        // The rest of a line too long would go to the shell once this ends: take it here.
        for (LineRead rest = read; rest.tooLong;) {
            rest = ReadLine(console, longest);
        }
    }
    std::cerr << '\n';
    return read;
}

}  // namespace zr715ctl
