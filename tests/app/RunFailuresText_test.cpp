/*
 * Checks RunFailuresText, which turns a run's file reports into a text naming the failed files. No
 * failures give an empty string, up to five are listed by file name, and more than five list the
 * first five and add the total count; salvaged and stopped files are never named.
 */
#include "app/RunFailuresText.h"

#include <gtest/gtest.h>

namespace {

TFileReport Report(const std::string& path, FileOutcome outcome) {
    TFileReport report;
    report.Path = path;
    report.Result.Outcome = outcome;
    return report;
}

TEST(RunFailuresText, NamesTheFailedFilesAndCountsThemPastFive) {
    const TMessageList messages = CreateMessageList();
    struct Case {
        int failed;
        std::string expected;
    };
    for (const Case& c : {Case{0, ""}, Case{1, "；失败：f0.mp3"},
                          Case{5, "；失败：f0.mp3, f1.mp3, f2.mp3, f3.mp3, f4.mp3"},
                          Case{7, "；失败：f0.mp3, f1.mp3, f2.mp3, f3.mp3, f4.mp3 等 7 个"}}) {
        SCOPED_TRACE(c.failed);
        // Files that were salvaged or stopped in are no failures.
        std::vector<TFileReport> reports{Report("/m/salvaged.mp3", FileOutcome::Salvaged),
                                         Report("/m/stopped.mp3", FileOutcome::Stopped)};
        for (int i = 0; i < c.failed; ++i) {
            // Odd indices put the file in a subfolder, yet only the file name appears: f1 under
            // /music/b/ shows as f1.mp3.
            reports.push_back(Report("/music/" + std::string(i % 2 ? "b/" : "") + "f" +
                                         std::to_string(i) + ".mp3",
                                     FileOutcome::Failed));
        }
        EXPECT_EQ(RunFailuresText(reports, messages), c.expected);
    }
}

} // namespace
