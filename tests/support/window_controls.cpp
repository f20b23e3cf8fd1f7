// What a Windows program's window holds, for the tests that run the Windows build under wine:
// the controls of the first visible top-level window with the given title, as an accessibility
// tool reads them, one a line: the control's class, the centre of it on the screen (x and y),
// and its text, each line break in it written as \n. Ends with status 1 where no such window is.
//
//   window_controls.exe TITLE
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Search {
    std::wstring title;
    HWND found = nullptr;
};

BOOL CALLBACK find_window(HWND window, LPARAM searchPointer) {
    auto* search = reinterpret_cast<Search*>(searchPointer);
    wchar_t title[256] = L"";
    GetWindowTextW(window, title, 256);
    if (IsWindowVisible(window) && search->title == title) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

std::string utf8(const std::wstring& text) {
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes.data(), size, nullptr, nullptr);
    bytes.pop_back();
    return bytes;
}

// A control's text, asked of its window procedure: GetWindowText reads only the captions of
// another process's windows.
std::wstring control_text(HWND control) {
    DWORD_PTR length = 0;
    SendMessageTimeoutW(control, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length);
    std::vector<wchar_t> text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                        SMTO_ABORTIFHUNG, 5000, &copied);
    return std::wstring(text.data(), copied);
}

BOOL CALLBACK print_control(HWND control, LPARAM) {
    wchar_t className[256] = L"";
    GetClassNameW(control, className, 256);
    RECT rect{};
    GetWindowRect(control, &rect);
    std::string text;
    for (const char c : utf8(control_text(control))) {
        if (c == '\n') {
            text += "\\n";
        } else if (c != '\r') {
            text += c;
        }
    }
    std::printf("%s %ld %ld %s\n", utf8(className).c_str(), (rect.left + rect.right) / 2,
                (rect.top + rect.bottom) / 2, text.c_str());
    return TRUE;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_controls.exe TITLE\n");
        return 2;
    }
    Search search;
    const int size = MultiByteToWideChar(CP_UTF8, 0, argv[1], -1, nullptr, 0);
    search.title.resize(static_cast<std::size_t>(size > 0 ? size : 1));
    MultiByteToWideChar(CP_UTF8, 0, argv[1], -1, search.title.data(), size);
    search.title.pop_back();
    EnumWindows(find_window, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) {
        return 1;
    }
    EnumChildWindows(search.found, print_control, 0);
    return 0;
}
