/*
 * Assembles the start-up context from compiled-in defaults, and looks up permission sets by window
 * label.
 */
#include "core/app_config.hpp"

#include <algorithm>

namespace clavora::core {

bool PermissionTable::window_has_default(std::string_view label, std::string_view module) const noexcept {
    return std::any_of(grants.begin(), grants.end(), [&](const PermissionGrant& g) {
        return g.window_label == label &&
               std::find(g.default_sets.begin(), g.default_sets.end(), module) != g.default_sets.end();
    });
}

AppContext build_app_context(const AssetTable& assets, std::string_view icon_file, UiSource ui) {
    AppContext ctx;
    ctx.config.ui = ui;
    // Only the address is kept, so the table must outlive the context.
    ctx.assets = &assets;
    ctx.window_icon = decode_ico_image(icon_file, 16, 16);
    return ctx;
}

}  // namespace clavora::core
