// How many damaged files repair brings back, against FFmpeg's remux
// (`ffmpeg -err_detect ignore_err -i in -c copy out`) and mp3val (`mp3val -f`, MP3 only) on the
// same files: every kind of the test media maker, each damaged four ways (cut at a point, 4 KiB
// of zeros, three flipped bits, 512 random bytes) at fixed seeds, plus the classic cases (a WAV
// whose RIFF and data sizes are zero, an AVI without idx1, an MP3 whose Xing frame count is
// wrong, an MP4 with its index first cut at 60 %, a WebM cut at 70 %). A file counts as repaired
// when FFmpeg's decode of the result reports no error and plays within 1 s of the media present
// in the damaged input (the whole length, or the part before a cut); a picture when it decodes
// without an error. A file Velmora finds whole and leaves alone is judged as it is.
// present_s_kept is what Velmora's results play of the media present.
// Usage: repair_bench [--seeds N] [--seconds S] [--list]
// Last line: repaired=<k>/<n> ffmpeg_remux=<j>/<n> mp3val=<m>/<n_mp3> present_s_kept=<ratio>

#include "MediaDamage.h"
#include "MediaMaker.h"
#include "check/ByteOrder.h"
#include "check/ContentCheck.h"
#include "check/gui/QtPictureCheck.h"
#include "platform/gui/LibJpeg.h"
#include "repair/FileRepair.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// Each kind is made once as a whole original and then damaged in every way below for every seed;
// Cases gives the picture kinds (Jpeg, Png, Gif) a present length of -1, so they are judged by a
// clean decode alone.
constexpr MediaKind Kinds[] = {MediaKind::Mp3,        MediaKind::Flac,     MediaKind::OggVorbis,
                               MediaKind::OggOpus,    MediaKind::WebM,     MediaKind::Matroska,
                               MediaKind::Mp4H264Aac, MediaKind::AviMpeg4, MediaKind::Wav,
                               MediaKind::Jpeg,       MediaKind::Png,      MediaKind::Gif};
// With the default of 2 seeds, each kind yields 4 × 2 = 8 damaged cases, so the 12 kinds give 96,
// and ClassicCases adds 5 more for 101 in all.
constexpr Damage Damages[] = {Damage::Cut, Damage::Zeros, Damage::FlippedBits, Damage::RandomBytes};
constexpr double Tolerance = 1.0;

struct Options {
    int Seeds = 2;
    double Seconds = 10;
    bool List = false;
};

// Reads the flags in order; a flag without its value, or any unknown argument, prints the usage
// and exits with status 2.
Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seeds") == 0 && i + 1 < argc) {
            // atoi gives 0 for text that is not a number, so the clamp turns "--seeds abc" into 1
            // rather than into zero cases.
            options.Seeds = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            options.Seconds = std::max(1.0, std::atof(argv[++i]));
        } else if (std::strcmp(argv[i], "--list") == 0) {
            options.List = true;
        } else {
            std::fprintf(stderr, "usage: repair_bench [--seeds N] [--seconds S] [--list]\n");
            std::exit(2);
        }
    }
    return options;
}

// Ends the process with status 1; main also routes every caught exception here.
[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "repair_bench: %s\n", why.c_str());
    std::exit(1);
}

// Called from Bench's member initialisers, so a tool missing from PATH ends the run before any
// media is made.
QString Tool(const char* name) {
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty()) {
        Fail(std::string(name) + " is not installed (scripts/setup.sh installs it)");
    }
    return path;
}

struct Run {
    bool Ok = false;
    QByteArray Out;
    QByteArray Err;
};

