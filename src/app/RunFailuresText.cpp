/*
 * Builds the failure line from the reports whose outcome is Failed, naming at most NamesShown
 * files by their last path part.
 */
#include "app/RunFailuresText.h"

namespace {

// The line is one line: more names than these go into the count.
constexpr int NamesShown = 5;

} // namespace

std::string RunFailuresText(const std::vector<TFileReport>& reports, const TMessageList& messages) {
    std::string names;
    int failed = 0;
    for (const TFileReport& report : reports) {
        if (report.Result.Outcome != FileOutcome::Failed) {
            continue;
        }
        if (++failed <= NamesShown) {
            // Without a "/", rfind gives npos and npos + 1 wraps to 0, so the whole path is used;
            // "/a/b.mp3" gives "b.mp3".
            names += (names.empty() ? "" : ", ") + report.Path.substr(report.Path.rfind('/') + 1);
        }
    }
    if (failed == 0) {
        return {};
    }
    // With seven failures the first five are named and 7 goes into the "more" message.
    return failed <= NamesShown
               ? FillIn(messages[MsgRunEndFailedFiles], {names})
               : FillIn(messages[MsgRunEndFailedFilesMore], {names, std::to_string(failed)});
}
