// GTK 3 + WebKitGTK backend of the shell: one instance per user (a
// GtkApplication), the main window, its web view with a persistent profile,
// and the UI origin answered from the asset table.

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <chrono>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "core/crash_recovery.hpp"
#include "core/data_dirs.hpp"
#include "core/disk_space.hpp"
#include "core/engine_exit.hpp"
#include "core/instance_lock.hpp"
#include "core/resolve.hpp"
#include "core/shell_info.hpp"
#include "core/storage_copy.hpp"
#include "core/storage_guard.hpp"
#include "core/storage_start.hpp"
#include "core/uri.hpp"
#include "core/write_probe.hpp"
#include "platform/gtk/backup_downloads.hpp"
#include "platform/gtk/sound_server.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/guarded.hpp"
#include "platform/shell.hpp"

#ifdef CLAVORA_TEST_HOOKS
#include <cstdlib>
#include <deque>
#endif

namespace clavora::platform {

namespace {

using gtk::GBytesPtr;
using gtk::GCharPtr;
using gtk::GErrorSlot;
using gtk::GObjectPtr;

// How long a closed window's engine processes get to end before the
// progress is copied anyway (the copy still refuses files that change).
constexpr std::chrono::seconds kEngineExitWait{10};

struct SetupError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using gtk::guarded;

struct Shell {
    explicit Shell(const core::AppContext& c) : ctx(c), origin(c.config.ui.origin), start_uri(origin + "/") {}

    const core::AppContext& ctx;
    std::string origin;
    std::string start_uri;
    GtkApplication* app = nullptr;
    GObjectPtr<WebKitWebContext> web_context;
    GtkWidget* window = nullptr;  // owned by GTK
    WebKitWebView* view = nullptr;
    int exit_status = 0;
    bool software_rendering = false;
    core::CrashRecovery crashes;
    gtk::BackupDownloads backups;
    gtk::SoundServer sounds;

    // The stored progress and what the page is told about it.
    std::string data_folder;
    core::StorageFolders storage;
    bool storage_open = false;  // the web view uses the files on disk
    core::ShellInfo info;
    core::SpaceWatch space;
    guint space_timer = 0;
    WebKitUserContentManager* content = nullptr;  // owned by the view

#ifdef CLAVORA_TEST_HOOKS
    // Test-only: scripts read line by line from stdin run in the page once it
    // has loaded; their results go to stdout.
    bool page_loaded = false;
    std::deque<std::string> pending_scripts;
    guint stdin_watch = 0;
#endif
};

void close_main_window(Shell& s) {
    if (s.window) {
        gtk_widget_destroy(s.window);  // the application ends with its last window
    } else if (s.app) {
        g_application_quit(G_APPLICATION(s.app));
    }
}

// ---- the UI origin -------------------------------------------------------

void finish_with_error(WebKitURISchemeRequest* request, int code, const char* message) {
    GError* error = g_error_new_literal(G_IO_ERROR, code, message);
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
}

void respond(WebKitURISchemeRequest* request, core::AssetAnswer&& answer) {
    const std::string content_type = answer.status == 200 ? std::string(answer.content_type) : "text/plain";
    auto* body = new std::string(std::move(answer.body));
    GBytesPtr bytes(g_bytes_new_with_free_func(body->data(), body->size(),
                                               [](gpointer p) { delete static_cast<std::string*>(p); }, body));
    GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
    GObjectPtr<WebKitURISchemeResponse> response(
        webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(g_bytes_get_size(bytes.get()))));
    webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.status),
                                          answer.status == 200 ? "OK" : "Not Found");
    webkit_uri_scheme_response_set_content_type(response.get(), content_type.c_str());
    // fetch() reads the type from the headers, not from the property above.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", content_type.c_str());
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
    auto& s = *static_cast<Shell*>(data);
    bool finished = false;
    guarded("answering a request", [&] {
        const char* uri = webkit_uri_scheme_request_get_uri(request);
        const auto target = core::parse_uri(uri ? uri : "");
        const auto own = core::parse_uri(s.origin);
        if (!target || !own || !core::same_origin(*target, *own)) {
            finish_with_error(request, G_IO_ERROR_NOT_FOUND, "not part of the UI origin");
        } else {
            respond(request, core::answer_request(*s.ctx.assets, target->path));
        }
        finished = true;
    });
    if (!finished) finish_with_error(request, G_IO_ERROR_FAILED, "internal error");
}

