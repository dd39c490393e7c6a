#pragma once
// Data compiled into the executable by the build-time packer.

#include <string_view>

#include "core/asset_table.hpp"

namespace clavora::core {

// Every file of the UI build folder, fixed at build time.
[[nodiscard]] const AssetTable& builtin_assets() noexcept;

// The application icon file (icons/favicon.ico), byte for byte.
[[nodiscard]] std::string_view builtin_icon_file() noexcept;

}  // namespace clavora::core
