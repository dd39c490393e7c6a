#pragma once
// Windows paths as the shell uses them (UTF-8): when one counts as absolute,
// how a name is added, and the folder a progress backup is saved into.

#ifdef _WIN32

#include <windows.h>

#include <shtypes.h>

#include <optional>
#include <string>
#include <string_view>

namespace clavora::core {

// "C:\..." or "C:/...", or a UNC path "\\server\share\...". "\folder" and
// "C:folder" depend on the current drive or folder and do not count.
[[nodiscard]] bool is_absolute_windows_path(const std::optional<std::string>& path);

// folder + "\" + name, with one separator between them.
[[nodiscard]] std::string join_windows_path(std::string base, std::string_view name);

// The user's Downloads folder, else the profile folder, as browsers choose;
// nullopt when neither is an absolute path.
[[nodiscard]] std::optional<std::string> choose_windows_download_folder(const std::optional<std::string>& downloads,
                                                                        const std::optional<std::string>& profile);

// A known folder of the signed-in user (FOLDERID_...), or nullopt when the
// system cannot say.
[[nodiscard]] std::optional<std::string> known_folder(const KNOWNFOLDERID& id);

// The download folder from the system's known folders.
[[nodiscard]] std::optional<std::string> windows_download_folder();

}  // namespace clavora::core

#endif
