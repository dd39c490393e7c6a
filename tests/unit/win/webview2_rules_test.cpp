/*
 * Pins down the decision rules behind the WebView2 shell as plain value checks, with no window and
 * no runtime started. Two of the subjects, FailurePolicy and StartScriptSlot, remember earlier
 * calls, so their tests make ordered calls on one object and compare what comes back at each step.
 * The others are functions whose result depends on the arguments, checked one by one or against a
 * table. The tables print a label or the facts on a mismatch, so a failing row can be told from
 * its neighbours.
 */
#include "core/webview2_rules.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/backup_download.hpp"

namespace clavora {
namespace {

using core::EngineFailure;
using core::FailureAction;
using std::chrono::seconds;

TEST(FailurePolicy, RecoversOnceFromEachKindOfExitAndReloadsAnUnresponsivePageOnlyWhenItStaysSo) {
    const auto Exit = EngineFailure::PageExited;
    const auto Hang = EngineFailure::PageUnresponsive;
    const auto Browser = EngineFailure::BrowserExited;
    const auto Helper = EngineFailure::Other;
    const auto N = FailureAction::Nothing;
    const auto R = FailureAction::Reload;
    const auto C = FailureAction::ShowCrashPage;
    const auto B = FailureAction::RestartBrowser;
    const auto G = FailureAction::GiveUp;
    struct Case {
        const char* label;
        std::vector<std::pair<int, EngineFailure>> events;  // seconds, kind
        std::vector<FailureAction> actions;
    };
    // Exit pairs lie on either side of the 30 s window: 0 and 5 give Reload then ShowCrashPage, 0
    // and 31 give Reload twice. Unresponsive reports are counted instead: the third close one
    // reloads and the count starts again, so those at 15 and 20 are one and two. In the gap case
    // the 55 s between 5 and 60 reset the count, which leaves 60 and 65 at one and two and short
    // of a reload.
    const Case cases[] = {
        {"a page exit reloads, a second within 30 s shows the crash page", {{0, Exit}, {5, Exit}}, {R, C}},
        {"page exits far apart each reload", {{0, Exit}, {31, Exit}}, {R, R}},
        {"unresponsive reports every few seconds: noted twice, reloaded at the third",
         {{0, Hang}, {5, Hang}, {10, Hang}}, {N, N, R}},
        {"and counted afresh after that reload", {{0, Hang}, {5, Hang}, {10, Hang}, {15, Hang}, {20, Hang}}, {N, N, R, N, N}},
        {"however many come, never the crash page", {{0, Hang}, {1, Hang}, {2, Hang}, {3, Hang}, {4, Hang}, {5, Hang}},
         {N, N, R, N, N, R}},
        {"a gap means it answered in between", {{0, Hang}, {5, Hang}, {60, Hang}, {65, Hang}}, {N, N, N, N}},
        {"unresponsiveness is no crash: a page exit after it still reloads", {{0, Hang}, {2, Hang}, {4, Hang}, {6, Exit}},
         {N, N, R, R}},
        {"a page exit ends the unresponsive streak", {{0, Hang}, {2, Hang}, {3, Exit}, {4, Hang}}, {N, N, R, N}},
        {"a browser exit restarts, a second within 30 s gives up", {{0, Browser}, {10, Browser}}, {B, G}},
        {"browser exits far apart each restart", {{0, Browser}, {40, Browser}}, {B, B}},
        {"page and browser exits are counted apart", {{0, Exit}, {1, Browser}, {2, Exit}}, {R, B, C}},
        {"helper processes are left to the engine", {{0, Helper}, {1, Helper}}, {N, N}},
    };
    for (const auto& c : cases) {
        // A new policy for each row, because what it remembers would carry over into the next
        // case.
        core::FailurePolicy policy;
        // Starts 1000 s past the clock's zero, so that an event at second 0 is not the default
        // time_point.
        const auto start = core::FailurePolicy::Clock::time_point{} + seconds(1000);
        std::vector<FailureAction> got;
        for (const auto& [at, kind] : c.events) got.push_back(policy.after(kind, start + seconds(at)));
        EXPECT_EQ(got, c.actions) << c.label;
    }
}

TEST(WindowSize, TheWebViewHidesWhileMinimizedOnly) {
    EXPECT_EQ(core::visible_after_size(0), true);   // restored
    EXPECT_EQ(core::visible_after_size(1), false);  // minimized
    EXPECT_EQ(core::visible_after_size(2), true);   // maximized
    // For these codes the answer is neither show nor hide, so a caller must test for a value
    // before using it.
    EXPECT_EQ(core::visible_after_size(3), std::nullopt);
    EXPECT_EQ(core::visible_after_size(4), std::nullopt);
}

// Each replace() gives a ticket and, in remove, the id of a script to take out now. added()
// returns false when the id belongs to a ticket that has been overtaken.
TEST(StartScriptSlot, AnIdThatArrivesAfterANewerScriptWasAskedForIsStale) {
    core::StartScriptSlot slot;
    const auto first = slot.replace();
    EXPECT_FALSE(first.remove);
    // The facts change before WebView2 has named the first script.
    const auto second = slot.replace();
    EXPECT_FALSE(second.remove);
    EXPECT_FALSE(slot.added(first.ticket, L"1")) << "the first script's id must be removed when it comes";
    EXPECT_TRUE(slot.added(second.ticket, L"2"));
    EXPECT_EQ(slot.current(), L"2");
    // Once named, the next change removes it at once.
    const auto third = slot.replace();
    EXPECT_EQ(third.remove, L"2");
    // replace() has handed the id out for removal, so the slot holds none until the third script
    // is named; otherwise the same id could be removed twice.
    EXPECT_FALSE(slot.current());
    EXPECT_TRUE(slot.added(third.ticket, L"3"));
    EXPECT_EQ(slot.current(), L"3");
    // A new web view has none of the old one's scripts.
    const auto fourth = slot.replace();
    slot.forget();
    // forget() also voids the ticket still waiting, so the late id is not stored and the next
    // replace() asks for no removal.
    EXPECT_FALSE(slot.added(fourth.ticket, L"4"));
    EXPECT_FALSE(slot.replace().remove);
}

TEST(CopyAtClose, OnlyAfterANormalExitOnceAKnownBrowserProcessHasEnded) {
    using core::CloseCopy;
    struct Case {
        core::CloseFacts facts;
        CloseCopy expected;
    };
    // The facts stand in the order printed below: normal_exit, storage_open, process_known,
    // process_exited. Rows with several facts false fix the precedence: all false gives
    // StorageOff, so storage that is not open outranks a failed exit, and an unknown process
    // outranks one that has not exited.
    const Case cases[] = {
        {{true, true, true, true}, CloseCopy::Copy},
        {{true, false, true, true}, CloseCopy::StorageOff},
        {{false, true, true, true}, CloseCopy::AfterFailure},
        {{true, true, false, false}, CloseCopy::NoProcess},
        {{true, true, true, false}, CloseCopy::StillRunning},
        {{false, false, false, false}, CloseCopy::StorageOff},
    };
    for (const auto& c : cases) {
        const auto got = core::copy_at_close_decision(c.facts);
        EXPECT_EQ(got, c.expected) << c.facts.normal_exit << c.facts.storage_open << c.facts.process_known
                                   << c.facts.process_exited;
        EXPECT_EQ(core::close_copy_note(got).empty(), got == CloseCopy::Copy || got == CloseCopy::StorageOff);
    }
}

TEST(InstanceMutexName, OnePerUserInTheGlobalNamespace) {
    const auto alice = core::instance_mutex_name(L"org.zerin.clavora", L"S-1-5-21-1-2-3-1001");
    EXPECT_EQ(alice, L"Global\\org.zerin.clavora.instance.S-1-5-21-1-2-3-1001");
    EXPECT_NE(alice, core::instance_mutex_name(L"org.zerin.clavora", L"S-1-5-21-1-2-3-1002"));
    // Only the namespace's backslash: another would name a missing folder.
    EXPECT_EQ(core::instance_mutex_name(L"a\\b", L"S-1").find(L'\\', 7), std::wstring::npos);
    EXPECT_EQ(core::instance_mutex_name(L"org.zerin.clavora", L""), L"Local\\org.zerin.clavora.instance");
}

TEST(EnginePartialName, ANameWhoseDownloadIsUnderWayIsTaken) {
    const std::string name = "clavora-progress-2026-03-01.json";
    struct Case {
        const char* label;
        std::vector<std::string> files;  // in the folder
        const char* chosen;
    };
    const Case cases[] = {
        {"nothing there", {}, "clavora-progress-2026-03-01.json"},
        {"only Chromium's partial file of it", {name + ".crdownload"}, "clavora-progress-2026-03-01 (2).json"},
        {"the file and a partial second", {name, "clavora-progress-2026-03-01 (2).json.crdownload"},
         "clavora-progress-2026-03-01 (3).json"},
    };
    for (const auto& c : cases) {
        // Plays the folder for taken_by_engine. In the last row the plain name is present and
        // "(2)" is present as .crdownload, so both count as taken and "(3)" is chosen.
        const auto exists = [&](const std::string& f) {
            for (const auto& file : c.files)
                if (file == f) return true;
            return false;
        };
        const auto chosen =
            core::free_file_name(name, [&](const std::string& n) { return core::taken_by_engine(n, exists); }, 5);
        EXPECT_EQ(chosen, c.chosen) << c.label;
    }
}

}  // namespace
}  // namespace clavora
