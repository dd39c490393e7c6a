#pragma once
// The compiled-in configuration of the shell and the context it starts with.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/asset_table.hpp"
#include "core/icon.hpp"

namespace clavora::core {

struct LogicalSize {
    int width;
    int height;
};

struct WindowSettings {
    std::string_view label = "main";
    bool create_at_startup = true;
    std::string_view page = "index.html";  // answered at the origin's root path "/"
    std::string_view title = "Clavora by zerin";
    LogicalSize size{1200, 800};
    std::optional<LogicalSize> min_size;  // none
    std::optional<LogicalSize> max_size;  // none
    bool centred = false;                 // the window system places the window
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    bool maximized = false;
    bool fullscreen = false;
    bool visible = true;
    bool focus = true;
    bool focusable = true;
    bool decorations = true;
    bool shadow = true;
    bool transparent = false;
    bool always_on_top = false;
    bool always_on_bottom = false;
    bool on_all_workspaces = false;
    bool skip_taskbar = false;
    bool content_protected = false;
    bool zoom_hotkeys = false;
    bool drag_drop = true;
    bool incognito = false;  // the profile is kept on disk between runs
    bool javascript = true;
};

// Where the page comes from.
struct UiSource {
    // Scheme, host and optional port; the page is opened at origin + "/".
    std::string_view origin;
    bool from_asset_table;
};

#ifdef _WIN32
// WebView2 answers plain HTTP on a host inside the special-use domain localhost.
inline constexpr UiSource kBuiltinUi{"http://clavora.localhost", true};
#else
inline constexpr UiSource kBuiltinUi{"clavora://localhost", true};
#endif
inline constexpr UiSource kDevServerUi{"http://127.0.0.1:5173", false};
inline constexpr std::string_view kUiScheme = "clavora";

struct AppConfig {
    std::string_view identifier = "org.zerin.clavora";
    std::string_view product_name = "Clavora";
    std::string_view version = "0.1.0";
    WindowSettings window;
    UiSource ui = kBuiltinUi;
};

// Which windows get which permission sets. The page is offered no native
// commands, so the table is informational: it only names the default sets.
struct PermissionGrant {
    std::string_view window_label;
    std::array<std::string_view, 9> default_sets;
};

struct PermissionTable {
    std::array<PermissionGrant, 1> grants;
    [[nodiscard]] bool window_has_default(std::string_view label, std::string_view module) const noexcept;
};

inline constexpr PermissionTable kPermissions{{{
    {"main", {"path", "event", "window", "webview", "app", "image", "resource", "menu", "tray"}},
}}};

struct PackageInfo {
    std::string_view name = "Clavora";
    std::uint32_t major = 0, minor = 1, patch = 0;
};

struct AppContext {
    AppConfig config;
    const AssetTable* assets = nullptr;
    PermissionTable permissions = kPermissions;
    RgbaImage window_icon;
    PackageInfo package;
};

// The icon file's bytes are given so that tests can feed their own.
// Throws when the icon cannot be read.
[[nodiscard]] AppContext build_app_context(const AssetTable& assets, std::string_view icon_file, UiSource ui);

}  // namespace clavora::core
