// A stand-in for WebView2Loader.dll, for tests under Wine only (never
// shipped): it reports a runtime so that clavora.exe goes on to make its
// window, and then behaves as CLAVORA_FAKE_WEBVIEW2 says:
//   wait     (default) accepts the request and never answers: the window stays
//   missing  answers that the runtime is not there after all
//   fail     refuses the request at once
// CLAVORA_FAKE_WEBVIEW2_LOG names a file that receives the user data folder.

#include <windows.h>

#include <WebView2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace {

const char* mode() {
    const char* m = std::getenv("CLAVORA_FAKE_WEBVIEW2");
    return m ? m : "wait";
}

}  // namespace

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE
GetAvailableCoreWebView2BrowserVersionString(PCWSTR, LPWSTR* version) {
    const wchar_t text[] = L"120.0.0.0";
    *version = static_cast<LPWSTR>(CoTaskMemAlloc(sizeof text));
    if (!*version) return E_OUTOFMEMORY;
    std::memcpy(*version, text, sizeof text);
    return S_OK;
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR, PCWSTR user_data_folder, ICoreWebView2EnvironmentOptions*,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
    if (const wchar_t* log = _wgetenv(L"CLAVORA_FAKE_WEBVIEW2_LOG")) {
        if (FILE* f = _wfopen(log, L"w, ccs=UTF-8")) {
            std::fwprintf(f, L"%ls\n", user_data_folder ? user_data_folder : L"(none)");
            std::fclose(f);
        }
    }
    if (std::strcmp(mode(), "fail") == 0) return E_ACCESSDENIED;
    if (std::strcmp(mode(), "missing") == 0) {
        handler->Invoke(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), nullptr);
        return S_OK;
    }
    return S_OK;
}
