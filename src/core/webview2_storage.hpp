#pragma once
// The page's stored progress as WebView2 keeps it: a LevelDB folder inside the
// user data folder. The Windows shell measures it before the web view starts,
// so that the free-space guard can leave it untouched on a nearly full disk.
// Plain file-system code, so that it is tested on every build.

#include <cstdint>
#include <string>

#include "core/storage_guard.hpp"

namespace clavora::core {

// <data folder>\EBWebView\Default\Local Storage\leveldb, with the system's
// separator. UTF-8 in and out.
[[nodiscard]] std::string webview2_storage_folder(const std::string& data_folder);

struct StorageState {
    LiveStorage live = LiveStorage::Missing;  // Missing, or Healthy when any file is there
    std::uint64_t bytes = 0;                  // the files' sizes added up
};

// How the folder stands. A folder that cannot be listed counts as missing, a
// file whose size cannot be read as empty: the LevelDB files are WebView2's
// own, and only their size matters to the guard.
[[nodiscard]] StorageState inspect_webview2_storage(const std::string& folder);

}  // namespace clavora::core
