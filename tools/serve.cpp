// Loopback server for browser tests and benchmarks: answers
// http://127.0.0.1:N/ from the compiled-in asset table with the same
// resolution and content types as the shell, for every request the window
// could make. Bounded so that no client can make it answer without end or
// hold every worker.
//
//   clavora-serve --port N     (N = 0 picks a free port)

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "core/builtin.hpp"
#include "core/resolve.hpp"
#include "core/uri.hpp"

namespace {

// A browser opens about six connections per host; tests run one browser, and
// idle or slow clients must still leave workers free.
constexpr std::size_t kWorkers = 32;
constexpr time_t kReadTimeoutSeconds = 3;
constexpr time_t kWriteTimeoutSeconds = 5;
constexpr time_t kKeepAliveSeconds = 3;
constexpr std::size_t kMaxBody = 64 * 1024;  // the page sends no bodies
// The library answers any number of ranges, each up to the whole file; more
// than a handful is refused.
constexpr std::size_t kMaxRanges = 8;
// ECMAScript "." stops at a line break; a path may hold one (%0A).
constexpr const char* kEveryPath = "[\\s\\S]*";
// The library bounds each read, not a whole request: a client that sends a
// header line every few seconds would hold its worker without end. Reading
// one request (and the keep-alive wait before it) gets this long in all,
// counted from when a worker takes the connection: one that waited for a
// worker behind slow clients has had no chance to be read yet.
constexpr auto kRequestReadLimit = std::chrono::seconds(10);

// Connections whose next request is being read, and by when it must be in.
class ReadDeadlines {
public:
    using Clock = std::chrono::steady_clock;

    // Accepted: waiting for a worker, not yet timed.
    void add(int sock, const std::string& peer) {
        std::lock_guard lock(mutex_);
        entries_[sock] = {Clock::now() + kRequestReadLimit, peer, false};
    }
    // A worker has taken the connection: its first request is timed from now.
    void start(int sock) {
        std::lock_guard lock(mutex_);
        if (const auto it = entries_.find(sock); it != entries_.end()) {
            it->second.armed = true;
            it->second.deadline = Clock::now() + kRequestReadLimit;
        }
    }
    // The request has been read: it is being answered.
    void disarm(const std::string& peer) { set_armed(peer, false); }
    // Answered: the next request on the connection has the limit afresh.
    void rearm(const std::string& peer) { set_armed(peer, true); }

    // Ends the reading of connections past their limit, until asked to stop.
    // The watcher is joined before the program ends: a detached one went on
    // walking the table while exit() destroyed it, and aborted at SIGTERM.
    void watch(const std::stop_token& stop) {
        std::unique_lock lock(mutex_);
        while (!stop.stop_requested()) {
            // Wakes early only for a stop; the predicate never ends the wait.
            tick_.wait_for(lock, stop, std::chrono::milliseconds(250), [] { return false; });
            if (stop.stop_requested()) break;
            const auto now = Clock::now();
            for (auto it = entries_.begin(); it != entries_.end();) {
                // The number may belong to another file by now: only the same peer counts.
                if (peer_of(it->first) != it->second.peer) {
                    it = entries_.erase(it);
                } else if (it->second.armed && now >= it->second.deadline) {
                    shutdown(it->first, SHUT_RDWR);  // the library sees the end and closes it
                    it = entries_.erase(it);
                } else {
                    ++it;
                }
            }
        }
    }

