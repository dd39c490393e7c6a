/*
 * Reads CPU time and memory use of a group of processes from the text files under /proc.
 * process_tree yields the list of pids that the summing and per-process functions take, so a
 * caller collects the tree first and then measures it. The list is a snapshot: a process may end
 * at any moment after it, so each reader treats a file it cannot read as a missing or zero figure
 * and not as an error. CPU figures all pass through read_stat_file; memory figures come from
 * smaps_rollup.
 */
#include "proc_tree.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace clavora::bench {

namespace {

struct StatFields {
    std::string name;
    pid_t ppid = 0;
    std::uint64_t utime = 0;
    std::uint64_t stime = 0;
};

// A process's or a thread's stat file: the name is in parentheses and may hold spaces and
// parentheses, so fields are counted from the last ')'.
bool read_stat_file(const std::string& path, StatFields& out) {
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line)) return false;
    const auto open = line.find('(');
    const auto close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return false;
    // Starting after the last ')' keeps a name such as "a) b" from shifting the fields: the first
    // token is then the state letter.
    std::istringstream rest(line.substr(close + 1));
    std::vector<std::string> f;
    for (std::string tok; rest >> tok;) f.push_back(tok);
    // f[0] state, f[1] ppid, ..., f[11] utime, f[12] stime
    if (f.size() < 13) return false;
    out.name = line.substr(open + 1, close - open - 1);
    out.ppid = static_cast<pid_t>(std::strtol(f[1].c_str(), nullptr, 10));
    out.utime = std::strtoull(f[11].c_str(), nullptr, 10);
    out.stime = std::strtoull(f[12].c_str(), nullptr, 10);
    return true;
}

bool read_stat(pid_t pid, StatFields& out) { return read_stat_file("/proc/" + std::to_string(pid) + "/stat", out); }

}  // namespace

std::vector<pid_t> process_tree(pid_t root) {
    // Keyed by parent pid, since a stat file names only the parent; one pass over /proc gives the
    // links for the whole tree.
    std::multimap<pid_t, pid_t> children;
    std::error_code ec;
    // With the error code, a directory that cannot be opened gives an empty range instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        // Only all-digit names are processes; /proc also holds entries such as "meminfo".
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        const auto pid = static_cast<pid_t>(std::strtol(name.c_str(), nullptr, 10));
        StatFields s;
        if (read_stat(pid, s)) children.emplace(s.ppid, pid);
    }
    std::vector<pid_t> out{root};
    // Breadth-first: out is both the result and the queue. Root 10 with children 11 and 12, and 13
    // below 11, gives 10, 11, 12, 13. The loop goes by index because push_back may move the
    // elements.
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto [from, to] = children.equal_range(out[i]);
        for (auto it = from; it != to; ++it) out.push_back(it->second);
    }
    return out;
}

std::uint64_t cpu_ticks(const std::vector<pid_t>& pids) {
    std::uint64_t sum = 0;
    for (const pid_t pid : pids) {
        StatFields s;
        if (read_stat(pid, s)) sum += s.utime + s.stime;
    }
    return sum;
}

std::vector<std::uint64_t> cpu_ticks_each(const std::vector<pid_t>& pids) {
    std::vector<std::uint64_t> out;
    out.reserve(pids.size());
    for (const pid_t pid : pids) {
        StatFields s;
        // The 0 keeps result i matched to pids[i].
        out.push_back(read_stat(pid, s) ? s.utime + s.stime : 0);
    }
    return out;
}

std::map<std::string, std::uint64_t> cpu_ticks_by_thread(pid_t pid) {
    std::map<std::string, std::uint64_t> out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        StatFields s;
        if (read_stat_file(entry.path().string() + "/stat", s)) out[s.name] += s.utime + s.stime;
    }
    return out;
}

std::string command_name(pid_t pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

long ticks_per_second() { return sysconf(_SC_CLK_TCK); }

std::uint64_t pss_kb(const std::vector<pid_t>& pids) {
    std::uint64_t sum = 0;
    for (const pid_t pid : pids) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
        for (std::string line; std::getline(in, line);) {
            // The colon matters: without it "Pss_Anon:" and the other partial figures would match
            // too.
            if (line.rfind("Pss:", 0) == 0) {
                sum += std::strtoull(line.c_str() + 4, nullptr, 10);
                break;
            }
        }
    }
    return sum;
}

std::vector<ProcessMemory> memory_by_process(const std::vector<pid_t>& pids) {
    std::vector<ProcessMemory> out;
    for (const pid_t pid : pids) {
        ProcessMemory m;
        m.pid = pid;
        m.name = command_name(pid);
        // The result can therefore be shorter than pids; match entries by their pid, not by
        // position.
        if (m.name.empty()) continue;  // ended
        std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
        const auto field = [](const std::string& line, const char* key, std::uint64_t& into) {
            const std::size_t n = std::char_traits<char>::length(key);
            // The number parse skips the padding after the key and stops at the unit.
            if (line.compare(0, n, key) == 0) into = std::strtoull(line.c_str() + n, nullptr, 10);
        };
        for (std::string line; std::getline(in, line);) {
            field(line, "Pss:", m.pss);
            field(line, "Pss_Anon:", m.pss_anon);
            field(line, "Pss_File:", m.pss_file);
            field(line, "Pss_Shmem:", m.pss_shmem);
        }
        out.push_back(m);
    }
    return out;
}

}  // namespace clavora::bench
