#pragma once
// Keeps every exception on this side of a GLib callback: what a callback
// throws is logged with where it happened and goes no further.

#include <glib.h>

#include <exception>
#include <utility>

namespace clavora::platform::gtk {

template <typename F>
void guarded(const char* where, F&& body) noexcept {
    try {
        std::forward<F>(body)();
    } catch (const std::exception& e) {
        g_printerr("clavora: %s: %s\n", where, e.what());
    } catch (...) {
        g_printerr("clavora: %s: unknown error\n", where);
    }
}

}  // namespace clavora::platform::gtk
