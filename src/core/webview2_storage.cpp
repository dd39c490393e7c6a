#include "core/webview2_storage.hpp"

#include <filesystem>
#include <system_error>

namespace clavora::core {

namespace {

namespace fs = std::filesystem;

// UTF-8 both ways: a plain std::string would be read in the ANSI code page on Windows.
fs::path from_utf8(const std::string& text) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

std::string to_utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

}  // namespace

std::string webview2_storage_folder(const std::string& data_folder) {
    return to_utf8(from_utf8(data_folder) / "EBWebView" / "Default" / "Local Storage" / "leveldb");
}

StorageState inspect_webview2_storage(const std::string& folder) {
    StorageState state;
    std::error_code error;
    fs::directory_iterator it(from_utf8(folder), error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::error_code file_error;
        if (!it->is_regular_file(file_error)) continue;
        state.live = LiveStorage::Healthy;
        const std::uintmax_t size = it->file_size(file_error);
        if (!file_error) state.bytes += size;
    }
    return state;
}

}  // namespace clavora::core
