/*
 * Feeds lists of crash times to the recovery policy and compares the actions it picks, then checks
 * the markup of the crash page. Times are passed in as time points, so nothing sleeps.
 */
#include "core/crash_recovery.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace clavora {
namespace {

using core::CrashAction;
using std::chrono::seconds;

TEST(CrashRecovery, ReloadsOnceThenShowsTheErrorPageUntilTheWindowHasPassed) {
    struct Case {
        const char* label;
        std::vector<int> crash_at;  // seconds
        std::vector<CrashAction> actions;
    };
    const auto R = CrashAction::Reload;
    const auto E = CrashAction::ShowErrorPage;
    // Together the rows fix the window at 30 seconds: a crash 29 s after a reload gets the error
    // page, one at exactly 30 s reloads. In the last row 31 reloads because it is counted from 0,
    // not 29, and 40 is then only 9 s after that reload.
    const Case cases[] = {
        {"a single crash reloads", {0}, {R}},
        {"a second crash soon after shows the error page", {0, 3}, {R, E}},
        {"and so does every further one in the window", {0, 3, 20, 29}, {R, E, E, E}},
        {"crashes far apart each reload", {0, 30, 61}, {R, R, R}},
        {"the window counts from the last reload, not the last crash", {0, 29, 31, 40}, {R, E, R, E}},
    };
    for (const auto& c : cases) {
        // A new object per row, since the policy remembers its last reload.
        core::CrashRecovery recovery;
        const auto start = core::CrashRecovery::Clock::time_point{} + seconds(1000);
        std::vector<CrashAction> got;
        for (int t : c.crash_at) got.push_back(recovery.after_crash(start + seconds(t)));
        EXPECT_EQ(got, c.actions) << c.label;
    }
}

TEST(CrashPage, OffersAReloadButton) {
    EXPECT_NE(core::kCrashPageHtml.find(R"html(<button type="button" id="reload" autofocus onclick="location.reload()">Reload</button>)html"),
              std::string_view::npos);
}

}  // namespace
}  // namespace clavora
