/*
 * Grants at most one automatic reload per kRepeatWindow; showing the error page leaves
 * last_reload_ unchanged.
 */
#include "core/crash_recovery.hpp"

namespace clavora::core {

CrashAction CrashRecovery::after_crash(Clock::time_point now) {
    if (last_reload_ && now - *last_reload_ < kRepeatWindow) return CrashAction::ShowErrorPage;
    last_reload_ = now;
    return CrashAction::Reload;
}

}  // namespace clavora::core