// Waits with no timeout, and closes stdin first so a tool that reads input sees end of file; Ok
// needs both a normal exit and code 0, and the output is returned either way.
Run RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.closeWriteChannel();
    process.waitForFinished(-1);
    return {process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

// What FFmpeg's decode of a file gives: whether it reported an error, and how far it played.
struct Decode {
    bool Clean = false;
    double Seconds = 0;
};

// With -v error, FFmpeg writes only errors to stderr, so any text there marks the decode unclean;
// -progress pipe:1 writes key=value lines to stdout, which carry the time played.
Decode DecodeWithFfmpeg(const QString& ffmpeg, const QString& path) {
    const Run run = RunTool(ffmpeg, {"-nostdin", "-v", "error", "-progress", "pipe:1", "-i", path,
                                     "-f", "null", "-"});
    Decode decode;
    decode.Clean = run.Ok && run.Err.trimmed().isEmpty();
    for (const QByteArray& line : run.Out.split('\n')) {
        if (line.startsWith("out_time_us=")) {
            decode.Seconds = std::max(decode.Seconds, line.mid(12).toDouble() / 1e6);
        }
    }
    return decode;
}

// One damaged file and how much media it holds; negative for a picture.
struct Case {
    // Either the damage name or "classic"; the per-class tallies are keyed by it.
    QString Class;
    QString Path;
    double PresentSeconds = -1;
};

// Mp3Files counts only the cases where mp3val ran, so the mp3val ratio has its own denominator.
struct Tally {
    int Files = 0;
    int Velmora = 0;
    int Remux = 0;
    int Mp3Files = 0;
    int Mp3val = 0;
};

class Bench final {
public:
    // Options and work are held by reference and must outlive the bench. m_pictures is built on
    // m_jpeg, m_check on m_pictures and m_repair on m_check, and this works because the members
    // are declared in that same order.
    explicit Bench(const Options& options, const QDir& work)
        : m_options(options), m_work(work), m_pictures(m_jpeg), m_check(m_pictures),
          m_repair(m_check, CreateRepairStrategies()) {}

    std::vector<Case> Cases();
    void Measure(const Case& test);
    void Print() const;

private:
    bool Repaired(const QString& path, double present, double* plays = nullptr) const;
    QString Original(MediaKind kind);
    std::vector<Case> ClassicCases();

    const Options& m_options;
    const QDir& m_work;
    // These are declared before the decoders, so both tools are looked up first.
    const QString m_ffmpeg = Tool("ffmpeg");
    const QString m_mp3val = Tool("mp3val");
    LibJpeg m_jpeg;
    TQtPictureCheck m_pictures;
    TContentCheck m_check;
    TFileRepair m_repair;
    // Caches one original per kind, so ClassicCases reuses the files that Cases already made.
    std::map<MediaKind, QString> m_originals;
    std::map<QString, Tally> m_byClass;
    Tally m_total;
    // Sums over the media cases Velmora repaired: the seconds present and the seconds its results
    // play, which Print turns into present_s_kept.
    double m_present = 0;
    double m_kept = 0;
};

// Makes the whole file the first time a kind is asked for and returns the cached path after that.
QString Bench::Original(MediaKind kind) {
    if (const auto made = m_originals.find(kind); made != m_originals.end()) {
        return made->second;
    }
    const QString path =
        m_work.filePath(QString("whole.%1").arg(QString::fromStdString(MediaExtension(kind))));
    MakeMedia(path.toStdString(), kind, m_options.Seconds);
    m_originals[kind] = path;
    return path;
}

// A result file that does not exist fails without a decode; plays is set whenever a decode runs,
// even if the file then fails the check.
bool Bench::Repaired(const QString& path, double present, double* plays) const {
    if (!QFileInfo::exists(path)) {
        return false;
    }
    const Decode decode = DecodeWithFfmpeg(m_ffmpeg, path);
    if (plays != nullptr) {
        *plays = decode.Seconds;
    }
    // A negative present marks a picture, so only the clean decode is checked.
    return decode.Clean && (present < 0 || std::abs(decode.Seconds - present) <= Tolerance);
}

std::vector<Case> Bench::Cases() {
    std::vector<Case> cases;
    int number = 0;
    for (const MediaKind kind : Kinds) {
        const QString original = Original(kind);
        const bool picture = kind == MediaKind::Jpeg || kind == MediaKind::Png ||
                             kind == MediaKind::Gif;
        // The whole length is what FFmpeg plays from the original, not the requested Seconds, so
        // every case is measured against the same decoder.
        const double whole = picture ? -1 : DecodeWithFfmpeg(m_ffmpeg, original).Seconds;
        const QString extension = QFileInfo(original).suffix();
        for (const Damage damage : Damages) {
            // Seeds start at 1, and each damage and seed pair writes its own numbered file with
            // the original's suffix.
            for (int seed = 1; seed <= m_options.Seeds; ++seed) {
                const QString path =
                    m_work.filePath(QString("case%1.%2").arg(++number).arg(extension));
                DamageFile(original.toStdString(), path.toStdString(), damage,
                           static_cast<std::uint32_t>(seed));
                double present = whole;
                // Only a cut removes media, and its present length is scaled by the bytes kept: a
                // 10 s original of 1,000,000 bytes cut to 730,000 bytes gives 7.3 s. Every other
                // damage keeps the whole length as its target.
                if (damage == Damage::Cut && !picture) {
                    present = whole * static_cast<double>(QFileInfo(path).size()) /
                              static_cast<double>(QFileInfo(original).size());
                }
                cases.push_back({QString::fromStdString(DamageName(damage)), path, present});
            }
        }
    }
    for (Case& classic : ClassicCases()) {
        cases.push_back(std::move(classic));
    }
    return cases;
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Fail("cannot read " + path.toStdString());
    }
    return file.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        Fail("cannot write " + path.toStdString());
    }
}

