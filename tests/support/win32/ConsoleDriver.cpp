// SPDX-License-Identifier: MIT
// A test's hand on the console of a program it started: attaches to the console of process <pid>
// and sends it Ctrl+C or Ctrl+Break, types keys at it ('\n' being Enter), tells whether it
// echoes what is typed and what it shows, or holds it: stays attached, so that the console
// outlives the program, as a shell's console does, until this is ended.
//   console_driver <pid> ctrl-c | ctrl-break | echoes | shows | hold | type <keys>
// Exit status 0 when done (echoes: 0 when it echoes, 1 when not), 2 when it could not be done;
// hold writes "attached" and a line end once attached.
// A process of its own, because attaching resets the control handlers of the process that
// attaches, and the events it makes reach that process too.
#include <windows.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kDone = 0;
constexpr int kNoEcho = 1;
constexpr int kFailed = 2;

// This process only makes the events; it takes part in none.
BOOL WINAPI TakeNoPart(DWORD) {
    return TRUE;
}

HANDLE OpenConsole(const wchar_t* name) {
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

int Type(std::string_view keys) {
    std::vector<INPUT_RECORD> records;
    for (const char key : keys) {
        const bool enter = key == '\n';
        for (const BOOL down : {TRUE, FALSE}) {
            INPUT_RECORD record{};
            record.EventType = KEY_EVENT;
            record.Event.KeyEvent.bKeyDown = down;
            record.Event.KeyEvent.wRepeatCount = 1;
            record.Event.KeyEvent.wVirtualKeyCode = enter ? VK_RETURN : 0;
            record.Event.KeyEvent.uChar.UnicodeChar = static_cast<WCHAR>(enter ? '\r' : key);
            records.push_back(record);
        }
    }
    DWORD written = 0;
    return WriteConsoleInputW(OpenConsole(L"CONIN$"), records.data(),
                              static_cast<DWORD>(records.size()), &written) &&
                   written == records.size()
               ? kDone
               : kFailed;
}

int Echoes() {
    DWORD mode = 0;
    if (!GetConsoleMode(OpenConsole(L"CONIN$"), &mode)) {
        return kFailed;
    }
    return (mode & ENABLE_ECHO_INPUT) != 0 ? kDone : kNoEcho;
}

// Every row down to the cursor's, without the blanks that fill it.
int Shows(HANDLE out) {
    const HANDLE screen = OpenConsole(L"CONOUT$");
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(screen, &info)) {
        return kFailed;
    }
    std::string text;
    std::string row(static_cast<std::size_t>(info.dwSize.X), ' ');
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
        DWORD read = 0;
        ReadConsoleOutputCharacterA(screen, row.data(), static_cast<DWORD>(row.size()), COORD{0, y},
                                    &read);
        const std::size_t end = row.find_last_not_of(' ', read == 0 ? 0 : read - 1);
        text += (read == 0 || end == std::string::npos ? std::string() : row.substr(0, end + 1));
        text += '\n';
    }
    DWORD written = 0;
    return WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr)
               ? kDone
               : kFailed;
}

// Under Wine an attach now and then fails at once, and one made a moment later holds: a
// few more tries, 20 ms apart.
bool Attach(DWORD pid) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (AttachConsole(pid)) {
            return true;
        }
        Sleep(20);
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        return kFailed;
    }
    // Attaching takes the standard handles over: this one goes on to the test.
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    const std::string_view action = argv[2];
    FreeConsole();
    if (!Attach(std::strtoul(argv[1], nullptr, 10))) {
        return kFailed;
    }
    SetConsoleCtrlHandler(TakeNoPart, TRUE);
    if (action == "ctrl-c" || action == "ctrl-break") {
        return GenerateConsoleCtrlEvent(action == "ctrl-c" ? CTRL_C_EVENT : CTRL_BREAK_EVENT, 0)
                   ? kDone
                   : kFailed;
    }
    if (action == "type" && argc == 4) {
        return Type(argv[3]);
    }
    if (action == "echoes") {
        return Echoes();
    }
    if (action == "shows") {
        return Shows(out);
    }
    if (action == "hold") {
        DWORD written = 0;
        WriteFile(out, "attached\n", 9, &written, nullptr);
        Sleep(INFINITE);
    }
    return kFailed;
}
