/*
 * Runs FFmpeg's command-line tools as child processes and turns what they print into strings,
 * packet lists, a duration or per-frame hashes. Every helper goes through Run, which starts the
 * program, waits up to two minutes and returns one of its output channels as UTF-8. The packet and
 * hash helpers then parse the CSV or framemd5 lines that come back.
 */
#include "FfmpegOracle.h"

#include <QProcess>
#include <QStringList>

namespace {

QString Run(const QString& program, const QStringList& arguments, bool errors) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(120'000);
    // Only the chosen channel is returned; the other channel's text is dropped.
    return QString::fromUtf8(errors ? process.readAllStandardError()
                                    : process.readAllStandardOutput());
}

} // namespace

std::string FfmpegDecodeErrors(const std::string& path) {
    // With -v error and the null muxer, FFmpeg decodes everything but writes no output, so
    // standard error holds nothing but decode errors.
    return Run("ffmpeg",
               {"-nostdin", "-v", "error", "-i", QString::fromStdString(path), "-f", "null", "-"},
               true)
        .toStdString();
}

std::string Ffprobe(const std::string& path, const std::string& entries) {
    // csv=p=0 drops the section name, so each line holds only the requested values,
    // comma-separated.
    return Run("ffprobe",
               {"-v", "error", "-of", "csv=p=0", "-show_entries", QString::fromStdString(entries),
                QString::fromStdString(path)},
               false)
        .toStdString();
}

std::vector<ProbedPacket> FirstStreamPackets(const std::string& path) {
    std::vector<ProbedPacket> packets;
    const QString lines = QString::fromStdString(Ffprobe(path, "packet=stream_index,pts,pos"));
    for (const QString& line : lines.split('\n')) {
        const QStringList fields = line.split(',');
        // Lines without exactly three fields, such as the empty one after the final newline, are
        // skipped. Position comes from the third field (pos) and Time from the second (pts).
        if (fields.size() == 3 && fields[0] == "0") {
            packets.push_back({fields[2].toLongLong(), fields[1].toLongLong()});
        }
    }
    return packets;
}

double FfprobeDuration(const std::string& path) {
    bool ok = false;
    const double seconds = Run("ffprobe",
                               {"-v", "error", "-show_entries", "format=duration", "-of",
                                "default=noprint_wrappers=1:nokey=1", QString::fromStdString(path)},
                               false)
                               .trimmed()
                               .toDouble(&ok);
    // When the trimmed output is not a number, for example when nothing is printed, ok stays false
    // and -1 is returned.
    return ok ? seconds : -1;
}

std::vector<std::string> DecodedFrameHashes(const std::string& path, const std::string& kind) {
    const QString lines = Run("ffmpeg",
                              {"-nostdin", "-v", "error", "-i", QString::fromStdString(path),
                               "-map", QString::fromStdString("0:" + kind), "-f", "framemd5", "-"},
                              false);
    std::vector<std::string> hashes;
    for (const QString& line : lines.split('\n', Qt::SkipEmptyParts)) {
        // framemd5 header lines begin with '#', and each frame line ends with its hash as the last
        // comma-separated field.
        if (!line.startsWith('#')) {
            hashes.push_back(line.section(',', -1).trimmed().toStdString());
        }
    }
    return hashes;
}
