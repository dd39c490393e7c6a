// A process and everything it started, read from /proc: CPU time and proportional memory.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace clavora::bench {

// The process and all its descendants alive now (a web view's web and network processes hang
// below the application, sometimes behind a sandbox launcher).
std::vector<pid_t> process_tree(pid_t root);

// User plus system clock ticks of the processes alive now (ticks already spent by processes
// that have ended are not counted).
std::uint64_t cpu_ticks(const std::vector<pid_t>& pids);

// The same, per process, in the order of `pids` (0 for a process that has ended).
std::vector<std::uint64_t> cpu_ticks_each(const std::vector<pid_t>& pids);

// User plus system clock ticks of one process's threads alive now, summed by thread name (a
// pool's threads share one): what inside a process does the work, such as a web process's main
// thread beside its audio and message threads. Empty once the process has ended.
std::map<std::string, std::uint64_t> cpu_ticks_by_thread(pid_t pid);

// A process's command name ("" once it has ended).
std::string command_name(pid_t pid);

// Clock ticks per second, for turning ticks into time.
long ticks_per_second();

// Proportional set size summed over the processes, in kB (shared pages split between sharers).
std::uint64_t pss_kb(const std::vector<pid_t>& pids);

// One process's share of memory, from /proc/<pid>/smaps_rollup, in kB.
struct ProcessMemory {
    pid_t pid = 0;
    std::string name;            // the command name
    std::uint64_t pss = 0;       // all of it
    std::uint64_t pss_anon = 0;  // heaps: JavaScript, decoded pictures, caches, the GL/pixman buffers
    std::uint64_t pss_file = 0;  // mapped libraries and files (fonts, ICU data)
    std::uint64_t pss_shmem = 0; // shared memory (the window's backing store shared between processes)
};

std::vector<ProcessMemory> memory_by_process(const std::vector<pid_t>& pids);

}  // namespace clavora::bench
