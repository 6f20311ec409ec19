#pragma once

#include <QtGlobal>
#include <cstdint>
#include <mutex>
#include <string>

// The error lines FFmpeg logs while one file is read, from any of its threads.
class TLogSink final {
public:
    void Add(std::string line);
    // Lines since the sink began, also those that a decoder's own threads logged after the
    // packet that caused them was counted.
    std::int64_t Total();
    // Lines since the last Mark, and the first of them.
    std::int64_t CountSinceMark();
    std::string FirstSinceMark();
    void Mark();

private:
    std::mutex m_mutex;
    std::int64_t m_count = 0;
    std::int64_t m_total = 0;
    std::string m_first;
};

// Several files are read at once, each on a thread of its own, and FFmpeg's log is
// process-wide: a line goes to the sink of the thread that logs it. A decoder's own threads log
// through their copy of the decoder's context, which carries the sink as its opaque value (as
// does a container's context); anything else they log goes to the sink that last started such
// threads (SendThreadLinesTo).
class TLogScope final {
public:
    // Sets the calling thread's sink until the scope ends.
    explicit TLogScope(TLogSink& sink);
    ~TLogScope();
    Q_DISABLE_COPY_MOVE(TLogScope)

    // Lines of threads without a sink go to sink from now on.
    static void SendThreadLinesTo(TLogSink& sink);

private:
    TLogSink& m_sink;
};
