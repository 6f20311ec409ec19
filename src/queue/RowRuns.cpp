/*
 * MergedRuns sorts the runs by First and joins those that overlap or touch. ComplementRuns then
 * walks the merged runs and collects the gaps within 0..count-1.
 */
#include "queue/RowRuns.h"

#include <algorithm>

std::vector<TRowRun> MergedRuns(std::vector<TRowRun> runs) {
    std::sort(runs.begin(), runs.end(),
              [](const TRowRun& a, const TRowRun& b) { return a.First < b.First; });
    std::vector<TRowRun> merged;
    for (const TRowRun& run : runs) {
        // Last + 1 joins touching runs too: {0, 2} and {3, 5} become {0, 5}.
        if (!merged.empty() && run.First <= merged.back().Last + 1) {
            merged.back().Last = std::max(merged.back().Last, run.Last);
        } else {
            merged.push_back(run);
        }
    }
    return merged;
}

std::vector<TRowRun> ComplementRuns(const std::vector<TRowRun>& merged, int count) {
    std::vector<TRowRun> rest;
    int next = 0;
    for (const TRowRun& run : merged) {
        // Runs {2, 3} with count 6 give {0, 1} and {4, 5}.
        if (run.First > next) {
            rest.push_back({next, run.First - 1});
        }
        next = run.Last + 1;
    }
    if (next < count) {
        rest.push_back({next, count - 1});
    }
    return rest;
}
