/*
 * Turns WebView2 events and facts into decisions, names and messages without calling the system:
 * the time comes in as an argument and the test for a file as a callback. Two classes keep state
 * between calls: FailurePolicy remembers earlier failures, and StartScriptSlot pairs the ticket
 * given out by replace with the id that added receives later. The other functions depend on their
 * arguments alone.
 */
#include "core/webview2_rules.hpp"

#include <utility>

namespace clavora::core {

FailureAction FailurePolicy::after(EngineFailure kind, Clock::time_point now) {
    switch (kind) {
        case EngineFailure::PageUnresponsive: {
            // Reports at 0, 15 and 30 seconds are each within the gap, so the third asks for a
            // reload; one that comes 21 seconds after the last starts again at 1.
            const bool streak = last_unresponsive_ && now - *last_unresponsive_ <= kUnresponsiveGap;
            unresponsive_in_a_row_ = streak ? unresponsive_in_a_row_ + 1 : 1;
            last_unresponsive_ = now;
            if (unresponsive_in_a_row_ < kUnresponsiveReloadAfter) return FailureAction::Nothing;
            // Starts the count afresh, so that the reloaded page gets its full number of reports
            // too.
            unresponsive_in_a_row_ = 0;
            last_unresponsive_.reset();
            return FailureAction::Reload;
        }
        case EngineFailure::PageExited:
            // Reports about a process that has ended must not count against the one that follows
            // it.
            unresponsive_in_a_row_ = 0;
            last_unresponsive_.reset();
            return page_.after_crash(now) == CrashAction::Reload ? FailureAction::Reload
                                                                 : FailureAction::ShowCrashPage;
        case EngineFailure::BrowserExited:
            unresponsive_in_a_row_ = 0;
            last_unresponsive_.reset();
            return browser_.after_crash(now) == CrashAction::Reload ? FailureAction::RestartBrowser
                                                                    : FailureAction::GiveUp;
        case EngineFailure::Other:
            break;
    }
    return FailureAction::Nothing;
}

std::optional<bool> visible_after_size(unsigned size_type) noexcept {
    switch (size_type) {
        case 0:  // SIZE_RESTORED
        case 2:  // SIZE_MAXIMIZED
            return true;
        case 1:  // SIZE_MINIMIZED
            return false;
        default:
            return std::nullopt;
    }
}

// Raising the ticket first makes ids still on their way stale. Two calls in a row give tickets 1
// and 2; added then refuses 1 and keeps 2. `remove` is empty when no id had arrived yet.
StartScriptSlot::Replacement StartScriptSlot::replace() {
    Replacement r{++latest_, std::exchange(current_, std::nullopt)};
    return r;
}

bool StartScriptSlot::added(std::uint64_t ticket, std::wstring id) {
    if (ticket != latest_) return false;
    current_ = std::move(id);
    return true;
}

// Clearing the id is not enough: without a new ticket number, an id still on its way would be
// accepted for a web view that is gone.
void StartScriptSlot::forget() noexcept {
    current_.reset();
    ++latest_;
}

// The order decides which reason is given: with storage off the answer is StorageOff even after a
// failure, so close_copy_note stays silent.
CloseCopy copy_at_close_decision(const CloseFacts& facts) noexcept {
    if (!facts.storage_open) return CloseCopy::StorageOff;
    if (!facts.normal_exit) return CloseCopy::AfterFailure;
    if (!facts.process_known) return CloseCopy::NoProcess;
    if (!facts.process_exited) return CloseCopy::StillRunning;
    return CloseCopy::Copy;
}

std::string_view close_copy_note(CloseCopy decision) noexcept {
    switch (decision) {
        case CloseCopy::AfterFailure:
            return "the program ended after a failure; the progress is not copied this time";
        case CloseCopy::NoProcess:
            return "the web view never reported its browser process; the progress is not copied this time";
        case CloseCopy::StillRunning:
            return "the web view is still running; the progress is not copied this time";
        case CloseCopy::Copy:
        case CloseCopy::StorageOff:
            break;
    }
    return {};
}

// Only the separator after the namespace may remain: identifier "a\b" without a SID gives
// "Local\a_b.instance".
std::wstring instance_mutex_name(std::wstring_view identifier, std::wstring_view user_sid) {
    // A backslash after the namespace would name a folder that does not exist.
    std::wstring id(identifier);
    for (wchar_t& c : id)
        if (c == L'\\') c = L'_';
    if (user_sid.empty()) return L"Local\\" + id + L".instance";
    std::wstring sid(user_sid);
    for (wchar_t& c : sid)
        if (c == L'\\') c = L'_';
    return L"Global\\" + id + L".instance." + sid;
}

std::string engine_partial_name(std::string_view final_name) { return std::string(final_name) + ".crdownload"; }

// While a download runs, perhaps only its partial file exists; testing that name as well keeps a
// second download from choosing the same one.
bool taken_by_engine(const std::string& name, const std::function<bool(const std::string&)>& exists) {
    return exists(name) || exists(engine_partial_name(name));
}

std::string stopped_message(std::string_view product, std::string_view reason) {
    return std::string(product) + " stopped working: " + std::string(reason) + ".\n\nStart " + std::string(product) +
           " again to go on.";
}

std::string already_running_message(std::string_view product) { return std::string(product) + " is already running."; }

}  // namespace clavora::core