// The top-level RIFF chunk with this tag: its offset, or -1.
qsizetype RiffChunk(const QByteArray& riff, const char* tag) {
    // Skips the 12-byte RIFF header and walks the top-level chunks, each an 8-byte tag and
    // little-endian size followed by a body padded to an even length: a size of 17 advances 8 + 17
    // + 1 = 26 bytes. The loop stops once a full chunk header no longer fits.
    for (qsizetype at = 12; at + 8 <= riff.size();) {
        if (riff.mid(at, 4) == tag) {
            return at;
        }
        const auto size = Le32(reinterpret_cast<const unsigned char*>(riff.constData() + at + 4));
        at += 8 + size + (size & 1);
    }
    return -1;
}

std::vector<Case> Bench::ClassicCases() {
    std::vector<Case> cases;
    const double seconds = m_options.Seconds;

    QByteArray wav = ReadAll(Original(MediaKind::Wav));
    const qsizetype data = RiffChunk(wav, "data");
    if (data < 0) {
        Fail("the WAV has no data chunk");
    }
    // Zeroes the RIFF size at offset 4 and the data chunk's size field; the present length stays
    // the full Seconds.
    PutLittleEndian(reinterpret_cast<unsigned char*>(wav.data()) + 4, 0, 4);
    PutLittleEndian(reinterpret_cast<unsigned char*>(wav.data()) + data + 4, 0, 4);
    WriteAll(m_work.filePath("zero-sizes.wav"), wav);
    cases.push_back({"classic", m_work.filePath("zero-sizes.wav"), seconds});

    QByteArray avi = ReadAll(Original(MediaKind::AviMpeg4));
    const qsizetype index = RiffChunk(avi, "idx1");
    if (index < 0) {
        Fail("the AVI has no idx1");
    }
    const auto indexSize = Le32(reinterpret_cast<const unsigned char*>(avi.constData() + index + 4));
    // Removes the whole idx1 chunk, pad byte included, and then rewrites the RIFF size as the new
    // length minus its 8-byte header, so the index is the only thing missing.
    avi.remove(index, 8 + indexSize + (indexSize & 1));
    PutLittleEndian(reinterpret_cast<unsigned char*>(avi.data()) + 4,
                    static_cast<std::uint64_t>(avi.size() - 8), 4);
    WriteAll(m_work.filePath("no-index.avi"), avi);
    cases.push_back({"classic", m_work.filePath("no-index.avi"), seconds});

    QByteArray mp3 = ReadAll(Original(MediaKind::Mp3));
    qsizetype xing = mp3.indexOf("Xing");
    if (xing < 0) {
        xing = mp3.indexOf("Info");
    }
    // The four big-endian bytes after the tag are flags; bit 0 set means a frame count follows at
    // tag + 8, and that count is what gets overwritten with 3.
    if (xing < 0 || (Be32(reinterpret_cast<const unsigned char*>(mp3.constData() + xing + 4)) & 1) == 0) {
        Fail("the MP3 has no Xing frame count");
    }
    PutBigEndian(reinterpret_cast<unsigned char*>(mp3.data()) + xing + 8, 3, 4);
    WriteAll(m_work.filePath("wrong-count.mp3"), mp3);
    cases.push_back({"classic", m_work.filePath("wrong-count.mp3"), seconds});

    const QString faststart = m_work.filePath("faststart.mp4");
    // The +faststart remux moves the MP4 index to the front, so cutting at 60 % keeps the index
    // but loses the media it points to near the end; present is taken as 60 % of Seconds.
    if (!RunTool(m_ffmpeg, {"-nostdin", "-v", "error", "-y", "-i", Original(MediaKind::Mp4H264Aac),
                            "-c", "copy", "-movflags", "+faststart", faststart})
             .Ok) {
        Fail("ffmpeg could not move the MP4's index to the front");
    }
    TruncateFile(faststart.toStdString(), m_work.filePath("index-first-cut.mp4").toStdString(), 0.6);
    cases.push_back({"classic", m_work.filePath("index-first-cut.mp4"), seconds * 0.6});

    TruncateFile(Original(MediaKind::WebM).toStdString(),
                 m_work.filePath("cut-at-70.webm").toStdString(), 0.7);
    cases.push_back({"classic", m_work.filePath("cut-at-70.webm"), seconds * 0.7});
    return cases;
}