// ---- addresses outside the UI origin ----------------------------------------
// WebKitGTK asks about navigations of subframes too and does not say which
// frame it is; the page embeds no frames, so every navigation is judged as if
// it were the window's own.

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
        return FALSE;  // responses: WebKit's own handling
    auto& s = *static_cast<Shell*>(data);
    bool allow = false;
    bool decided = false;
    guarded("deciding a navigation", [&] {
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        const std::string target = uri ? uri : "";
        switch (core::judge_navigation(s.origin, target,
                                       type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)) {
            case core::NavigationVerdict::Allow:
                allow = true;
                break;
            case core::NavigationVerdict::OpenInBrowser: {
                GErrorSlot err;
                if (!gtk_show_uri_on_window(s.window ? GTK_WINDOW(s.window) : nullptr, target.c_str(),
                                            GDK_CURRENT_TIME, err.out()))
                    g_printerr("clavora: cannot open %s in the browser: %s\n", target.c_str(), err.message());
                break;
            }
            case core::NavigationVerdict::Download:
                webkit_policy_decision_download(decision);
                decided = true;
                break;
            case core::NavigationVerdict::Ignore:
                break;
        }
    });
    if (decided) return TRUE;
    if (allow) {
        webkit_policy_decision_use(decision);
    } else {
        webkit_policy_decision_ignore(decision);
    }
    return TRUE;
}

#ifdef CLAVORA_TEST_HOOKS
// ---- test-only automation ---------------------------------------------------

void print_line(const char* tag, const std::string& text) {
    std::string one_line = text;
    for (char& c : one_line)
        if (c == '\n' || c == '\r') c = ' ';
    std::fprintf(stdout, "%s %s\n", tag, one_line.c_str());
    std::fflush(stdout);
}

void on_script_done(GObject* source, GAsyncResult* result, gpointer) {
    guarded("finishing a test script", [&] {
        GErrorSlot err;
        GObjectPtr<JSCValue> value(
            webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, err.out()));
        if (!value) {
            print_line("clavora-test-error:", err.message());
            return;
        }
        GCharPtr json(jsc_value_is_undefined(value.get()) ? nullptr : jsc_value_to_json(value.get(), 0));
        print_line("clavora-test-result:", json ? json.get() : "undefined");
    });
}

void run_script(Shell& s, const std::string& body) {
    webkit_web_view_call_async_javascript_function(s.view, body.c_str(), static_cast<gssize>(body.size()), nullptr,
                                                   nullptr, "clavora-test", nullptr, on_script_done, nullptr);
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    if (event != WEBKIT_LOAD_FINISHED) return;
    auto& s = *static_cast<Shell*>(data);
    guarded("reporting a load", [&] {
        const char* uri = webkit_web_view_get_uri(view);
        print_line("clavora-test-load:", uri ? uri : "");
        s.page_loaded = true;
        while (!s.pending_scripts.empty()) {
            run_script(s, s.pending_scripts.front());
            s.pending_scripts.pop_front();
        }
    });
}

gboolean on_stdin(GIOChannel* channel, GIOCondition, gpointer data) {
    auto& s = *static_cast<Shell*>(data);
    gboolean keep = TRUE;
    guarded("reading a test script", [&] {
        gchar* line = nullptr;
        gsize length = 0;
        const GIOStatus status = g_io_channel_read_line(channel, &line, &length, nullptr, nullptr);
        GCharPtr owned(line);
        if (status == G_IO_STATUS_EOF || status == G_IO_STATUS_ERROR) {
            // End of input closes the window, as a user would.
            s.stdin_watch = 0;
            keep = FALSE;
            close_main_window(s);
            return;
        }
        if (status != G_IO_STATUS_NORMAL || !line) return;
        std::string body(line, length);
        while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.pop_back();
        if (body.empty()) return;
        if (s.page_loaded && s.view) {
            run_script(s, body);
        } else {
            s.pending_scripts.push_back(std::move(body));
        }
    });
    return keep;
}

