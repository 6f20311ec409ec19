/*
 * Tests the per-file content check and the worker that runs it over many rows. CheckOnThreads
 * builds a libjpeg-backed picture check and a TContentCheck, then checks one file with a given
 * thread count. Figures reduces a result to its verdict number, error count, and first error's
 * byte, time and message. The figures must match across thread counts and repeated runs.
 * TCheckWorker checks several files of a list at once and emits FileStarted and FileChecked with
 * row indices, then Finished with a stopped flag.
 */
#include "SampleMedia.h"

#include "check/CheckWorker.h"
#include "check/ContentCheck.h"
#include "check/gui/QtPictureCheck.h"
#include "platform/gui/LibJpeg.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <mutex>

namespace {

TCheckResult CheckOnThreads(const std::string& path, int threads) {
    LibJpeg jpeg;
    TQtPictureCheck pictures(jpeg);
    TContentCheck check(pictures);
    // The stop flag is never set, so each check runs to the file's end.
    const std::atomic<bool> stop{false};
    return check.CheckFile(path, stop, nullptr, threads);
}

// What a report shows of a result.
std::string Figures(const TCheckResult& result) {
    // The verdict appears as its enum's number.
    std::string figures =
        std::to_string(static_cast<int>(result.Verdict)) + " " + std::to_string(result.ErrorCount);
    if (result.FirstError) {
        figures += " byte " + std::to_string(result.FirstError->Byte) + " at " +
                   std::to_string(result.FirstError->Seconds) + ": " + result.FirstError->Message;
    }
    return figures;
}

// Frame threads would log a packet's errors while later packets are read, the count and the
// first error's place changing from run to run: the figures are those of one thread, every time.
TEST(CheckFigures, AreTheSameOnEveryRunWithAnyThreads) {
    for (const char* name : {"overwritten.mp4", "zeroed.mp4", "overwritten.mkv"}) {
        SCOPED_TRACE(name);
        const std::string path = SampleMedia::Get().Path(name);
        const std::string single = Figures(CheckOnThreads(path, 1));
        // Each sample here is damaged, so there are errors whose count and first place could vary.
        ASSERT_NE(single.rfind("1 ", 0), std::string::npos) << single; // damaged
        for (int run = 0; run < 4; ++run) {
            // Four runs with 8 threads must each match the single-thread figures.
            EXPECT_EQ(Figures(CheckOnThreads(path, 8)), single);
        }
    }
}

class CheckWorkerTest : public testing::Test {
protected:
    CheckWorkerTest() : m_pictures(m_jpeg) {}

    // Seven formats in three states make 21 samples, plus one missing file, for 22 paths.
    std::vector<std::string> Library() const {
        std::vector<std::string> paths;
        for (const char* state : {"whole", "truncated", "overwritten"}) {
            for (const char* ext : {"mp4", "mp3", "jpg", "flac", "ogg", "png", "mkv"}) {
                paths.push_back(SampleMedia::Get().Path(std::string(state) + "." + ext));
            }
        }
        paths.push_back(SampleMedia::Get().Path("gone.mp3"));
        return paths;
    }

    LibJpeg m_jpeg;
    TQtPictureCheck m_pictures;
};

// Several files at once, each result with its row's index and in row order, each the same as a
// check of that file alone.
TEST_F(CheckWorkerTest, ChecksSeveralAtOnceAndGivesResultsInRowOrder) {
    const std::vector<std::string> paths = Library();
    // The last argument is 3 here; the test asks only that at least two files be in progress at
    // once.
    TCheckWorker worker(m_pictures, nullptr, 3);
    std::mutex mutex;
    int started = 0;
    int given = 0;
    int mostAtOnce = 0;
    std::vector<int> order;
    std::vector<TCheckResult> results;
    // A direct connection runs the lambda on whatever thread emits, so the mutex guards the shared
    // counters.
    QObject::connect(
        &worker, &TCheckWorker::FileStarted, &worker,
        [&](int, qint64) {
            const std::lock_guard lock(mutex);
            ++started;
            // Started minus given is the number of files begun but not yet reported at that
            // moment.
            mostAtOnce = std::max(mostAtOnce, started - given);
        },
        Qt::DirectConnection);
    QObject::connect(
        &worker, &TCheckWorker::FileChecked, &worker,
        [&](int index, const TCheckResult& result) {
            const std::lock_guard lock(mutex);
            ++given;
            order.push_back(index);
            results.push_back(result);
        },
        Qt::DirectConnection);
    QSignalSpy finished(&worker, &TCheckWorker::Finished);
    worker.Start(paths);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 120'000));
    // A false flag means the worker was not stopped.
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    ASSERT_EQ(order.size(), paths.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(order[i], static_cast<int>(i));
        // Each result must match a single-thread check of the same file.
        EXPECT_EQ(Figures(results[i]), Figures(CheckOnThreads(paths[i], 1))) << paths[i];
    }
    EXPECT_GE(mostAtOnce, 2);
}

// After a Stop, what was checked whole is given, still in order; the rest is not.
TEST_F(CheckWorkerTest, StopEndsEveryCheckAndGivesOnlyWholeResults) {
    std::vector<std::string> paths;
    for (int copy = 0; copy < 40; ++copy) {
        // Forty copies alternating between two formats, so the stop comes long before the list is
        // done.
        paths.push_back(SampleMedia::Get().Path(copy % 2 ? "whole.mkv" : "whole.mp4"));
    }
    TCheckWorker worker(m_pictures, nullptr, 2);
    std::vector<int> order;
    QObject::connect(
        &worker, &TCheckWorker::FileChecked, &worker,
        [&](int index, const TCheckResult& result) {
            order.push_back(index);
            EXPECT_EQ(result.Verdict, TCheckResult::Kind::Ok);
            // Stop is called from inside the first result's handler, on the emitting thread.
            worker.Stop();
        },
        Qt::DirectConnection);
    QSignalSpy finished(&worker, &TCheckWorker::Finished);
    worker.Start(paths);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 120'000));
    // A true flag means the worker was stopped, and it is no longer running.
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_FALSE(worker.Running());
    ASSERT_FALSE(order.empty());
    EXPECT_LT(order.size(), paths.size());
    // Results given before the stop took effect still arrive in row order.
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
}

} // namespace