// Repairs with Velmora, remuxes with FFmpeg and, for MP3 only, runs mp3val on a copy; each result
// is judged by Repaired, and one count is added to both the case's class and the total.
void Bench::Measure(const Case& test) {
    const QFileInfo input(test.Path);
    const QString extension = input.suffix();
    Tally& tally = m_byClass[test.Class];

    // Nothing ever sets this flag, so each repair runs to its end.
    const std::atomic<bool> stop{false};
    const std::string repairedPath =
        m_work.filePath(RepairedPrefix + input.fileName()).toStdString();
    const TRepairOutcome outcome =
        m_repair.RepairFile(test.Path.toStdString(), repairedPath, stop, nullptr);
    // A file the check finds whole is left as it is: then the input is the result judged.
    double plays = 0;
    // Only these two outcomes write a result file; NotNeeded judges the input itself, and any
    // other outcome counts as not repaired.
    const bool wrote = outcome.Result == TRepairOutcome::Kind::Repaired ||
                       outcome.Result == TRepairOutcome::Kind::PartlyRepaired;
    const bool velmora =
        (wrote && Repaired(QString::fromStdString(repairedPath), test.PresentSeconds, &plays)) ||
        (outcome.Result == TRepairOutcome::Kind::NotNeeded &&
         Repaired(test.Path, test.PresentSeconds, &plays));

    const QString remuxed = m_work.filePath("remuxed." + extension);
    // Removed first so that a remux writing nothing is not judged on the previous case's file;
    // FFmpeg's exit status is ignored and only its output is judged.
    QFile::remove(remuxed);
    RunTool(m_ffmpeg, {"-nostdin", "-v", "error", "-y", "-err_detect", "ignore_err", "-i",
                       test.Path, "-c", "copy", remuxed});
    const bool remux = Repaired(remuxed, test.PresentSeconds);

    std::optional<bool> mp3val;
    if (extension == "mp3") {
        // mp3val changes the file it is given, so it works on a copy and leaves the case file as
        // it was.
        const QString copy = m_work.filePath("mp3val.mp3");
        QFile::remove(copy);
        QFile::copy(test.Path, copy);
        RunTool(m_mp3val, {"-f", "-nb", copy});
        mp3val = Repaired(copy, test.PresentSeconds);
    }

    for (Tally* t : {&tally, &m_total}) {
        ++t->Files;
        t->Velmora += velmora;
        t->Remux += remux;
        t->Mp3Files += mp3val.has_value();
        t->Mp3val += mp3val.value_or(false);
    }
    // The positive check leaves out pictures; min caps each case at its present length, so present
    // 7.3 s with 7.8 s played adds 7.3.
    if (velmora && test.PresentSeconds > 0) {
        m_present += test.PresentSeconds;
        m_kept += std::min(plays, test.PresentSeconds);
    }
    if (m_options.List) {
        std::printf("%-8s %-22s velmora=%d remux=%d mp3val=%s present=%.2f s\n",
                    qPrintable(test.Class), qPrintable(input.fileName()), velmora, remux,
                    mp3val ? (*mp3val ? "1" : "0") : "-", test.PresentSeconds);
    }
}

// Classes print in the map's key order; the total ratio is 0 when no media case was repaired.
void Bench::Print() const {
    for (const auto& [name, tally] : m_byClass) {
        std::printf("%-14s velmora=%d/%d ffmpeg_remux=%d/%d mp3val=%d/%d\n", qPrintable(name),
                    tally.Velmora, tally.Files, tally.Remux, tally.Files, tally.Mp3val,
                    tally.Mp3Files);
    }
    std::printf("repaired=%d/%d ffmpeg_remux=%d/%d mp3val=%d/%d present_s_kept=%.3f\n",
                m_total.Velmora, m_total.Files, m_total.Remux, m_total.Files, m_total.Mp3val,
                m_total.Mp3Files, m_present > 0 ? m_kept / m_present : 0.0);
}

} // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    // The picture decoders need Qt Gui, never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    // The temporary folder and every file in it are removed when main returns, after the bench
    // inside the try is gone.
    QTemporaryDir workDir;
    const QDir work(workDir.path());
    try {
        Bench bench(options, work);
        for (const Case& test : bench.Cases()) {
            bench.Measure(test);
        }
        bench.Print();
    } catch (const std::exception& error) {
        // Routes any exception out of setup, repair or measurement to Fail, which ends the run
        // with status 1.
        Fail(error.what());
    }
    return 0;
}
