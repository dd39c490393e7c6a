// Windows counterpart of core/write_probe.cpp, with the system's error codes.

#include "core/write_probe.hpp"

#include <windows.h>

#include <string>
#include <vector>

#include "core/wide_text.hpp"

namespace clavora::core {

namespace {

constexpr DWORD kProbeSize = 4096;  // one block: a full disk may still have room for an empty file

// Closes the handle on every way out of a scope. Copying is disabled because two owners would
// close the same handle twice.
struct Handle {
    HANDLE h = INVALID_HANDLE_VALUE;
    Handle() = default;
    explicit Handle(HANDLE handle) : h(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
    // Closes now and says whether that worked.
    bool close() {
        const BOOL ok = CloseHandle(h);
        // Reset even when closing failed, so that the destructor does not close the handle a
        // second time.
        h = INVALID_HANDLE_VALUE;
        return ok != 0;
    }
};

std::string system_text(DWORD code) {
    wchar_t* buffer = nullptr;
    // The system allocates the text and stores its address through the buffer argument, hence the
    // cast. Inserts are ignored because no arguments are passed for placeholders such as %1.
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
        reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // A length of 0 means the system has no text for the code, and the number itself is then
    // shown, as in "error 99999".
    std::wstring text = n && buffer ? std::wstring(buffer, n) : L"error " + std::to_wstring(code);
    if (buffer) LocalFree(buffer);
    // System messages usually end in a full stop and a line break, which would sit badly inside
    // the brackets that folder_failure_reason adds.
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' || text.back() == L'.'))
        text.pop_back();
    return to_utf8(text);
}

}  // namespace

std::optional<int> probe_writable(const std::string& folder) {
    const std::wstring base = to_wide(folder) + L"\\.write-check-" + std::to_wstring(GetCurrentProcessId()) + L"-";
    Handle file;
    std::wstring path;
    for (unsigned attempt = 0; file.h == INVALID_HANDLE_VALUE; ++attempt) {
        path = base + std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(attempt);
        // CREATE_NEW refuses a name that exists, so the probe never writes to, or later deletes, a
        // file it did not make.
        file.h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY, nullptr);
        if (file.h == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            // Only a taken name is worth another try. Attempts count from 0, so the 101st
            // collision gives up and returns ERROR_FILE_EXISTS.
            if (error != ERROR_FILE_EXISTS || attempt >= 100) return static_cast<int>(error);
        }
    }

    std::optional<int> failure;
    const std::vector<char> block(kProbeSize, 'x');
    DWORD written = 0;
    if (!WriteFile(file.h, block.data(), kProbeSize, &written, nullptr)) {
        failure = static_cast<int>(GetLastError());
    } else if (written != kProbeSize) {
        // A short write that reports success leaves no error code to read, so one is chosen here.
        failure = static_cast<int>(ERROR_DISK_FULL);
    }
    // The file was opened without sharing, so it must be closed before it can be deleted. Both
    // steps run after a failed write too, and the first error is the one kept.
    if (!file.close() && !failure) failure = static_cast<int>(GetLastError());
    if (!DeleteFileW(path.c_str()) && !failure) failure = static_cast<int>(GetLastError());
    return failure;
}

std::string folder_failure_reason(int error_number, std::string_view folder, std::string_view otherwise) {
    std::string what;
    switch (static_cast<DWORD>(error_number)) {
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            what = "the disk is full";
            break;
        case ERROR_WRITE_PROTECT:
            what = std::string(folder) + " is on a read-only disk";
            break;
        case ERROR_ACCESS_DENIED:
            what = std::string(folder) + " is not writable";
            break;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_DIRECTORY:
            what = std::string(folder) + " is missing";
            break;
        default:
            what = otherwise;
            break;
    }
    // On an English system, ERROR_ACCESS_DENIED for "the data folder" gives "the data folder is
    // not writable (Access is denied)".
    return what + " (" + system_text(static_cast<DWORD>(error_number)) + ")";
}

std::string unwritable_reason(int error_number) {
    return folder_failure_reason(error_number, "the data folder", "files cannot be written in the data folder");
}

}  // namespace clavora::core
