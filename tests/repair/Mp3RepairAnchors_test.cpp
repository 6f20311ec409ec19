#include "RepairFixture.h"

#include "MediaDamage.h"
#include "MediaMaker.h"

#include <QProcess>
#include <QStandardPaths>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>

namespace {

using Kind = TRepairOutcome::Kind;

// What the program's output says, and whether it ran to its end.
QString Output(const QString& program, const QStringList& arguments, int* code = nullptr) {
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    process.waitForFinished(120000);
    if (code != nullptr) {
        *code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

// Seconds of MPEG audio frames FFmpeg reads from the file: 1152 samples at 44.1 kHz each.
double FrameSeconds(const std::string& path) {
    const QString packets = Output("ffprobe", {"-v", "quiet", "-count_packets", "-select_streams",
                                               "a:0", "-show_entries", "stream=nb_read_packets",
                                               "-of", "csv=p=0", QString::fromStdString(path)});
    return packets.trimmed().toDouble() * 1152 / 44100;
}

// As the repair benchmark counts a file repaired: FFmpeg decodes it without a word, and it
// keeps the audio the damaged file holds, within a second.
bool CountsAsRepaired(const std::string& path, double present) {
    int code = 0;
    const QString errors = Output(
        "ffmpeg",
        {"-v", "error", "-nostdin", "-i", QString::fromStdString(path), "-f", "null", "-"}, &code);
    return code == 0 && errors.trimmed().isEmpty() && std::abs(FrameSeconds(path) - present) <= 1;
}

struct Tally {
    int Files = 0;
    int Velmora = 0;
    int Remux = 0;
    int Mp3val = 0;
};

class Mp3RepairAnchorsTest : public RepairFixture {
protected:
    bool VelmoraRepairs(const std::string& name, double present) {
        const TRepairOutcome outcome = Repair(name);
        if (outcome.Result == Kind::NotNeeded) {
            return CountsAsRepaired(Path(name), present);
        }
        return outcome.Result == Kind::Repaired && CountsAsRepaired(outcome.OutputPath, present);
    }

    bool RemuxRepairs(const std::string& name, double present) {
        const std::string out = Path("remux-" + name);
        int code = 0;
        Output("ffmpeg",
               {"-v", "error", "-nostdin", "-err_detect", "ignore_err", "-i",
                QString::fromStdString(Path(name)), "-c", "copy", "-y",
                QString::fromStdString(out)},
               &code);
        return code == 0 && CountsAsRepaired(out, present);
    }

    bool Mp3valRepairs(const std::string& name, double present) {
        // mp3val repairs in place: it gets a copy.
        const std::string copy = Path("mp3val-" + name);
        std::filesystem::copy_file(Path(name), copy);
        int code = 0;
        Output(m_mp3val, {"-f", "-nb", QString::fromStdString(copy)}, &code);
        return code == 0 && CountsAsRepaired(copy, present);
    }

    const QString m_mp3val = QStandardPaths::findExecutable("mp3val");
};

// On the damage set (a variable bit rate file, each damage at two seeds) the repair gives back
// at least as many playing files as FFmpeg's remux and mp3val, the anchors, on every damage
// class and in total.
TEST_F(Mp3RepairAnchorsTest, RepairsAtLeastAsManyAsTheAnchors) {
    ASSERT_FALSE(m_mp3val.isEmpty()) << "mp3val (Debian package mp3val) is missing";
    std::map<std::string, Tally> tallies;
    Tally total;
    const std::string whole = Path("whole.mp3");
    MakeMedia(whole, MediaKind::Mp3Vbr, 4.0);
    for (const Damage damage :
         {Damage::Cut, Damage::Zeros, Damage::FlippedBits, Damage::RandomBytes}) {
        for (std::uint32_t seed = 1; seed <= 2; ++seed) {
            const std::string name = DamageName(damage) + "-" + std::to_string(seed) + ".mp3";
            DamageFile(whole, Path(name), damage, seed);
            const double present = FrameSeconds(Path(name));
            const bool velmora = VelmoraRepairs(name, present);
            const bool remux = RemuxRepairs(name, present);
            const bool mp3val = Mp3valRepairs(name, present);
            for (Tally* tally : {&tallies[DamageName(damage)], &total}) {
                tally->Files += 1;
                tally->Velmora += velmora;
                tally->Remux += remux;
                tally->Mp3val += mp3val;
            }
        }
    }
    tallies["total"] = total;
    for (const auto& [damage, tally] : tallies) {
        std::printf("%-13s repaired=%d/%d ffmpeg_remux=%d/%d mp3val=%d/%d\n", damage.c_str(),
                    tally.Velmora, tally.Files, tally.Remux, tally.Files, tally.Mp3val,
                    tally.Files);
        EXPECT_GE(tally.Velmora, tally.Remux) << damage;
        EXPECT_GE(tally.Velmora, tally.Mp3val) << damage;
    }
}

} // namespace