// CLAVORA_TEST_CHOOSE_FILE names the file the page's file input receives in
// place of GTK's file chooser.
gboolean on_run_file_chooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer) {
    const char* chosen = std::getenv("CLAVORA_TEST_CHOOSE_FILE");
    if (!chosen || !*chosen) return FALSE;  // GTK's own dialog
    const gchar* files[] = {chosen, nullptr};
    webkit_file_chooser_request_select_files(request, files);
    return TRUE;
}

void install_test_hooks(Shell& s, WebKitSettings* settings) {
    webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
    g_signal_connect(s.view, "load-changed", G_CALLBACK(on_load_changed), &s);
    g_signal_connect(s.view, "run-file-chooser", G_CALLBACK(on_run_file_chooser), &s);
    const char* use_stdin = std::getenv("CLAVORA_TEST_STDIN");
    if (use_stdin && std::string(use_stdin) == "1") {
        GIOChannel* channel = g_io_channel_unix_new(0);
        s.stdin_watch = g_io_add_watch(channel, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), on_stdin, &s);
        g_io_channel_unref(channel);  // the watch holds its own reference
    }
}
#endif

// ---- the main window --------------------------------------------------------

void on_window_destroy(GtkWidget*, gpointer data) {
    auto& s = *static_cast<Shell*>(data);
    s.window = nullptr;
    s.view = nullptr;
    s.content = nullptr;
    if (s.space_timer) g_source_remove(s.space_timer);
    s.space_timer = 0;
    s.backups.set_window(nullptr, nullptr);
}

void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;  // never asked for by the shell
    auto& s = *static_cast<Shell*>(data);
    guarded("recovering from a web process crash", [&] {
        const char* why = reason == WEBKIT_WEB_PROCESS_CRASHED ? "crashed" : "out of memory";
        if (s.crashes.after_crash(core::CrashRecovery::Clock::now()) == core::CrashAction::Reload) {
            g_printerr("clavora: the web process ended (%s); reloading the page\n", why);
            webkit_web_view_reload(view);
            return;
        }
        g_printerr("clavora: the web process ended (%s) again; showing the error page\n", why);
        const char* uri = webkit_web_view_get_uri(view);
        const std::string address = uri && *uri ? uri : s.start_uri;
        const std::string html(core::kCrashPageHtml);
        // In the crashed address's place, so that reloading goes back there.
        webkit_web_view_load_alternate_html(view, html.c_str(), address.c_str(), address.c_str());
    });
}

void set_builtin_icon(GtkWindow* window, const core::RgbaImage& icon) {
    if (icon.width == 0 || icon.height == 0) return;
    GBytesPtr bytes(g_bytes_new(icon.pixels.data(), icon.pixels.size()));
    GObjectPtr<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_bytes(bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                           static_cast<int>(icon.width), static_cast<int>(icon.height),
                                                           static_cast<int>(icon.width * 4)));
    gtk_window_set_icon(window, pixbuf.get());
}

// The icons folder of an installed copy (<prefix>/share/icons beside
// <prefix>/bin/clavora), or "" when this executable is not installed there.
std::string installed_icons_folder() {
    GCharPtr exe(g_file_read_link("/proc/self/exe", nullptr));
    if (!exe) return {};
    GCharPtr bin(g_path_get_dirname(exe.get()));
    GCharPtr icons(g_build_filename(bin.get(), CLAVORA_BIN_TO_DATA, "icons", nullptr));
    GCharPtr folder(g_canonicalize_filename(icons.get(), nullptr));
    return g_file_test(folder.get(), G_FILE_TEST_IS_DIR) ? std::string(folder.get()) : std::string();
}

// Installed, the window shows the icon theme's images (the ones the menu and
// the dock show, at every size); run from the build folder, its built-in icon.
void set_window_icon(GtkWindow* window, const core::AppContext& ctx) {
    const std::string id(ctx.config.identifier);
    const std::string folder = installed_icons_folder();
    if (!folder.empty()) {
        GtkIconTheme* theme = gtk_icon_theme_get_default();
        // A copy unpacked elsewhere than /usr or /usr/local is outside the
        // theme's usual search path.
        gchar** path = nullptr;
        gint count = 0;
        gtk_icon_theme_get_search_path(theme, &path, &count);
        bool searched = false;
        for (gint i = 0; i < count; ++i) searched = searched || folder == path[i];
        g_strfreev(path);
        if (!searched) gtk_icon_theme_append_search_path(theme, folder.c_str());
        if (gtk_icon_theme_has_icon(theme, id.c_str())) {
            gtk_window_set_icon_name(window, id.c_str());
            return;
        }
    }
    set_builtin_icon(window, ctx.window_icon);
}

