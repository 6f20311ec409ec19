/*
 * Routes FFmpeg's log lines into TLogSink objects, which count the error lines and keep the first
 * one. A TLogScope installs the callback once per process and binds its sink to the current
 * thread. A line from another thread goes to the sink held in its codec or format context's opaque
 * field; failing that, it goes to the single process-wide sink set by SendThreadLinesTo. With no
 * sink at all, FFmpeg's default printing applies. Mark starts a new count and first line, while
 * Total keeps counting across marks.
 */
#include "check/DecodeLog.h"

#include <cstdarg>
#include <cstdio>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

namespace {

thread_local TLogSink* t_sink = nullptr;
// Guarded by its mutex, so that a sink is not dropped while a line is added to it.
std::mutex g_threadedMutex;
TLogSink* g_threadedSink = nullptr;

TLogSink* SinkOfContext(void* context) {
    // An FFmpeg logging context begins with a pointer to its AVClass, which tells which context
    // type the opaque field can be read from.
    const AVClass* avClass = context ? *static_cast<AVClass**>(context) : nullptr;
    if (avClass == avcodec_get_class()) {
        return static_cast<TLogSink*>(static_cast<AVCodecContext*>(context)->opaque);
    }
    if (avClass == avformat_get_class()) {
        return static_cast<TLogSink*>(static_cast<AVFormatContext*>(context)->opaque);
    }
    return nullptr;
}

// The line as the check shows it: the logging context's name, then the text.
std::string LineText(void* context, const char* format, va_list args) {
    char text[1024];
    // Longer messages are cut at 1,023 characters.
    std::vsnprintf(text, sizeof text, format, args);
    std::string line = text;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) {
        line.pop_back();
    }
    // A line that was only whitespace is dropped rather than counted.
    if (line.empty()) {
        return line;
    }
    const AVClass* avClass = context ? *static_cast<AVClass**>(context) : nullptr;
    if (avClass != nullptr && avClass->item_name != nullptr) {
        line = std::string(avClass->item_name(context)) + ": " + line;
    }
    return line;
}

void LogCallback(void* context, int level, const char* format, va_list args) {
    TLogSink* sink = t_sink != nullptr ? t_sink : SinkOfContext(context);
    if (sink == nullptr) {
        const std::lock_guard lock(g_threadedMutex);
        if (g_threadedSink == nullptr) {
            av_log_default_callback(context, level, format, args);
        } else if (level <= AV_LOG_ERROR) {
            if (std::string line = LineText(context, format, args); !line.empty()) {
                g_threadedSink->Add(std::move(line));
            }
        }
        return;
    }
    if (level > AV_LOG_ERROR) {
        return;
    }
    if (std::string line = LineText(context, format, args); !line.empty()) {
        sink->Add(std::move(line));
    }
}

} // namespace

void TLogSink::Add(std::string line) {
    const std::lock_guard lock(m_mutex);
    ++m_count;
    ++m_total;
    // Only the first line since the last Mark is kept; later ones are only counted.
    if (m_first.empty()) {
        m_first = std::move(line);
    }
}

std::int64_t TLogSink::Total() {
    const std::lock_guard lock(m_mutex);
    return m_total;
}

std::int64_t TLogSink::CountSinceMark() {
    const std::lock_guard lock(m_mutex);
    return m_count;
}

std::string TLogSink::FirstSinceMark() {
    const std::lock_guard lock(m_mutex);
    return m_first;
}

void TLogSink::Mark() {
    const std::lock_guard lock(m_mutex);
    // The total is left alone, so it still counts every line across marks.
    m_count = 0;
    m_first.clear();
}

TLogScope::TLogScope(TLogSink& sink) : m_sink(sink) {
    static std::once_flag installed;
    // The callback is process-wide, so it is installed by the first scope only.
    std::call_once(installed, [] { av_log_set_callback(LogCallback); });
    t_sink = &sink;
}

TLogScope::~TLogScope() {
    // The threaded sink is cleared only if it is this scope's, and under the mutex, so the
    // callback cannot add to a sink whose scope has ended.
    t_sink = nullptr;
    const std::lock_guard lock(g_threadedMutex);
    if (g_threadedSink == &m_sink) {
        g_threadedSink = nullptr;
    }
}

void TLogScope::SendThreadLinesTo(TLogSink& sink) {
    const std::lock_guard lock(g_threadedMutex);
    g_threadedSink = &sink;
}
