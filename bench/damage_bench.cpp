// How much storage damage the content check flags, against FFmpeg's own decode of the same
// files: every kind of the test media maker at two lengths, each copy damaged four ways (cut at
// a point, 4 KiB of zeros, three flipped bits, 512 random bytes) at fixed seeds, so every run
// checks the same files; with --media, also the media files in a folder (such as the sound
// themes and wallpapers of installed Debian packages), damaged the same ways. A damaged file
// counts as detectable when the check, FFmpeg or the format's own tool (`flac -t`) flags it;
// a flag on a whole file is a false alarm.
// Usage: damage_bench [--seeds N] [--media DIR] [--only EXT] [--list]
// Last line: flagged velmora=<p>% ffmpeg=<q>% of <n> detectable (<m> damaged)
//            false_alarms velmora=<a>/<o> ffmpeg=<b>/<o>

#include "MediaDamage.h"
#include "MediaMaker.h"
#include "check/CheckResult.h"
#include "check/ContentCheck.h"
#include "check/gui/QtPictureCheck.h"
#include "platform/gui/LibJpeg.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <string>
#include <vector>

namespace {

// Unless --only names one extension, every kind here is made at each length below, and the
// resulting whole files are damaged one after another in this order.
constexpr MediaKind Kinds[] = {MediaKind::Mp3,        MediaKind::Flac,     MediaKind::OggVorbis,
                               MediaKind::OggOpus,    MediaKind::WebM,     MediaKind::Matroska,
                               MediaKind::Mp4H264Aac, MediaKind::AviMpeg4, MediaKind::Gif,
                               MediaKind::Png,        MediaKind::Jpeg,     MediaKind::Wav};
// Lengths in seconds handed to MakeMedia; QString::arg prints 2.0 as "2", so the made files are
// named like "whole-2s.mp3".
constexpr double Lengths[] = {2, 5};
// Each damage is applied once per seed from 1 to Seeds, so every original yields 4 × Seeds damaged
// copies; at the default of 3 seeds that is 12.
constexpr Damage Damages[] = {Damage::Cut, Damage::Zeros, Damage::FlippedBits, Damage::RandomBytes};

struct Options {
    int Seeds = 3;
    QString Media;
    QString Only; // one name ending, as "gif"
    bool List = false;
};

// An unknown argument, or a flag without its value, prints the usage and exits with status 2. A
// --seeds value below 1 or not a number is raised to 1, because atoi gives 0 for text.
Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seeds") == 0 && i + 1 < argc) {
            options.Seeds = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--media") == 0 && i + 1 < argc) {
            options.Media = QString::fromLocal8Bit(argv[++i]);
        } else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
            options.Only = QString::fromLocal8Bit(argv[++i]);
        } else if (std::strcmp(argv[i], "--list") == 0) {
            options.List = true;
        } else {
            std::fprintf(stderr,
                         "usage: damage_bench [--seeds N] [--media DIR] [--only EXT] [--list]\n");
            std::exit(2);
        }
    }
    return options;
}

// Whether a program's run flags the file: an exit status or any line on its error output.
bool ToolFlags(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // Closing the tool's input gives it an end of input at once, so it never waits on an open
    // pipe.
    process.closeWriteChannel();
    process.waitForFinished(-1);
    // A crash also counts as a flag. The trim keeps output made only of whitespace from counting.
    return process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 ||
           !process.readAllStandardError().trimmed().isEmpty();
}

// Each flag is true when that judge flagged the file; Text holds the check's verdict for --list.
struct Verdicts {
    bool Velmora = false;
    bool Ffmpeg = false;
    bool Other = false; // the format's own tool
    std::string Text;
};

// The members are built in the order they are declared, and each check is built from the one
// before it, so reordering them would hand over an unbuilt object.
class Judges final {
public:
    Judges() : m_pictures(m_jpeg), m_check(m_pictures) {}

    Verdicts Judge(const QString& path) {
        Verdicts verdicts;
        // The stop flag stays false, so the check always runs to its end.
        const std::atomic<bool> stop{false};
        const TCheckResult result = m_check.CheckFile(path.toStdString(), stop, nullptr);
        // Any verdict other than Ok counts as a flag.
        verdicts.Velmora = result.Verdict != TCheckResult::Kind::Ok;
        verdicts.Text = VerdictText(result);
        if (!m_ffmpeg.isEmpty()) {
            verdicts.Ffmpeg =
                ToolFlags(m_ffmpeg, {"-nostdin", "-v", "error", "-i", path, "-f", "null", "-"});
        }
        // The ending is compared case by case, so a ".FLAC" file from --media is never tested with
        // flac.
        if (!m_flac.isEmpty() && path.endsWith(".flac")) {
            verdicts.Other = ToolFlags(m_flac, {"-t", "-s", path});
        }
        return verdicts;
    }
    bool HasFfmpeg() const { return !m_ffmpeg.isEmpty(); }

private:
    LibJpeg m_jpeg;
    TQtPictureCheck m_pictures;
    TContentCheck m_check;
    // Empty when the program is not on the search path; that judge's flag then stays false.
    const QString m_ffmpeg = QStandardPaths::findExecutable("ffmpeg");
    const QString m_flac = QStandardPaths::findExecutable("flac");
};

