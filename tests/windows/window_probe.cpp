// Test helper run under Wine beside clavora.exe: finds top-level windows by
// title and reports what a user would see in them, or presses a button.
//
//   window-probe wait <title> <timeout-ms>    waits for a visible window, then
//                                             prints its texts and icon
//   window-probe count <title>                 prints how many are visible
//   window-probe press <title> <button-text>   clicks that button in the window
//   window-probe close <title>                 asks the window to close, as its
//                                             close button does
//   window-probe minimize|restore <title>      as the title bar's buttons do
//   window-probe resize <title> <w> <h>        gives the window a client area of w x h
//   window-probe endsession <title>            what the system sends at log-off:
//                                             WM_QUERYENDSESSION, then WM_ENDSESSION(TRUE)
//
// Exit status 0 on success, 1 when the window is not there (in time), 2 on misuse.

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string utf8(const std::wstring& w) {
    if (w.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring text_of(HWND hwnd) {
    wchar_t buf[4096] = {};
    GetWindowTextW(hwnd, buf, static_cast<int>(std::size(buf)));
    return buf;
}

std::wstring class_of(HWND hwnd) {
    wchar_t buf[256] = {};
    GetClassNameW(hwnd, buf, static_cast<int>(std::size(buf)));
    return buf;
}

struct Search {
    std::wstring title;
    std::vector<HWND> found;
};

BOOL CALLBACK collect_top(HWND hwnd, LPARAM param) {
    auto* search = reinterpret_cast<Search*>(param);
    if (IsWindowVisible(hwnd) && text_of(hwnd) == search->title) search->found.push_back(hwnd);
    return TRUE;
}

std::vector<HWND> windows_titled(const std::wstring& title) {
    Search search{title, {}};
    EnumWindows(collect_top, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

BOOL CALLBACK collect_child(HWND hwnd, LPARAM param) {
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
    return TRUE;
}

std::vector<HWND> children(HWND parent) {
    std::vector<HWND> all;
    EnumChildWindows(parent, collect_child, reinterpret_cast<LPARAM>(&all));
    return all;
}

void describe(HWND window) {
    std::printf("title: %s\n", utf8(text_of(window)).c_str());
    RECT client{};
    GetClientRect(window, &client);
    std::printf("client: %ldx%ld\n", client.right - client.left, client.bottom - client.top);
    const auto top_style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    std::printf("resizable: %s\n", (top_style & WS_THICKFRAME) ? "yes" : "no");
    std::printf("maximize box: %s\n", (top_style & WS_MAXIMIZEBOX) ? "yes" : "no");
    std::printf("minimize box: %s\n", (top_style & WS_MINIMIZEBOX) ? "yes" : "no");
    DWORD_PTR icon_handle = 0;
    SendMessageTimeoutW(window, WM_GETICON, ICON_SMALL, 0, SMTO_ABORTIFHUNG, 5000, &icon_handle);
    const bool small_icon = icon_handle != 0;
    std::printf("small icon: %s\n", small_icon ? "yes" : "no");
    bool icon = false;
    for (HWND child : children(window)) {
        const std::wstring cls = class_of(child);
        const auto style = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE));
        if (_wcsicmp(cls.c_str(), L"Static") == 0 && (style & SS_TYPEMASK) == SS_ICON &&
            SendMessageW(child, STM_GETICON, 0, 0) != 0)
            icon = true;
        const std::wstring text = text_of(child);
        if (!text.empty()) std::printf("text: %s\n", utf8(text).c_str());
    }
    std::printf("icon: %s\n", icon ? "yes" : "no");
    std::fflush(stdout);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::vector<std::wstring> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == L"wait") {
        const ULONGLONG deadline = GetTickCount64() + std::wcstoull(args[2].c_str(), nullptr, 10);
        for (;;) {
            const auto found = windows_titled(args[1]);
            if (!found.empty()) {
                describe(found.front());
                return 0;
            }
            if (GetTickCount64() >= deadline) return 1;
            Sleep(100);  // polling another process's windows: nothing to wait on
        }
    }
    if (args.size() == 2 && args[0] == L"count") {
        std::printf("%zu\n", windows_titled(args[1]).size());
        return 0;
    }
    if (args.size() == 3 && args[0] == L"press") {
        for (HWND window : windows_titled(args[1])) {
            for (HWND child : children(window)) {
                if (_wcsicmp(class_of(child).c_str(), L"Button") == 0 && text_of(child) == args[2]) {
                    SendMessageW(child, BM_CLICK, 0, 0);
                    return 0;
                }
            }
        }
        return 1;
    }
    if (args.size() == 2 && args[0] == L"close") {
        const auto found = windows_titled(args[1]);
        if (found.empty()) return 1;
        PostMessageW(found.front(), WM_CLOSE, 0, 0);
        return 0;
    }
    if (args.size() == 2 && (args[0] == L"minimize" || args[0] == L"restore")) {
        const auto found = windows_titled(args[1]);
        if (found.empty()) return 1;
        // As the buttons do: the window's own procedure handles the command.
        PostMessageW(found.front(), WM_SYSCOMMAND, args[0] == L"minimize" ? SC_MINIMIZE : SC_RESTORE, 0);
        return 0;
    }
    if (args.size() == 4 && args[0] == L"resize") {
        const auto found = windows_titled(args[1]);
        if (found.empty()) return 1;
        RECT window{};
        RECT client{};
        GetWindowRect(found.front(), &window);
        GetClientRect(found.front(), &client);
        const long width = std::wcstol(args[2].c_str(), nullptr, 10) + (window.right - window.left) - client.right;
        const long height = std::wcstol(args[3].c_str(), nullptr, 10) + (window.bottom - window.top) - client.bottom;
        SetWindowPos(found.front(), nullptr, 0, 0, static_cast<int>(width), static_cast<int>(height),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    if (args.size() == 2 && args[0] == L"endsession") {
        const auto found = windows_titled(args[1]);
        if (found.empty()) return 1;
        DWORD_PTR answer = 0;
        if (!SendMessageTimeoutW(found.front(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 30000,
                                 &answer))
            return 1;
        std::printf("query answer: %s\n", answer ? "yes" : "no");
        std::fflush(stdout);
        SendMessageTimeoutW(found.front(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 30000, &answer);
        return 0;
    }
    std::fprintf(stderr, "usage: window-probe wait <title> <ms> | count <title> | press <title> <button> | close <title> | minimize|restore <title> | resize <title> <w> <h> | endsession <title>\n");
    return 2;
}
