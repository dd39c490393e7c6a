// Answers every entry of the compiled-in table through the resolution code
// and prints timings and sizes. Prints figures only; asserts nothing.
//
//   clavora-bench-assets [rounds]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/builtin.hpp"
#include "core/resolve.hpp"

// Adds up the stored and original sizes in the table, then times one answer_request call per entry
// in each round. The samples are kept until the end, because the quantiles need them all in sorted
// order.
int main(int argc, char** argv) {
    using clock = std::chrono::steady_clock;
    // atoi gives 0 for text that is not a number; max lifts that and negatives to 1, so the
    // division by rounds below is never by zero.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const auto& table = clavora::core::builtin_assets();

    std::size_t compressed = 0, raw = 0;
    for (const auto& e : table.entries) {
        compressed += e.stream.size();
        raw += e.size;
    }

    std::vector<double> per_request_us;
    std::size_t served_bytes = 0;
    const auto start = clock::now();
    for (int r = 0; r < rounds; ++r) {
        for (const auto& e : table.entries) {
            const auto t0 = clock::now();
            // Copying the key into a string falls between the two clock reads, so it counts
            // towards the sample.
            const auto answer = clavora::core::answer_request(table, std::string(e.key));
            const auto t1 = clock::now();
            served_bytes += answer.body.size();
            per_request_us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        }
    }
    // Read before the sort, so sorting is not counted, though the loop's own bookkeeping is.
    const double total_s = std::chrono::duration<double>(clock::now() - start).count();
    std::sort(per_request_us.begin(), per_request_us.end());
    // Rounds the rank down: with 200 samples, q = 0.99 gives 197.01, so index 197.
    auto quantile = [&](double q) {
        if (per_request_us.empty()) return 0.0;
        const auto i = static_cast<std::size_t>(q * static_cast<double>(per_request_us.size() - 1));
        return per_request_us[i];
    };

    std::printf("asset table: %zu entries, %zu bytes compressed, %zu bytes uncompressed (%.1f%%)\n",
                table.entries.size(), compressed, raw, raw ? 100.0 * static_cast<double>(compressed) / static_cast<double>(raw) : 0.0);
    std::printf("answer every entry: %.2f ms per pass (%d passes)\n", 1000.0 * total_s / rounds, rounds);
    std::printf("per request: median %.1f us, p99 %.1f us, max %.1f us\n", quantile(0.5), quantile(0.99),
                per_request_us.empty() ? 0.0 : per_request_us.back());
    std::printf("decompression: %.0f MB/s of output\n", static_cast<double>(served_bytes) / 1e6 / total_s);
    return 0;
}