void make_profile_folder(const std::string& path) {
    // Owner-only: the profile holds the user's progress and cookies.
    if (g_mkdir_with_parents(path.c_str(), 0700) != 0)
        throw SetupError("cannot create " + path + ": " + std::strerror(errno));
}

// Runs before any script of the page, in every page the window loads.
void add_start_script(WebKitUserContentManager* content, const std::string& source) {
    gtk::UserScriptPtr script(webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(content, script.get());  // takes its own reference
}

// Tells the page, before any of its scripts runs, that nothing is drawn by a
// GPU: it then picks light effects (no backdrop blur, no endless animation),
// which software rendering cannot draw at the typist's pace.
void announce_software_rendering(WebKitUserContentManager* content) {
    add_start_script(content, "document.documentElement.setAttribute('data-renderer', 'software');");
}

// Where progress is kept and whether it can be: a data folder that takes no
// file makes the page's storage drop every write without an error, so the
// page is told to say so.
void check_data_folder(Shell& s) {
    GCharPtr shown(g_filename_display_name(s.data_folder.c_str()));
    s.info.data_folder = shown.get();
    if (const auto error = core::probe_writable(s.data_folder)) {
        GCharPtr reason(g_utf8_make_valid(core::unwritable_reason(*error).c_str(), -1));
        g_printerr("clavora: progress cannot be saved: %s (%s)\n", reason.get(), shown.get());
        s.info.storage_problem = reason.get();
    }
}

std::string folder_for_people(const std::string& path) {
    GCharPtr shown(g_filename_display_name(path.c_str()));
    return shown.get();
}

// Before the web view opens the data folder: measures the free space, puts the
// last good copy back when the live files are gone or unreadable, or takes a
// new copy of healthy ones. Below the safe margin the files are not touched
// and the web view runs with storage of its own.
void prepare_storage(Shell& s) {
    s.storage = core::storage_folders(s.data_folder);
    const auto free_bytes = core::free_disk_bytes(s.data_folder);
    const core::StorageStartup startup =
        core::start_storage(s.storage, free_bytes, folder_for_people(s.data_folder));
    for (const auto& line : startup.messages) g_printerr("clavora: %s\n", line.c_str());
    s.storage_open = startup.open_storage;
    s.info.storage_off = !startup.open_storage;
    s.info.restored_from = startup.restored_from;
    s.info.restored_values = startup.restored_values;
    if (const auto report = s.space.observe(free_bytes, startup.stored_bytes))
        s.info.low_disk_free = report->low ? std::optional(report->free_bytes) : std::nullopt;
}

// The page learns of the storage at its start, and again at once when a
// later reading changes what it should show.
void install_start_scripts(Shell& s) {
    webkit_user_content_manager_remove_all_scripts(s.content);
    if (s.software_rendering) announce_software_rendering(s.content);
    add_start_script(s.content, core::shell_info_script(s.info));
}

void tell_page(Shell& s) {
    install_start_scripts(s);  // for a reload
    if (!s.view) return;
    const std::string script = core::shell_info_script(s.info);
    webkit_web_view_evaluate_javascript(s.view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
}

// Every few seconds: one statvfs and a stat of the storage files; the page
// hears only of a change.
constexpr guint kSpaceWatchSeconds = 2;

gboolean on_space_timer(gpointer data) {
    auto& s = *static_cast<Shell*>(data);
    guarded("watching the free space", [&] {
        const auto report =
            s.space.observe(core::free_disk_bytes(s.data_folder), core::storage_bytes(s.storage.live));
        if (!report) return;
        s.info.low_disk_free = report->low ? std::optional(report->free_bytes) : std::nullopt;
        if (report->low)
            g_printerr("clavora: the disk is almost full (%llu bytes free)\n",
                       static_cast<unsigned long long>(report->free_bytes));
        tell_page(s);
    });
    return G_SOURCE_CONTINUE;
}

// After the window has closed: the live files become the last good copy.
// Runs the main context for a while: the engine's processes are told to end
// and reaped through it.
void pump_for(std::chrono::milliseconds span) {
    const auto until = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < until)
        if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(5000);
}

// Releases the web context and waits (bounded) until the engine's processes
// have ended: its storage process keeps the progress open, and may still
// fold its journal in, until then.
void let_engine_go(Shell& s) {
    s.web_context.reset();
    const bool ended = core::wait_until([] { return core::running_children().empty(); }, kEngineExitWait,
                                        std::chrono::milliseconds(20), [] { return std::chrono::steady_clock::now(); },
                                        pump_for);
    if (!ended) g_printerr("clavora: the web engine's processes are still running after the window closed\n");
}

void copy_after_close(Shell& s) {
    if (!s.storage_open) return;
    let_engine_go(s);
    if (const auto problem =
            core::copy_at_close(s.storage, core::free_disk_bytes(s.data_folder), s.space.was_low(), pump_for))
        g_printerr("clavora: %s\n", problem->c_str());
}

void create_main_window(Shell& s) {
    const core::AppConfig& config = s.ctx.config;
    const core::WindowSettings& ws = config.window;

    const core::WebDataDirs dirs = core::web_data_dirs_from_environment(config.identifier);
    make_profile_folder(dirs.data);
    make_profile_folder(dirs.cache);
    s.data_folder = dirs.data;
    check_data_folder(s);
    prepare_storage(s);
    // Storage of its own keeps everything in memory: the page starts, and the
    // files on disk stay exactly as they are.
    GObjectPtr<WebKitWebsiteDataManager> manager(
        s.storage_open ? WEBKIT_WEBSITE_DATA_MANAGER(g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory",
                                                                  dirs.data.c_str(), "base-cache-directory",
                                                                  dirs.cache.c_str(), nullptr))
                       : webkit_website_data_manager_new_ephemeral());
    s.web_context.reset(webkit_web_context_new_with_website_data_manager(manager.get()));
    if (!s.web_context) throw SetupError("the web context could not be created");
    // One page whose files come from the executable itself: nothing to gain from keeping copies of
    // earlier pages or of loaded files around, only memory to lose.
    webkit_web_context_set_cache_model(s.web_context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

    if (config.ui.from_asset_table) {
        if (!s.ctx.assets) throw SetupError("no asset table");
        const std::string scheme(core::kUiScheme);
        webkit_web_context_register_uri_scheme(s.web_context.get(), scheme.c_str(), on_scheme_request, &s, nullptr);
        WebKitSecurityManager* security = webkit_web_context_get_security_manager(s.web_context.get());
        webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
    }

    GObjectPtr<WebKitSettings> settings(webkit_settings_new());
    webkit_settings_set_enable_javascript(settings.get(), ws.javascript ? TRUE : FALSE);
    // No page is ever gone back to: the screens are routes inside the one page.
    webkit_settings_set_enable_page_cache(settings.get(), FALSE);
    GObjectPtr<WebKitWebsitePolicies> policies(
        webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr));

    GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
    s.content = content.get();
    install_start_scripts(s);
    s.backups.attach(s.web_context.get(), content.get());
    s.sounds.attach(content.get());

    GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", s.web_context.get(), "settings",
                                              settings.get(), "website-policies", policies.get(),
                                              "user-content-manager", content.get(), nullptr));
    if (!view) throw SetupError("the web view could not be created");
    s.view = WEBKIT_WEB_VIEW(view);

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    s.window = window;
    GtkWindow* w = GTK_WINDOW(window);
    gtk_window_set_application(w, s.app);  // the application lives as long as its window
    const std::string title(ws.title);
    gtk_window_set_title(w, title.c_str());
    gtk_window_set_default_size(w, ws.size.width, ws.size.height);  // logical pixels
    gtk_window_set_resizable(w, ws.resizable ? TRUE : FALSE);
    gtk_window_set_decorated(w, ws.decorations ? TRUE : FALSE);
    gtk_window_set_deletable(w, ws.closable ? TRUE : FALSE);
    gtk_window_set_accept_focus(w, ws.focusable ? TRUE : FALSE);
    gtk_window_set_focus_on_map(w, ws.focus ? TRUE : FALSE);
    gtk_window_set_skip_taskbar_hint(w, ws.skip_taskbar ? TRUE : FALSE);
    gtk_window_set_keep_above(w, ws.always_on_top ? TRUE : FALSE);
    gtk_window_set_keep_below(w, ws.always_on_bottom ? TRUE : FALSE);
    set_window_icon(w, s.ctx);

    s.backups.set_window(w, s.view);
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(window, "destroy", G_CALLBACK(on_window_destroy), &s);
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), &s);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), &s);
#ifdef CLAVORA_TEST_HOOKS
    install_test_hooks(s, settings.get());
