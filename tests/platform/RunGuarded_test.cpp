/*
 * Runs a table of handlers through RunGuarded, with a fresh fake error report for each one. Every
 * handler must run. The result must be true only when the handler returns normally. The report
 * list must stay empty on success, and on failure it must hold the message of whatever was thrown,
 * whether an AppError, a CannotOpenFileError with its path and reason, or a standard library
 * exception.
 */
#include "platform/AppError.h"
#include "platform/ErrorReport.h"
#include "platform/doubles/FakePlatform.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

struct GuardCase {
    const char* Name;
    std::function<void()> Handler;
    bool Succeeds;
    std::vector<std::string> Reports;
};

TEST(RunGuarded, ReportsFailuresAndPassesSuccess) {
    const GuardCase cases[] = {
        {"quiet handler", [] {}, true, {}},
        {"program error", [] { throw AppError("JPEG error #53"); }, false, {"JPEG error #53"}},
        {"file error",
         [] { throw CannotOpenFileError("/p/face/1a.jpg", "No such file or directory"); },
         false,
         {"Cannot open file \"/p/face/1a.jpg\". No such file or directory"}},
        {"library error",
         [] { throw std::length_error("vector too long"); },
         false,
         {"vector too long"}},
    };
    for (const GuardCase& test : cases) {
        SCOPED_TRACE(test.Name);
        FakeErrorReport errors;
        bool ran = false;
        // ran is set before the handler is called, so it is still true when the handler throws.
        const bool succeeded = RunGuarded(errors, [&] {
            ran = true;
            test.Handler();
        });
        EXPECT_TRUE(ran);
        EXPECT_EQ(succeeded, test.Succeeds);
        EXPECT_EQ(errors.Reports, test.Reports);
    }
}

} // namespace
