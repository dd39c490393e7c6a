/*
 * Pairs std::unique_ptr with the release function each GLib or WebKit type needs, so that a
 * reference or allocation is given back when its owner goes out of scope, also during an
 * exception. A pointer placed in a handle must be one the caller owns; a borrowed one would be
 * released once too often.
 */
#pragma once
// Owning handles for the GLib objects the shell keeps or passes around.

#include <glib-object.h>
#include <webkit2/webkit2.h>

#include <memory>

namespace clavora::platform::gtk {

struct GObjectUnref {
    void operator()(gpointer p) const noexcept {
        if (p) g_object_unref(p);
    }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GErrorFree {
    void operator()(GError* e) const noexcept {
        // The test is needed because the GErrorSlot destructor calls this directly, even when no
        // error was set.
        if (e) g_error_free(e);
    }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

// For out-parameters: `GErrorSlot err; f(..., err.out()); if (err) ...`
class GErrorSlot {
public:
    // GLib expects the slot to be null before a call, so one that already holds an error must not
    // be passed again.
    GError** out() noexcept { return &raw_; }
    explicit operator bool() const noexcept { return raw_ != nullptr; }
    // The text belongs to the error and ends with the slot; copy it to keep it longer.
    [[nodiscard]] const char* message() const noexcept { return raw_ ? raw_->message : ""; }
    ~GErrorSlot() { GErrorFree{}(raw_); }
    GErrorSlot() = default;
    GErrorSlot(const GErrorSlot&) = delete;
    GErrorSlot& operator=(const GErrorSlot&) = delete;

private:
    GError* raw_ = nullptr;
};

struct GFreeDeleter {
    void operator()(gpointer p) const noexcept { g_free(p); }
};
using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;

struct GBytesUnref {
    void operator()(GBytes* b) const noexcept {
        if (b) g_bytes_unref(b);
    }
};
using GBytesPtr = std::unique_ptr<GBytes, GBytesUnref>;

struct UserScriptUnref {
    void operator()(WebKitUserScript* s) const noexcept {
        if (s) webkit_user_script_unref(s);
    }
};
using UserScriptPtr = std::unique_ptr<WebKitUserScript, UserScriptUnref>;

}  // namespace clavora::platform::gtk
