#include "app/program_end.h"

#include "app/console_failure.h"

#include <windows.h>

#include <string>

namespace {

// What the program's console shows, read back from its screen buffer up to the cursor's row:
// everything printed on standard output and standard error, in order, where they reached it.
std::wstring console_shown() {
    const HANDLE console =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE) {
        return L"";
    }
    std::wstring cells;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(console, &info) && info.dwSize.X > 0) {
        cells.resize(static_cast<std::size_t>(info.dwCursorPosition.Y + 1) *
                     static_cast<std::size_t>(info.dwSize.X));
        DWORD read = 0;
        if (!ReadConsoleOutputCharacterW(console, cells.data(), static_cast<DWORD>(cells.size()),
                                         COORD{0, 0}, &read)) {
            read = 0;
        }
        cells.resize(read);
    }
    CloseHandle(console);
    return console_lines(cells, static_cast<std::size_t>(info.dwSize.X));
}

} // namespace

// A failure shows what the console holds in a message box before the console goes, when the
// console is the program's own: Explorer and the Start menu give a console program a new one,
// which closes as the program ends. In a console that a shell shares, the lines stay where they
// are, and nothing waits.
int end_program(int status) {
    DWORD processes[2];
    if (status != 0 && console_closes_with_program(GetConsoleProcessList(processes, 2))) {
        const std::wstring shown = console_shown();
        if (!shown.empty()) {
            MessageBoxW(nullptr, shown.c_str(), L"Quillmoss",
                        MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
        }
    }
    return status;
}