    // "address:port" of a connected socket, as the library reports a request's peer.
    static std::string peer_of(int sock) {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        if (getpeername(sock, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return {};
        return peer_text(addr);
    }
    static std::string peer_text(const sockaddr_storage& addr) {
        char host[INET6_ADDRSTRLEN] = {};
        int port = 0;
        if (addr.ss_family == AF_INET) {
            const auto& in = reinterpret_cast<const sockaddr_in&>(addr);
            inet_ntop(AF_INET, &in.sin_addr, host, sizeof host);
            port = ntohs(in.sin_port);
        } else if (addr.ss_family == AF_INET6) {
            const auto& in6 = reinterpret_cast<const sockaddr_in6&>(addr);
            inet_ntop(AF_INET6, &in6.sin6_addr, host, sizeof host);
            port = ntohs(in6.sin6_port);
        } else {
            return {};
        }
        return std::string(host) + ":" + std::to_string(port);
    }

private:
    struct Entry {
        Clock::time_point deadline;
        std::string peer;
        bool armed;
    };
    void set_armed(const std::string& peer, bool armed) {
        std::lock_guard lock(mutex_);
        for (auto& [sock, e] : entries_) {
            if (e.peer != peer) continue;
            e.armed = armed;
            e.deadline = Clock::now() + kRequestReadLimit;
        }
    }

    std::mutex mutex_;
    std::condition_variable_any tick_;
    std::map<int, Entry> entries_;
};

ReadDeadlines read_deadlines;

// The library hands each accepted connection to its task queue at once, on the
// thread that accepted it (see accept below): the socket is passed between the
// two here.
thread_local int last_accepted = -1;

// The library's thread pool, which starts a connection's clock when a worker
// takes it.
class TimedPool final : public httplib::TaskQueue {
public:
    explicit TimedPool(std::size_t workers) : pool_(workers) {}
    void enqueue(std::function<void()> fn) override {
        const int sock = std::exchange(last_accepted, -1);
        pool_.enqueue([sock, fn = std::move(fn)] {
            if (sock >= 0) read_deadlines.start(sock);
            fn();
        });
    }
    void shutdown() override { pool_.shutdown(); }

private:
    httplib::ThreadPool pool_;
};

// The request target as sent, still percent-encoded, without query or fragment.
std::string raw_path(const httplib::Request& req) {
    std::string_view target = req.target.empty() ? std::string_view(req.path) : std::string_view(req.target);
    if (const auto end = target.find_first_of("?#"); end != std::string_view::npos) target = target.substr(0, end);
    if (target.find("://") != std::string_view::npos) {  // absolute form
        if (auto parts = clavora::core::parse_uri(target)) return parts->path;
    }
    return std::string(target);
}

int parse_port(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--port") {
        char* end = nullptr;
        const long port = std::strtol(argv[2], &end, 10);
        if (end && *end == '\0' && end != argv[2] && port >= 0 && port <= 65535) return static_cast<int>(port);
    }
    return -1;
}

}  // namespace

// The library accepts its connections through here (this program's accept
// comes before the C library's), so that each one's reading is timed.
extern "C" int accept(int fd, sockaddr* addr, socklen_t* len) {
    sockaddr_storage peer{};
    socklen_t peer_len = sizeof peer;
    const long sock = syscall(SYS_accept4, fd, &peer, &peer_len, 0);
    if (sock < 0) return -1;
    if (addr && len) {
        std::memcpy(addr, &peer, std::min<std::size_t>(*len, peer_len));
        *len = peer_len;
    }
    read_deadlines.add(static_cast<int>(sock), ReadDeadlines::peer_text(peer));
    last_accepted = static_cast<int>(sock);
    return static_cast<int>(sock);
}

int main(int argc, char** argv) {
    const int wanted = parse_port(argc, argv);
    if (wanted < 0) {
        std::fprintf(stderr, "usage: clavora-serve --port N   (0 picks a free port)\n");
        return 2;
    }

    // Signals are taken by one thread that stops the server cleanly.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGTERM);
    sigaddset(&stop_signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    try {
        httplib::Server server;
        // SO_REUSEADDR only: the library's default also sets SO_REUSEPORT, which
        // would let a second server share a busy port instead of failing.
        server.set_socket_options([](socket_t sock) {
            int yes = 1;
            setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        });
        server.new_task_queue = [] { return new TimedPool(kWorkers); };
        server.set_read_timeout(kReadTimeoutSeconds, 0);
        server.set_write_timeout(kWriteTimeoutSeconds, 0);
        server.set_keep_alive_timeout(kKeepAliveSeconds);
        server.set_payload_max_length(kMaxBody);
        const auto peer = [](const httplib::Request& req) { return req.remote_addr + ":" + std::to_string(req.remote_port); };
        server.set_pre_routing_handler([peer](const httplib::Request& req, httplib::Response&) {
            read_deadlines.disarm(peer(req));
            // The library would Brotli-compress every text answer at its highest
            // quality for a browser that accepts it: 1.6 s of a core for the main
            // script, on each page load of every browser test. The window's own
            // scheme answers uncompressed too. The request is the library's own
            // non-const object, handed to its handlers as const.
            const_cast<httplib::Request&>(req).headers.erase("Accept-Encoding");
            return httplib::Server::HandlerResponse::Unhandled;
        });
        server.set_logger([peer](const httplib::Request& req, const httplib::Response&) { read_deadlines.rearm(peer(req)); });
        // Stopped and joined when main's scope ends, before the table it walks is destroyed.
        const std::jthread watcher([](const std::stop_token& stop) { read_deadlines.watch(stop); });

        const auto& table = clavora::core::builtin_assets();
        // The window's scheme handler answers whatever the method; so does this.
        const httplib::Server::Handler answer = [&table](const httplib::Request& req, httplib::Response& res) {
            if (req.ranges.size() > kMaxRanges) {
                res.status = 416;
                return;
            }
            auto found = clavora::core::answer_request(table, raw_path(req));
            if (found.status == 200) {
                // Status left to the library: 200, or 206 for a byte range of the body.
                res.set_content(std::move(found.body), std::string(found.content_type));
            } else {
                res.status = found.status;
                res.set_content("Not Found", "text/plain");
            }
        };
        server.Get(kEveryPath, answer);  // and HEAD
        server.Post(kEveryPath, answer);
        server.Put(kEveryPath, answer);
        server.Patch(kEveryPath, answer);
        server.Delete(kEveryPath, answer);
        server.Options(kEveryPath, answer);
        server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
            res.status = 500;
            res.set_content("Internal Server Error", "text/plain");
        });

        int port = wanted;
        if (wanted == 0) {
            port = server.bind_to_any_port("127.0.0.1");
        } else if (!server.bind_to_port("127.0.0.1", wanted)) {
            port = -1;
        }
        if (port <= 0) {
            std::fprintf(stderr, "clavora-serve: cannot listen on 127.0.0.1:%d\n", wanted);
            return 1;
        }

        // The signal thread stops the server; it is woken by the same signal
        // when the server ends for another reason, and always joined, so it
        // never touches the server after main has let it go.
        std::atomic<bool> listening_over{false};
        std::thread stopper([&server, &listening_over, stop_signals] {
            int sig = 0;
            sigwait(&stop_signals, &sig);
            if (listening_over) return;
            // A signal that comes before the accept loop runs would find
            // nothing to stop: wait for the loop, or for its end.
            while (!server.is_running() && !listening_over) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            server.stop();
        });

        std::printf("listening on http://127.0.0.1:%d/\n", port);
        std::fflush(stdout);
        const bool clean = server.listen_after_bind();
        listening_over = true;
        pthread_kill(stopper.native_handle(), SIGTERM);  // no-op for a thread that has already taken one
        stopper.join();
        if (!clean) {
            std::fprintf(stderr, "clavora-serve: the listening socket failed\n");
            return 1;
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "clavora-serve: %s\n", e.what());
        return 1;
    }
}
