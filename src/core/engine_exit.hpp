#pragma once
// Waiting for the web engine's helper processes to end after the window has
// closed. The engine's storage process holds the stored progress open (and
// may still fold its journal in) until it exits, so a copy taken earlier can
// catch the files mid-change or miss a file that is removed meanwhile.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace clavora::core {

// The process ids in one /proc/<pid>/task/<tid>/children file ("12 345 ").
// Anything that is not a positive number ends the list.
[[nodiscard]] std::vector<int> parse_pid_list(std::string_view text);

// The state letter of a /proc/<pid>/stat line ("123 (name with) spaces) S ..."),
// or '\0' when the line cannot be read. The name may hold anything, so the
// letter is found after its last closing parenthesis.
[[nodiscard]] char process_state(std::string_view stat_line);

// The processes this one started that are still running (zombies, which hold
// no files any more, are left out). Linux only: elsewhere always empty.
[[nodiscard]] std::vector<int> running_children(const std::string& proc_self = "/proc/self");

// Calls `done` until it answers true or `limit` has passed, calling `pause`
// between tries with the time to wait. True when `done` answered true.
// The clock and the pause are passed in so that tests need no real waits.
using SteadyNow = std::function<std::chrono::steady_clock::time_point()>;
[[nodiscard]] bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit,
                              std::chrono::milliseconds step, const SteadyNow& now,
                              const std::function<void(std::chrono::milliseconds)>& pause);

}  // namespace clavora::core
