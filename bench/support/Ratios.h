// Speed goals as ratios between benchmarks of one run: the benchmarks run as
// usual, then each goal prints its ratio, the bound it must keep and whether
// it did. A goal that is a duration of its own (a frame encoded within
// 30 ms) prints the time, the bound and their ratio. A missed goal, or a
// benchmark that stops with an error, makes the run's exit status 1.
//
//   int main(int argc, char** argv) {
//       return runWithGoals(argc, argv, {{"BM_Send", "BM_Virtual", 2.5, "unhooked send / virtual call"}});
//   }
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

// A ratio shown beside the goals, with no bound of its own (as a figure
// measured against another implementation).
inline constexpr double kNoGoal = std::numeric_limits<double>::infinity();

struct RatioGoal {
    std::string measured;
    std::string baseline;
    double atMost;
    std::string what;
    std::string less = {};  // when given: (measured - less) / baseline, the cost one step adds
    double scale = 1;       // the ratio times this, as for wholes from per-item figures
};

struct TimeGoal {
    std::string measured;
    double atMostSeconds;
    std::string what;
};

// A ratio of two counters one benchmark reports, as for a figure that is not
// a time (resident memory after many steps beside it after a few).
struct CounterGoal {
    std::string benchmark;
    std::string measured;
    std::string baseline;
    double atMost;
    std::string what;
};

// Keeps each benchmark's CPU time (or wall time, when it asks for that) in seconds, whatever unit it reports in;
// with repetitions, the median of them.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) failed[run.run_name.function_name] = run.error_message;
            // A benchmark timed by wall clock (real or manual time) is judged by it.
            bool wall = !run.run_name.time_type.empty();
            double seconds = (wall ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime()) /
                             benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (run.run_type == Run::RT_Iteration && !medians.count(run.run_name.function_name))
                times[run.run_name.function_name] = seconds;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                times[run.run_name.function_name] = seconds;
                medians.insert(run.run_name.function_name);
            }
            if (run.run_type == Run::RT_Iteration)
                for (const auto& [name, counter] : run.counters) counters[run.run_name.function_name][name] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
    std::set<std::string> medians;
    std::map<std::string, std::string> failed;  // benchmarks that stopped with an error, and why
    std::map<std::string, std::map<std::string, double>> counters;
};

inline int runWithGoals(int argc, char** argv, const std::vector<RatioGoal>& goals,
                        const std::vector<TimeGoal>& timeGoals = {}, const std::vector<CounterGoal>& counterGoals = {}) {
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    int status = 0;
    std::printf("\n");
    auto failed = [&](const std::string& name) { return !name.empty() && reporter.failed.count(name); };
    auto notMeasured = [&](const std::string& what) {
        std::printf("%-58s not measured: a benchmark failed  MISSED\n", what.c_str());
        status = 1;
    };
    for (const RatioGoal& goal : goals) {
        if (failed(goal.measured) || failed(goal.baseline) || failed(goal.less)) {
            notMeasured(goal.what);
            continue;
        }
        auto m = reporter.times.find(goal.measured);
        auto b = reporter.times.find(goal.baseline);
        auto l = goal.less.empty() ? reporter.times.end() : reporter.times.find(goal.less);
        if (m == reporter.times.end() || b == reporter.times.end() || b->second <= 0) continue;
        if (!goal.less.empty() && l == reporter.times.end()) continue;
        double ratio = goal.scale * (m->second - (goal.less.empty() ? 0.0 : l->second)) / b->second;
        if (goal.atMost == kNoGoal) {
            std::printf("%-58s %8.2fx  (no goal)\n", goal.what.c_str(), ratio);
            continue;
        }
        bool kept = ratio <= goal.atMost;
        if (!kept) status = 1;
        std::printf("%-58s %8.2fx  (goal <= %.2fx)  %s\n", goal.what.c_str(), ratio, goal.atMost, kept ? "kept" : "MISSED");
    }
    for (const TimeGoal& goal : timeGoals) {
        if (failed(goal.measured)) {
            notMeasured(goal.what);
            continue;
        }
        auto m = reporter.times.find(goal.measured);
        if (m == reporter.times.end()) continue;
        double ratio = m->second / goal.atMostSeconds;
        bool kept = ratio <= 1;
        if (!kept) status = 1;
        std::printf("%-58s %8.2fx  (%.2f ms, goal <= %.2f ms)  %s\n", goal.what.c_str(), ratio, m->second * 1e3,
                    goal.atMostSeconds * 1e3, kept ? "kept" : "MISSED");
    }
    for (const CounterGoal& goal : counterGoals) {
        if (failed(goal.benchmark)) {
            notMeasured(goal.what);
            continue;
        }
        const auto& counters = reporter.counters[goal.benchmark];
        auto m = counters.find(goal.measured), b = counters.find(goal.baseline);
        if (m == counters.end() || b == counters.end() || b->second <= 0) continue;
        double ratio = m->second / b->second;
        bool kept = ratio <= goal.atMost;
        if (!kept) status = 1;
        std::printf("%-58s %8.3fx  (%.0f beside %.0f, goal <= %.2fx)  %s\n", goal.what.c_str(), ratio, m->second, b->second,
                    goal.atMost, kept ? "kept" : "MISSED");
    }
    for (const auto& [name, why] : reporter.failed) {
        std::printf("%-58s FAILED: %s\n", name.c_str(), why.c_str());
        status = 1;
    }
    benchmark::Shutdown();
    return status;
}
