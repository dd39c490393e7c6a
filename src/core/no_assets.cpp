// An empty asset table, for development builds made before the UI was ever
// built: those load the page from the development server instead.

#include "core/builtin.hpp"

namespace clavora::core {

namespace {
constexpr AssetEntry kNoEntries[1] = {};
constexpr std::uint32_t kOne[1] = {0};
constinit const AssetTable kEmpty{std::span<const AssetEntry>(kNoEntries, 0), kOne, kOne, 0};
}  // namespace

const AssetTable& builtin_assets() noexcept { return kEmpty; }

}  // namespace clavora::core
