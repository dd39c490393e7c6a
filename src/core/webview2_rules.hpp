#pragma once
// What the Windows shell does with WebView2's events: process failures, the
// window's size, the start script's id, the copy at close, the instance lock's
// name and the engine's name for a download in progress. Plain data, so that
// each rule is tested without a runtime.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/crash_recovery.hpp"

namespace clavora::core {

// ---- process failures ----------------------------------------------------------------------

enum class EngineFailure {
    PageExited,        // the page's render process ended
    PageUnresponsive,  // reported again every few seconds until it answers
    BrowserExited,     // the browser process ended: the web view is closed with it
    Other,             // helper processes: the engine starts them again itself
};

enum class FailureAction {
    Nothing,         // noted only
    Reload,          // reload the page
    ShowCrashPage,   // reload into the "stopped working" page
    RestartBrowser,  // a new environment and controller on the same data folder
    GiveUp,          // a dialog says so, and the program ends
};

class FailurePolicy {
public:
    using Clock = CrashRecovery::Clock;
    // Unresponsive reports in a row before the page is reloaded: a page busy
    // for a moment answers again without losing the run in progress.
    static constexpr int kUnresponsiveReloadAfter = 3;
    // A longer gap between two reports means the process answered in between.
    static constexpr Clock::duration kUnresponsiveGap = std::chrono::seconds(20);

    // Page exits and browser exits each follow CrashRecovery: the first is
    // recovered from, a second within its window is not. Being unresponsive
    // never counts as a crash.
    [[nodiscard]] FailureAction after(EngineFailure kind, Clock::time_point now);

private:
    CrashRecovery page_;
    CrashRecovery browser_;
    int unresponsive_in_a_row_ = 0;
    std::optional<Clock::time_point> last_unresponsive_;
};

// ---- the window ----------------------------------------------------------------------------

// WM_SIZE's size type (SIZE_RESTORED 0, SIZE_MINIMIZED 1, SIZE_MAXIMIZED 2):
// whether the web view is to be visible, or nullopt to leave it (the
// SIZE_MAXSHOW/SIZE_MAXHIDE notes about other windows).
[[nodiscard]] std::optional<bool> visible_after_size(unsigned size_type) noexcept;

// ---- the start script ----------------------------------------------------------------------

// The id of the script that tells the page the shell's facts. A script is
// replaced when the facts change, but WebView2 names its id only later, in a
// completion: an id that arrives after a newer script was asked for belongs to
// a stale script, which must be removed then.
class StartScriptSlot {
public:
    struct Replacement {
        std::uint64_t ticket;               // passed back with the id
        std::optional<std::wstring> remove;  // the script in place, to remove now
    };
    // A new script is being added.
    [[nodiscard]] Replacement replace();
    // The script asked for with `ticket` was added as `id`: true when it is
    // the current one (kept); false when stale (the caller removes `id`).
    [[nodiscard]] bool added(std::uint64_t ticket, std::wstring id);
    // The web view went, with its scripts: nothing is left to remove, and ids
    // still on their way are stale.
    void forget() noexcept;
    [[nodiscard]] const std::optional<std::wstring>& current() const noexcept { return current_; }

private:
    std::uint64_t latest_ = 0;
    std::optional<std::wstring> current_;
};

// ---- the copy at close ---------------------------------------------------------------------

struct CloseFacts {
    bool normal_exit = false;     // the window was closed, or the session ended
    bool storage_open = false;    // the web view opened the stored progress
    bool process_known = false;   // a browser process was ever reported
    bool process_exited = false;  // and it has ended, releasing the data folder
};

enum class CloseCopy { Copy, StorageOff, AfterFailure, NoProcess, StillRunning };

// The live files become the last good copy only once the browser process that
// held them has ended after a normal exit; without a known process a browser
// may still be opening LevelDB.
[[nodiscard]] CloseCopy copy_at_close_decision(const CloseFacts& facts) noexcept;
// Why no copy is taken, for standard error; empty for Copy and StorageOff.
[[nodiscard]] std::string_view close_copy_note(CloseCopy decision) noexcept;

// ---- one instance per user -----------------------------------------------------------------

// The instance mutex: in the Global namespace with the user's SID, so that
// each user, in any session, has one; without a SID, per session.
[[nodiscard]] std::wstring instance_mutex_name(std::wstring_view identifier, std::wstring_view user_sid);

// ---- downloads -----------------------------------------------------------------------------

// The name Chromium writes a download under until it is complete.
[[nodiscard]] std::string engine_partial_name(std::string_view final_name);
// A name is taken when it, or the engine's partial file of it, exists.
[[nodiscard]] bool taken_by_engine(const std::string& name, const std::function<bool(const std::string&)>& exists);

// ---- messages ------------------------------------------------------------------------------

// The dialog when the web view stopped and could not be started again.
[[nodiscard]] std::string stopped_message(std::string_view product, std::string_view reason);
// The dialog of a second start while the first has no window to bring forward.
[[nodiscard]] std::string already_running_message(std::string_view product);

}  // namespace clavora::core
