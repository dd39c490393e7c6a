#pragma once
// Where WebView2 keeps the page's stored progress: a LevelDB folder inside the
// user data folder. The Windows shell measures it before the web view starts,
// for the free-space guard, and keeps its last good copy beside the profile
// (core/storage_copy.hpp does the copying). Plain file-system code, so that it
// is tested on every build.

#include <string>

#include "core/storage_copy.hpp"

namespace clavora::core {

// <data folder>\EBWebView\Default\Local Storage\leveldb, with the system's
// separator. UTF-8 in and out.
[[nodiscard]] std::string webview2_storage_folder(const std::string& data_folder);

// That folder, and the copies in the data folder itself: WebView2 may clear
// its own profile folder, never ours.
[[nodiscard]] StorageFolders webview2_storage_folders(const std::string& data_folder);

}  // namespace clavora::core
