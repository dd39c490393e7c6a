// The least a WebKitGTK window costs: a GTK window of the application's size holding a web view
// that shows a few lines of HTML, under the renderer settings the application uses. Prints
// "ready" once the page has loaded and runs until SIGTERM, for memory figures to compare with.
// Given an address, shows that page instead (bench/page-memory.sh weighs parts of the interface
// in the same window).

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <csignal>

namespace {

constexpr const char* kPage =
    "<!doctype html><html><head><meta charset='utf-8'><title>bare</title></head>"
    "<body style='font-family: sans-serif; background: #0f172a; color: #e2e8f0'>"
    "<h1>A bare page</h1><p>One heading and one paragraph.</p></body></html>";

bool has_render_node() {
    bool found = false;
    if (GDir* dri = g_dir_open("/dev/dri", 0, nullptr)) {
        while (const gchar* name = g_dir_read_name(dri)) found = found || g_str_has_prefix(name, "renderD");
        g_dir_close(dri);
    }
    return found;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer) {
    if (event != WEBKIT_LOAD_FINISHED) return;
    std::printf("ready\n");
    std::fflush(stdout);
}

gboolean on_sigterm(gpointer) {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
    // As the application does: without a GPU render node, WebKit's older drawing path.
    if (!has_render_node()) g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
    if (!gtk_init_check(nullptr, nullptr)) {
        std::fprintf(stderr, "bare-webview: cannot open the display\n");
        return 1;
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "bare WebKitGTK page");
    gtk_window_set_default_size(GTK_WINDOW(window), 1200, 800);
    GtkWidget* view = webkit_web_view_new();
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    g_unix_signal_add(SIGTERM, on_sigterm, nullptr);
    if (argc > 1)
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
    else
        webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), kPage, nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
