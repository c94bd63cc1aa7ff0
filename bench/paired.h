#pragma once
// A flow measured side by side with the same work done by the bare engine:
// the bare statements (bench/sql/<name>.sql) run through the same database
// layer on the same database, the two alternating run by run so that a busy
// machine slows both alike. Reports the medians of both, wall and CPU time,
// and their ratio against the flow's target, which both ratios must meet.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef BENCH_SQL_DIR
#error "BENCH_SQL_DIR names the folder of the bare statements"
#endif

namespace bench {

// The statements of bench/sql/<file>: each begins with a line
// "-- name: <name>" and runs to the next such line.
class BareSql {
public:
    explicit BareSql(const std::string& file) {
        std::ifstream in(std::string(BENCH_SQL_DIR) + "/" + file);
        if (!in) throw std::runtime_error("bare statements not found: " + file);
        std::string line, name;
        while (std::getline(in, line)) {
            if (line.rfind("-- name: ", 0) == 0) {
                name = line.substr(9);
                continue;
            }
            if (name.empty() || line.rfind("--", 0) == 0) continue;
            statements_[name] += line + "\n";
        }
    }
    const std::string& operator[](const std::string& name) const {
        auto it = statements_.find(name);
        if (it == statements_.end()) throw std::runtime_error("no bare statement named " + name);
        return it->second;
    }

private:
    std::map<std::string, std::string> statements_;
};

struct Time {
    double wallMs = 0, cpuMs = 0;
};

inline double clockMs(clockid_t id) {
    timespec t{};
    clock_gettime(id, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

inline Time timed(const std::function<void()>& work) {
    const double w0 = clockMs(CLOCK_MONOTONIC), c0 = clockMs(CLOCK_PROCESS_CPUTIME_ID);
    work();
    return {clockMs(CLOCK_MONOTONIC) - w0, clockMs(CLOCK_PROCESS_CPUTIME_ID) - c0};
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Pair {
    const char* flow;                 // what the line names
    double target;                    // the ratio the flow must stay under
    int rounds;                       // runs of each, alternating
    std::function<void()> ours;       // the flow
    std::function<void()> bare;       // the same work by the bare engine
    std::function<void()> before{};   // untimed, before every run (begin, tick)
    std::function<void()> after{};    // untimed, after every run (undo, rollback)
    // The bare work runs in another process (psql): only wall times compare.
    bool wallOnly = false;
};

// One benchmark iteration runs every round; the counters carry both medians
// and the ratios, and one line per flow says whether it meets its target.
inline void runPaired(benchmark::State& state, const Pair& p) {
    for (auto _ : state) {
        std::vector<double> oursWall, bareWall, oursCpu, bareCpu;
        auto run = [&p](const std::function<void()>& work) {
            if (p.before) p.before();
            Time t = timed(work);
            if (p.after) p.after();
            return t;
        };
        // A first run of each warms the page cache and the statement pool.
        run(p.ours);
        run(p.bare);
        for (int r = 0; r < p.rounds; ++r) {
            // Alternate which goes first, so neither always runs on a cache
            // the other warmed.
            for (int k = 0; k < 2; ++k) {
                const bool oursNow = (r + k) % 2 == 0;
                Time t = run(oursNow ? p.ours : p.bare);
                (oursNow ? oursWall : bareWall).push_back(t.wallMs);
                (oursNow ? oursCpu : bareCpu).push_back(t.cpuMs);
            }
        }
        const double ow = median(oursWall), bw = median(bareWall), oc = median(oursCpu), bc = median(bareCpu);
        state.SetIterationTime(ow / 1e3);
        state.counters["ours_ms"] = ow;
        state.counters["bare_ms"] = bw;
        state.counters["ratio"] = bw > 0 ? ow / bw : 0;
        state.counters["ours_cpu_ms"] = oc;
        state.counters["bare_cpu_ms"] = bc;
        state.counters["cpu_ratio"] = bc > 0 ? oc / bc : 0;
        const bool cpuMet = p.wallOnly || (bc > 0 && oc / bc <= p.target);
        if (p.wallOnly)
            std::printf("RATIO %-28s ours %8.1f ms  bare %8.1f ms  ratio %.2f (wall only)  target %.2f  %s  "
                        "[median of %d]\n",
                        p.flow, ow, bw, bw > 0 ? ow / bw : 0, p.target,
                        bw > 0 && ow / bw <= p.target ? "met" : "NOT met", p.rounds);
        else
            std::printf("RATIO %-28s ours %8.1f ms  bare %8.1f ms  ratio %.2f (CPU %.1f / %.1f ms = %.2f)  "
                        "target %.2f  %s  [median of %d]\n",
                        p.flow, ow, bw, bw > 0 ? ow / bw : 0, oc, bc, bc > 0 ? oc / bc : 0, p.target,
                        bw > 0 && ow / bw <= p.target && cpuMet ? "met" : "NOT met", p.rounds);
        std::fflush(stdout);
    }
}

} // namespace bench
