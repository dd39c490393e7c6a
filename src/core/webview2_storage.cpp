/*
 * Builds the paths of WebView2's LevelDB folder and of the copies kept beside the profile, without
 * touching the disk.
 */
#include "core/webview2_storage.hpp"

#include "core/utf8_path.hpp"

namespace clavora::core {

std::string webview2_storage_folder(const std::string& data_folder) {
    return utf8_of(path_from_utf8(data_folder) / "EBWebView" / "Default" / "Local Storage" / "leveldb");
}

StorageFolders webview2_storage_folders(const std::string& data_folder) {
    const std::string copies = utf8_of(path_from_utf8(data_folder) / "localstorage");
    // The braces fill StorageFolders by position, so this order has to follow its declaration.
    return {webview2_storage_folder(data_folder), copies + "-copy", copies + "-copy.old", copies + "-copy.new",
            copies + ".restore", copies + ".damaged", StorageKind::WebView2};
}

}  // namespace clavora::core
