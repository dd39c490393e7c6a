#pragma once
// How the Windows shell reads the answers of the WebView2 loader, and what
// it tells the user when the runtime is missing. Plain numbers and text, so
// that they are tested on every platform.

#include <cstdint>
#include <string_view>

namespace clavora::core {

enum class WebViewStart {
    Ready,
    RuntimeMissing,  // the error dialog, then the abnormal end
    Failed,          // "Failed to setup app: " on standard error, then the abnormal end
};

// HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND): the loader's word for "no runtime".
inline constexpr std::int32_t kRuntimeNotFound = static_cast<std::int32_t>(0x80070002U);

// The loader's version query: a failure or no version at all means no usable
// runtime is installed for this user.
[[nodiscard]] constexpr WebViewStart after_version_query(std::int32_t hresult, bool has_version) noexcept {
    return hresult < 0 || !has_version ? WebViewStart::RuntimeMissing : WebViewStart::Ready;
}

// Creating the environment or the controller: "not found" means the runtime
// went away (or was never there); any other failure is the shell's own.
[[nodiscard]] constexpr WebViewStart after_creation(std::int32_t hresult, bool has_object) noexcept {
    if (hresult == kRuntimeNotFound) return WebViewStart::RuntimeMissing;
    return hresult < 0 || !has_object ? WebViewStart::Failed : WebViewStart::Ready;
}

inline constexpr std::string_view kRuntimeDownloadUrl =
    "https://developer.microsoft.com/en-us/microsoft-edge/webview2/#download-section";
inline constexpr std::string_view kRuntimeMissingTitle = "Error";
inline constexpr std::string_view kRuntimeMissingFirst = "Could not find the WebView2 Runtime.";
inline constexpr std::string_view kRuntimeMissingAsk = "Make sure it is installed or download it from";
inline constexpr std::string_view kRuntimeMissingLast =
    "You may have it installed on another user account, but it is not available for this one.";

struct PixelSize {
    int width;
    int height;
};

// Logical pixels (96 per inch) to the display's pixels, rounded to nearest.
[[nodiscard]] constexpr PixelSize scale_for_dpi(int width, int height, unsigned dpi) noexcept {
    const auto scale = [dpi](int v) {
        const long long scaled = static_cast<long long>(v) * dpi;
        return static_cast<int>((scaled + 48) / 96);
    };
    return PixelSize{scale(width), scale(height)};
}

}  // namespace clavora::core
