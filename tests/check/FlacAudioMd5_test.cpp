#include "FindingsOfBytes.h"
#include "check/FileBytes.h"
#include "check/FormatFaults.h"
#include "support/ReadWhole.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// STREAMINFO's MD5 signature: after "fLaC", the block header and 18 bytes of the block.
constexpr std::size_t SignatureAt = 4 + 4 + 18;

std::string Le(std::uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>(value >> (8 * i));
    }
    return out;
}

// A stereo WAV of a tone at the given sample size, as the flac encoder takes it: 8-bit samples
// unsigned, wider ones signed.
std::string Wave(int bits, int frames) {
    const int bytes = bits / 8;
    std::string samples;
    for (int i = 0; i < frames; ++i) {
        for (int channel = 0; channel < 2; ++channel) {
            const double value = 0.4 * std::sin(i * (0.01 + 0.003 * channel));
            auto sample = static_cast<std::int32_t>(value * ((1 << (bits - 1)) - 1));
            if (bits == 8) {
                sample += 128;
            }
            samples += Le(static_cast<std::uint32_t>(sample), bytes);
        }
    }
    const std::string format = "fmt " + Le(16, 4) + Le(1, 2) + Le(2, 2) + Le(44100, 4) +
                               Le(44100 * 2 * bytes, 4) + Le(2 * bytes, 2) + Le(bits, 2);
    const std::string data = "data" + Le(static_cast<std::uint32_t>(samples.size()), 4) + samples;
    return "RIFF" + Le(static_cast<std::uint32_t>(4 + format.size() + data.size()), 4) + "WAVE" +
           format + data;
}

class FlacAudioMd5 : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_flac.isEmpty()) << "the flac program (Debian package flac) is missing";
    }

    // The file as the reference encoder writes it.
    std::string Encode(int bits) {
        const QString wave = m_dir.filePath("tone.wav");
        std::ofstream(wave.toStdString(), std::ios::binary) << Wave(bits, 30000);
        const QString flac = m_dir.filePath("tone.flac");
        EXPECT_EQ(QProcess::execute(m_flac, {"-s", "-f", "-o", flac, wave}), 0);
        return ReadWhole(flac.toStdString());
    }

    // Whether the reference decoder's test passes the file.
    bool ReferencePasses(const std::string& bytes) {
        const QString path = m_dir.filePath("tested.flac");
        std::ofstream(path.toStdString(), std::ios::binary) << bytes;
        QProcess test;
        test.start(m_flac, {"-t", "-s", path});
        test.waitForFinished(-1);
        return test.exitStatus() == QProcess::NormalExit && test.exitCode() == 0;
    }

    std::optional<TCheckError> Fault(const std::string& bytes) {
        return FindingsOfBytes(bytes).Fault;
    }

private:
    QTemporaryDir m_dir;
    const QString m_flac = QStandardPaths::findExecutable("flac");
};

// The signature's input is each sample in the bytes its size rounds up to: 8-, 16- and 24-bit
// audio hash alike here and in the reference decoder.
TEST_P(FlacAudioMd5, AgreesWithTheReferenceDecodersTest) {
    const std::string whole = Encode(GetParam());
    ASSERT_GT(whole.size(), SignatureAt + 16);
    ASSERT_TRUE(ReferencePasses(whole));
    const std::optional<TCheckError> wholeFault = Fault(whole);
    EXPECT_FALSE(wholeFault.has_value()) << wholeFault->Message;

    // Audio that is not what was encoded: every frame holds its CRCs.
    std::string other = whole;
    other[SignatureAt + 5] = static_cast<char>(other[SignatureAt + 5] ^ 0x01);
    EXPECT_FALSE(ReferencePasses(other));
    const std::optional<TCheckError> fault = Fault(other);
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->Message,
              "the decoded audio does not match the MD5 signature in its STREAMINFO");

    // All zeros: the writer did not know the signature.
    std::string unset = whole;
    unset.replace(SignatureAt, 16, 16, '\0');
    EXPECT_TRUE(ReferencePasses(unset));
    EXPECT_FALSE(Fault(unset).has_value());
}

INSTANTIATE_TEST_SUITE_P(SampleSizes, FlacAudioMd5, testing::Values(8, 16, 24),
                         [](const auto& testCase) {
                             return std::to_string(testCase.param) + "Bit";
                         });

} // namespace
