/*
 * Tests the helpers for waiting on child processes at exit: parsing a list of process ids, reading
 * the state letter from a stat line, listing the children that still run, and polling with a time
 * limit. The listing is run against a made-up process folder, and the polling against a fake
 * clock, so neither needs real children or real delays.
 */
#include "core/engine_exit.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace clavora {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

TEST(EngineExit, ChildListsAreReadUpToTheFirstThingThatIsNoProcessId) {
    const struct {
        const char* text;
        std::vector<int> pids;
    } cases[] = {
        {"", {}},
        {"12 345 ", {12, 345}},
        {"7\n", {7}},
        {"  8   9", {8, 9}},
        {"10 x 11", {10}},
        {"0 5", {}},
        {"-3 5", {}},
        {"12a 13", {}},
        {"99999999999999 1", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(core::parse_pid_list(c.text), c.pids) << '"' << c.text << '"';
}

TEST(EngineExit, TheStateLetterFollowsTheLastParenthesisOfTheName) {
    const struct {
        const char* line;
        char state;
    } cases[] = {
        {"123 (WebKitNetworkPr) S 1 2 3", 'S'},
        {"123 (odd) name) Z 1 2", 'Z'},
        {"123 (a (b)) R 1", 'R'},
        {"123 (cut", '\0'},
        {"123 (cut)", '\0'},
        {"", '\0'},
    };
    for (const auto& c : cases) EXPECT_EQ(core::process_state(c.line), c.state) << c.line;
}

TEST(EngineExit, OnlyRunningChildrenOfEveryThreadCount) {
    std::string tmpl = (fs::temp_directory_path() / "clavora-proc-XXXXXX").string();
    // mkdtemp writes the chosen name into tmpl, which is why the path is taken from it afterwards.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const fs::path proc = tmpl;
    const auto write = [](const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    };
    write(proc / "self/task/100/children", "201 202 ");
    write(proc / "self/task/101/children", "203 ");
    write(proc / "self/task/102/children", "");
    write(proc / "201/stat", "201 (WebKitNetworkPr) S 100");
    write(proc / "202/stat", "202 (WebKitWebProces) Z 100");  // ended, not yet reaped
    write(proc / "203/stat", "203 (WebKitWebProces) D 100");
    // 204 is listed nowhere; a listed child whose stat is gone has ended meanwhile.
    write(proc / "self/task/102/children", "205");
    auto running = core::running_children((proc / "self").string());
    // The order in which the threads are visited is not part of the check.
    std::sort(running.begin(), running.end());
    EXPECT_EQ(running, (std::vector<int>{201, 203}));
    fs::remove_all(proc);

    // This test process has started nothing that still runs.
    EXPECT_TRUE(core::running_children().empty());
}

TEST(EngineExit, WaitingEndsWhenDoneOrAtTheLimitWithoutOverrunningIt) {
    // Time moves only when pause is called, so the recorded pauses account for all the time that
    // passes.
    std::chrono::steady_clock::time_point now{};
    const auto clock = [&] { return now; };
    std::vector<milliseconds> pauses;
    const auto pause = [&](milliseconds ms) {
        pauses.push_back(ms);
        now += ms;
    };

    int calls = 0;
    // The condition holds at the third call, so there are two pauses between the calls.
    EXPECT_TRUE(core::wait_until([&] { return ++calls == 3; }, milliseconds(1000), milliseconds(20), clock, pause));
    EXPECT_EQ(pauses, (std::vector<milliseconds>{milliseconds(20), milliseconds(20)}));

    pauses.clear();
    EXPECT_FALSE(core::wait_until([] { return false; }, milliseconds(50), milliseconds(20), clock, pause));
    // The last pause is cut to what is left of the limit: 50 - 20 - 20 = 10.
    EXPECT_EQ(pauses, (std::vector<milliseconds>{milliseconds(20), milliseconds(20), milliseconds(10)}));

    pauses.clear();
    // Even with a limit of zero the condition is tested once, before any pause.
    EXPECT_TRUE(core::wait_until([] { return true; }, milliseconds(0), milliseconds(20), clock, pause));
    EXPECT_TRUE(pauses.empty());
}

}  // namespace
}  // namespace clavora