// Damaged and Detectable count damaged copies, and Velmora and Ffmpeg count which of those each
// judge flagged. Originals and the two Alarms fields count whole files and the flags raised on
// them.
struct Tally {
    int Damaged = 0;
    int Detectable = 0;
    int Velmora = 0;
    int Ffmpeg = 0;
    int Originals = 0;
    int VelmoraAlarms = 0;
    int FfmpegAlarms = 0;
};

// Gives a percentage, or 0 when whole is 0; for example, 9 of 12 gives 75.0.
double Share(int part, int whole) {
    return whole == 0 ? 0 : 100.0 * part / whole;
}

// Made files come first and are written into work, followed by the files found under --media.
std::vector<QString> Originals(const Options& options, const QDir& work) {
    std::vector<QString> originals;
    for (const MediaKind kind : Kinds) {
        const QString extension = QString::fromStdString(MediaExtension(kind));
        if (!options.Only.isEmpty() && extension != options.Only) {
            continue;
        }
        for (const double seconds : Lengths) {
            const QString path = work.filePath(QString("whole-%1s.%2").arg(seconds).arg(extension));
            MakeMedia(path.toStdString(), kind, seconds);
            originals.push_back(path);
        }
    }
    if (!options.Media.isEmpty()) {
        // Walks subfolders as well and keeps only files the check handles; the --only test
        // compares the path's ending case by case.
        QDirIterator found(options.Media, QDir::Files, QDirIterator::Subdirectories);
        while (found.hasNext()) {
            const QString path = found.next();
            const bool wanted = options.Only.isEmpty() || path.endsWith("." + options.Only);
            if (wanted && TContentCheck::CheckedExtension(path.toStdString())) {
                originals.push_back(path);
            }
        }
    }
    return originals;
}

} // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    // Created after the options are parsed, so a usage error exits before any application is set
    // up.
    QGuiApplication application(argc, argv);
    QTemporaryDir workDir;
    const QDir work(workDir.path());
    Judges judges;
    std::map<std::string, Tally> byType;
    Tally total;
    try {
        for (const QString& original : Originals(options, work)) {
            // The tally key is the lowercased suffix, so "JPG" and "jpg" share a row, while "jpeg"
            // gets a row of its own.
            const std::string type = QFileInfo(original).suffix().toLower().toStdString();
            Tally& tally = byType[type];
            const Verdicts whole = judges.Judge(original);
            // Every result goes both to its type's row and to the total.
            for (Tally* t : {&tally, &total}) {
                ++t->Originals;
                t->VelmoraAlarms += whole.Velmora;
                t->FfmpegAlarms += whole.Ffmpeg;
            }
            if (options.List && (whole.Velmora || whole.Ffmpeg)) {
                std::printf("false alarm %s: %s ffmpeg=%d\n", qPrintable(original),
                            whole.Text.c_str(), whole.Ffmpeg);
            }
            for (const Damage damage : Damages) {
                for (int seed = 1; seed <= options.Seeds; ++seed) {
                    // All copies of one type reuse one path and overwrite it, so the work folder
                    // holds at most one damaged file per type.
                    const QString copy =
                        work.filePath(QString("damaged.%1").arg(QString::fromStdString(type)));
                    DamageFile(original.toStdString(), copy.toStdString(), damage,
                               static_cast<std::uint32_t>(seed));
                    const Verdicts v = judges.Judge(copy);
                    // Flags from the format's own tool widen only the detectable count; they have
                    // no column of their own.
                    const bool detectable = v.Velmora || v.Ffmpeg || v.Other;
                    for (Tally* t : {&tally, &total}) {
                        ++t->Damaged;
                        t->Detectable += detectable;
                        t->Velmora += v.Velmora;
                        t->Ffmpeg += v.Ffmpeg;
                    }
                    if (options.List) {
                        std::printf("%s %s seed %d: velmora=%d ffmpeg=%d other=%d  %s\n",
                                    qPrintable(QFileInfo(original).fileName()),
                                    DamageName(damage).c_str(), seed, v.Velmora, v.Ffmpeg, v.Other,
                                    v.Text.c_str());
                    }
                }
            }
        }
    } catch (const std::exception& error) {
        // An exception from making or damaging a file ends the run with status 1, and no table is
        // printed.
        std::fprintf(stderr, "damage_bench: %s\n", error.what());
        return 1;
    }
    // Without ffmpeg, its flag stays false everywhere, so its column and its alarms read zero.
    if (!judges.HasFfmpeg()) {
        std::printf("ffmpeg: not installed, its column counts nothing\n");
    }
    std::printf("%-6s %8s %10s %8s %8s %10s\n", "type", "damaged", "detectable", "velmora",
                "ffmpeg", "originals");
    for (const auto& [type, t] : byType) {
        std::printf("%-6s %8d %10d %8d %8d %10d\n", type.c_str(), t.Damaged, t.Detectable,
                    t.Velmora, t.Ffmpeg, t.Originals);
    }
    // The percentages are shares of the detectable copies, not of all damaged ones: 30 flagged out
    // of 40 detectable reads 75.0%.
    std::printf("flagged velmora=%.1f%% ffmpeg=%.1f%% of %d detectable (%d damaged) "
                "false_alarms velmora=%d/%d ffmpeg=%d/%d\n",
                Share(total.Velmora, total.Detectable), Share(total.Ffmpeg, total.Detectable),
                total.Detectable, total.Damaged, total.VelmoraAlarms, total.Originals,
                total.FfmpegAlarms, total.Originals);
    return 0;
}