#endif

    webkit_web_view_load_uri(s.view, s.start_uri.c_str());
    s.space_timer = g_timeout_add_seconds(kSpaceWatchSeconds, on_space_timer, &s);
    if (ws.maximized) gtk_window_maximize(w);
    if (ws.visible) gtk_widget_show_all(window);
    if (ws.focus) gtk_widget_grab_focus(view);
}

// The first start creates the window; a later start of the program (another
// process, which then ends) brings it to the front instead.
void on_activate(GApplication*, gpointer data) {
    auto& s = *static_cast<Shell*>(data);
    if (s.window) {
        gtk_window_present(GTK_WINDOW(s.window));
        return;
    }
    try {
        create_main_window(s);
    } catch (const std::exception& e) {
        g_printerr("Failed to setup app: %s\n", e.what());
        s.exit_status = 101;
        close_main_window(s);
    } catch (...) {
        g_printerr("Failed to setup app: unknown error\n");
        s.exit_status = 101;
        close_main_window(s);
    }
}

// ---- another copy on the same data folder ---------------------------------

// Without a session bus every start is the first on the bus; the lock on the
// data folder is what keeps a second copy off the same progress. nullopt when
// there is no folder to lock (the window's setup then says why).
std::optional<core::InstanceLock> lock_data_folder(const core::AppContext& ctx) {
    std::string folder;
    try {
        folder = core::web_data_dirs_from_environment(ctx.config.identifier).data;
    } catch (const core::DataDirError&) {
        return std::nullopt;
    }
    if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) return std::nullopt;
    const std::string path = core::instance_lock_path(folder);
    core::InstanceLock lock(path);
    if (lock.state() == core::InstanceLock::State::Unavailable) {
        GCharPtr shown(g_filename_display_name(path.c_str()));
        g_printerr("clavora: cannot lock %s (%s); a copy started without a session bus will not be noticed\n",
                   shown.get(), g_strerror(lock.error()));
    }
    return lock;
}

