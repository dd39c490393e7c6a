// A process and everything it started, read from /proc: CPU time and proportional memory.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <vector>

namespace clavora::bench {

// The process and all its descendants alive now (a web view's web and network processes hang
// below the application, sometimes behind a sandbox launcher).
std::vector<pid_t> process_tree(pid_t root);

// User plus system clock ticks of the processes alive now (ticks already spent by processes
// that have ended are not counted).
std::uint64_t cpu_ticks(const std::vector<pid_t>& pids);

// Clock ticks per second, for turning ticks into time.
long ticks_per_second();

// Proportional set size summed over the processes, in kB (shared pages split between sharers).
std::uint64_t pss_kb(const std::vector<pid_t>& pids);

}  // namespace clavora::bench