// Another copy holds the data folder and could not be asked over the bus to
// raise its window: say so rather than open a second window on its progress.
void show_already_running(GApplication* application, const core::AppContext& ctx) {
    const std::string product(ctx.config.product_name);
    const std::string text = product + " is already running.";
    // GTK 3's message dialog no longer draws its type's icon, so the dialog
    // is laid out here the way a message dialog with its icon was.
    GtkWidget* dialog = gtk_dialog_new_with_buttons(product.c_str(), nullptr, GTK_DIALOG_MODAL, "_OK",
                                                    GTK_RESPONSE_OK, nullptr);
    GtkWindow* window = GTK_WINDOW(dialog);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    gtk_window_set_resizable(window, FALSE);
    set_window_icon(window, ctx);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    atk_object_set_role(gtk_widget_get_accessible(dialog), ATK_ROLE_ALERT);

    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
    gtk_container_set_border_width(GTK_CONTAINER(row), 12);
    GtkWidget* icon = gtk_image_new_from_icon_name("dialog-information", GTK_ICON_SIZE_DIALOG);
    gtk_widget_set_valign(icon, GTK_ALIGN_START);
    GtkWidget* label = gtk_label_new(text.c_str());
    gtk_label_set_xalign(GTK_LABEL(label), 0.0F);
    gtk_widget_set_size_request(label, 220, -1);
    gtk_box_pack_start(GTK_BOX(row), icon, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(row), label, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), row, TRUE, TRUE, 0);
    gtk_widget_show_all(row);
    // Registered as the primary on the bus (the other copy is not on it), this
    // process is the one a later start asks: it shows the dialog again.
    const gulong handler = g_signal_connect_swapped(application, "activate", G_CALLBACK(gtk_window_present), dialog);
    gtk_dialog_run(GTK_DIALOG(dialog));
    g_signal_handler_disconnect(application, handler);
    gtk_widget_destroy(dialog);
}

gboolean on_sigterm(gpointer data) {
    // Ends the application exactly like closing the window.
    guarded("handling SIGTERM", [&] { close_main_window(*static_cast<Shell*>(data)); });
    return G_SOURCE_CONTINUE;
}

// A DRM render node is what a GPU offers; without one (virtual machines, Xvfb,
// older laptops without drivers) WebKit draws everything in software.
bool has_render_node() {
    bool found = false;
    if (GDir* dri = g_dir_open("/dev/dri", 0, nullptr)) {
        while (const gchar* name = g_dir_read_name(dri)) found = found || g_str_has_prefix(name, "renderD");
        g_dir_close(dri);
    }
    return found;
}

// Without a render node WebKit's DMA-BUF renderer falls back to shared-memory
// buffers, and under X11 those were seen to stall after the first frame:
// requestAnimationFrame stops and the page stays blank. WebKit's older drawing
// path works there. A value the user set is left alone.
//
// The page's work per key press is small and done in its first moments, so on
// such a machine the optimizing JavaScript compilers spend more processor time
// than they save: measured in the real window, a fifth of the work per key.
// The web process inherits these settings; values the user set are kept.
void choose_renderer(bool software) {
    if (!software) return;
    g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
    g_setenv("JSC_useDFGJIT", "0", FALSE);
}

}  // namespace

int run_shell(const core::AppContext& context) {
    const bool software = !has_render_node();
    choose_renderer(software);  // before any other thread exists that could read the environment
    const std::string id(context.config.identifier);
    g_set_prgname(id.c_str());  // WM_CLASS and the program name
    const std::string product(context.config.product_name);
    g_set_application_name(product.c_str());

    // Opening the display takes the launcher's startup-notification id out of
    // the environment; a second start hands it on to the first.
    const char* launch_id = g_getenv("DESKTOP_STARTUP_ID");
    const std::string startup_id = launch_id ? launch_id : "";

    // The program takes no arguments of its own, and passes none to GTK.
    if (!gtk_init_check(nullptr, nullptr)) {
        const char* display = g_getenv("DISPLAY");
        throw ShellError(std::string("cannot open the display") + (display ? std::string(" '") + display + "'" : ""));
    }
    gdk_set_program_class(id.c_str());  // both halves of WM_CLASS are the identifier

    Shell shell(context);
    shell.software_rendering = software;
    GObjectPtr<GtkApplication> app(gtk_application_new(id.c_str(), G_APPLICATION_DEFAULT_FLAGS));
    shell.app = app.get();
    GApplication* application = G_APPLICATION(app.get());

    // Registering on the session bus decides which start is the first, and a
    // later start hands over to it; the lock below only decides when there is
    // no bus, or when the first copy is not on this one.
    GErrorSlot err;
    if (!g_application_register(application, nullptr, err.out()))
        throw ShellError(std::string("cannot register ") + id + ": " + err.message());
    if (g_application_get_is_remote(application)) {
        if (!startup_id.empty()) g_setenv("DESKTOP_STARTUP_ID", startup_id.c_str(), TRUE);
        return g_application_run(application, 0, nullptr);  // asks the first to raise its window
    }

    const std::optional<core::InstanceLock> lock = lock_data_folder(context);  // held until the process ends
    if (lock && lock->state() == core::InstanceLock::State::Taken) {
        show_already_running(application, context);
        return 0;
    }
    g_signal_connect(application, "activate", G_CALLBACK(on_activate), &shell);

    const guint term_source = g_unix_signal_add(SIGTERM, on_sigterm, &shell);
    const int status = g_application_run(application, 0, nullptr);
    g_source_remove(term_source);
    if (status == 0 && shell.exit_status == 0) guarded("copying the progress", [&] { copy_after_close(shell); });
#ifdef CLAVORA_TEST_HOOKS
    if (shell.stdin_watch) g_source_remove(shell.stdin_watch);
#endif
    return shell.exit_status != 0 ? shell.exit_status : status;
}

}  // namespace clavora::platform
