/*
 * Builds small Matroska and MP4 files byte by byte, cuts or damages them in chosen ways, and
 * checks what FindingsOfBytes reports: whether a truncation is found with its declared size, and
 * how any fault message begins. Each parameterized case pairs a builder of the bytes with a
 * function that computes the expected findings from them. The helpers compose from the bottom up:
 * Be writes big-endian integers, Element and Box wrap data, and Matroska and Mp4 assemble whole
 * files whose offsets the cases recompute. Two more tests check the sample files and the CRC-32
 * used for Matroska.
 */
#include "FindingsOfBytes.h"
#include "SampleMedia.h"

#include "check/FileBytes.h"
#include "check/FormatCrc.h"
#include "check/FormatFaults.h"
#include "support/ReadWhole.h"

#include <QTemporaryDir>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TFormatFindings Findings(const std::string& bytes) {
    return FindingsOfBytes(bytes);
}

// Writes the low `bytes` bytes of value, most significant first; Be(0x0102, 4) gives 00 00 01 02,
// and higher bits are dropped.
std::string Be(std::uint64_t value, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) {
        out += static_cast<char>(value >> (8 * i));
    }
    return out;
}

// What a case expects: a truncation's declared size (0 for none) and how the fault's message
// starts (empty for none).
struct Expected {
    std::int64_t Declared = 0;
    std::string Fault;
};

// Expect receives the bytes that Bytes built, so a case can derive its expectation from them.
struct ContainerCase {
    const char* Name;
    std::function<std::string()> Bytes;
    std::function<Expected(const std::string&)> Expect;
};

// Lets gtest print a failing case by its name rather than by its members.
void PrintTo(const ContainerCase& param, std::ostream* out) {
    *out << param.Name;
}

class ContainerFaults : public testing::TestWithParam<ContainerCase> {};

TEST_P(ContainerFaults, FindWhatTheStructureSays) {
    const std::string bytes = GetParam().Bytes();
    const Expected expected = GetParam().Expect(bytes);
    const TFormatFindings found = Findings(bytes);
    // A declared size of 0 means no truncation is expected; otherwise the present size must be the
    // whole length of the bytes handed over.
    if (expected.Declared == 0) {
        EXPECT_FALSE(found.Truncation.has_value()) << found.Truncation->Declared;
    } else {
        ASSERT_TRUE(found.Truncation.has_value());
        EXPECT_EQ(found.Truncation->Declared, expected.Declared);
        EXPECT_EQ(found.Truncation->Present, static_cast<std::int64_t>(bytes.size()));
    }
    if (expected.Fault.empty()) {
        EXPECT_FALSE(found.Fault.has_value()) << found.Fault->Message;
    } else {
        ASSERT_TRUE(found.Fault.has_value());
        // rfind from position 0 finds the expected text only at the start, so this checks a
        // prefix.
        EXPECT_EQ(found.Fault->Message.rfind(expected.Fault, 0), 0u) << found.Fault->Message;
    }
}

// --- Matroska: elements of an ID (its marker bit kept) and a size, here always 8 bytes long.

constexpr std::uint64_t UnknownSize = 0x01FFFFFFFFFFFFFFull;

// Uses the fewest bytes, up to four, that hold the ID; because the marker bit is kept, that is the
// ID's encoded length: 0xBF takes 1 byte, 0x4282 two, 0x2AD7B1 three and 0x1A45DFA3 four.
std::string Id(std::uint32_t id) {
    int bytes = 1;
    while (bytes < 4 && (id >> (8 * bytes)) != 0) {
        ++bytes;
    }
    return Be(id, bytes);
}

std::string Element(std::uint32_t id, const std::string& data) {
    // The leading 0x01 marks an 8-byte size whose remaining 56 bits hold the data length, so every
    // header here is the ID's length plus 8; five data bytes give 01 00 00 00 00 00 00 05.
    return Id(id) + Be(0x0100000000000000ull | data.size(), 8) + data;
}

// Puts a CRC element, ID 0xBF with a 4-byte value, in front of the data it covers; the CRC is
// computed over the data alone.
std::string WithCrc(std::uint32_t id, const std::string& data) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    const std::uint32_t crc =
        LsbFirstCrc32::Finish(LsbFirstCrc32::Update(LsbFirstCrc32::Start, bytes, data.size()));
    std::string stored;
    // The CRC value is stored lowest byte first.
    for (int i = 0; i < 4; ++i) {
        stored += static_cast<char>(crc >> (8 * i));
    }
    return Element(id, Element(0xBF, stored) + data);
}

const std::string EbmlHeader = Element(0x1A45DFA3, Element(0x4282, "webm"));
// Info is 40 bytes: a 12-byte header, the 13-byte CRC element and the 15-byte element it covers. A
// changed byte inside Info therefore fails the CRC.
const std::string Info = WithCrc(0x1549A966, Element(0x2AD7B1, Be(1000000, 4)));

// Each cluster is 331 bytes: a 12-byte header and 319 data bytes, made of a 10-byte element and a
// 309-byte block of 300 fill bytes.
std::string Cluster(char fill) {
    return Element(0x1F43B675, Element(0xE7, "\x01") + Element(0xA3, std::string(300, fill)));
}

// The index entry names track 1 and the position, written in 8 bytes, that its cluster is said to
// start at.
std::string Cues(std::uint64_t position) {
    const std::string trackPositions = Element(0xF7, "\x01") + Element(0xF1, Be(position, 8));
    return Element(0x1C53BB6B,
                   Element(0xBB, Element(0xB3, "\x01") + Element(0xB7, trackPositions)));
}

// Info, two clusters and an index whose entry points at position (from the segment's data on);
// by default the first cluster.
std::string Matroska(std::optional<std::uint64_t> position = std::nullopt) {
    const std::string body = Info + Cluster('a') + Cluster('b');
    // By default, Info.size() points at the first cluster, because Info is the first thing in the
    // segment's data.
    return EbmlHeader + Element(0x18538067, body + Cues(position.value_or(Info.size())));
}

// Where the first cluster's data start in the file made by Matroska().
std::size_t FirstClusterData() {
    // After the 26-byte EBML header come the segment's 4-byte ID and 8-byte size, then Info, then
    // the first cluster's ID and size: 26 + 12 + 40 + 12 = 90.
    return EbmlHeader.size() + 12 + Info.size() + 12;
}

// A live recording: the segment and its clusters of unknown size.
std::string LiveMatroska() {
    // With unknown sizes, only the next cluster's ID or the end of the file marks where a cluster
    // ends.
    const std::string cluster = Element(0xE7, "\x01") + Element(0xA3, std::string(300, 'c'));
    return EbmlHeader + Id(0x18538067) + Be(UnknownSize, 8) + Info + Id(0x1F43B675) +
           Be(UnknownSize, 8) + cluster + Id(0x1F43B675) + Be(UnknownSize, 8) + cluster;
}

Expected Nothing(const std::string&) {
    return {};
}

Expected FaultOnly(const std::string& start) {
    return {0, start};
}

INSTANTIATE_TEST_SUITE_P(
    Matroska, ContainerFaults,
    testing::Values(
        ContainerCase{"Whole", [] { return Matroska(); }, Nothing},
        ContainerCase{"CutInACluster",
                      [] { return Matroska().substr(0, FirstClusterData() + 100); },
                      [](const std::string&) {
                          // The cut keeps 190 bytes and falls inside the first cluster's block,
                          // while the segment's size still declares the whole file.
                          return Expected{static_cast<std::int64_t>(Matroska().size()), ""};
                      }},
        ContainerCase{"InfoFailsItsCrc",
                      [] {
                          std::string bytes = Matroska();
                          // Flips the lowest bit of Info's last byte, which lies in the covered
                          // data, so the CRC fails; the message names byte 38, where Info starts.
                          bytes[EbmlHeader.size() + 12 + Info.size() - 1] ^= 1;
                          return bytes;
                      },
                      [](const std::string&) {
                          return FaultOnly("the element at byte " +
                                           std::to_string(EbmlHeader.size() + 12) +
                                           " fails its CRC-32");
                      }},
        ContainerCase{
            "IndexPastTheEnd", [] { return Matroska(1u << 30); },
            [](const std::string&) { return FaultOnly("truncated: the element at byte "); }},
        ContainerCase{"IndexNotAtACluster", [] { return Matroska(Info.size() + 5); },
                      [](const std::string&) { return FaultOnly("the index at byte "); }},
        ContainerCase{"NoElementInACluster",
                      [] {
                          std::string bytes = Matroska();
                          // The first cluster's data open with a 10-byte element, so byte 100 is
                          // the block's one-byte ID. A zero byte carries no length marker and
                          // cannot begin an ID.
                          bytes[FirstClusterData() + 10] = '\0'; // the block's ID
                          return bytes;
                      },
                      [](const std::string&) {
                          return FaultOnly("no element where one should start, at byte " +
                                           std::to_string(FirstClusterData() + 10));
                      }},
        ContainerCase{"WholeLiveRecording", LiveMatroska, Nothing},
        ContainerCase{"LiveRecordingCutInABlock",
                      [] { return LiveMatroska().substr(0, LiveMatroska().size() - 50); },
                      [](const std::string&) {
                          // The cut falls in the last cluster's 300-byte block, and the block's
                          // own size still reaches the uncut end, so the declared size is the
                          // whole live file's length.
                          return Expected{static_cast<std::int64_t>(LiveMatroska().size()), ""};
                      }}),
    [](const auto& testCase) { return std::string(testCase.param.Name); });

// --- MP4: boxes of a 32-bit size and a type, full boxes with a version and flags.

std::string Box(const char* type, const std::string& data) {
    // The 32-bit size counts the 8-byte header; Box("mdat", 700 bytes) declares 708.
    return Be(8 + data.size(), 4) + type + data;
}

std::string FullBox(const char* type, const std::string& data) {
    // The four zero bytes are a version of 0 and flags of 0.
    return Box(type, std::string(4, '\0') + data);
}

// An entry count of 4 bytes, then each value at the given width.
std::string Table(const std::vector<std::uint64_t>& values, int bytes) {
    std::string out = Be(values.size(), 4);
    for (const std::uint64_t value : values) {
        out += Be(value, bytes);
    }
    return out;
}

// 24 bytes: an 8-byte header, a major brand, a zero minor version and two compatible brands. With
// mdat's 8-byte header, the media data therefore start at byte 32.
const std::string Ftyp = Box("ftyp", "isom" + Be(0, 4) + "isommp41");
constexpr std::uint64_t MediaData = 24 + 8; // after ftyp and mdat's header

// stsc's runs: from a first chunk on (counted from 1), chunks of so many samples.
using Runs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// The defaults fit the media data exactly: chunk 1 at 32 holds 100 + 100 bytes up to 232, and
// chunk 2 at 232 holds 200 + 300 bytes up to 732, the end of the 708-byte mdat.
struct Track {
    std::vector<std::uint64_t> Chunks{MediaData, MediaData + 200};
    bool WideOffsets = false;
    std::string DataReference; // a dinf box; empty for none
    Runs SamplesPerChunk{{1, 2}};
};

// Four samples of 100, 100, 200 and 300 bytes, two in each chunk.
std::string SampleToChunk(const Runs& runs) {
    std::string table = Be(runs.size(), 4);
    for (const auto& [firstChunk, samples] : runs) {
        // Each run gives its first chunk, its samples per chunk and a sample description index of
        // 1.
        table += Be(firstChunk, 4) + Be(samples, 4) + Be(1, 4);
    }
    return FullBox("stsc", table);
}

std::string Mp4(const Track& track = {}, bool withIndex = true) {
    // A stsz whose sample size is 0 takes its four sizes from the table; WideOffsets switches the
    // chunk offsets to co64 with 8-byte entries.
    const std::string stbl =
        Box("stbl", FullBox("stsz", Be(0, 4) + Table({100, 100, 200, 300}, 4)) +
                        SampleToChunk(track.SamplesPerChunk) +
                        FullBox(track.WideOffsets ? "co64" : "stco",
                                Table(track.Chunks, track.WideOffsets ? 8 : 4)));
    const std::string moov =
        Box("moov", Box("trak", Box("mdia", Box("minf", track.DataReference + stbl))));
    // Leaving out the index leaves out all of moov.
    return Ftyp + Box("mdat", std::string(700, 'm')) + (withIndex ? moov : "");
}

// A data reference whose one entry's flags say whether the data are in this file.
std::string DataReference(bool here) {
    // The dref's one url entry keeps only its 4 bytes of version and flags, and flag 1 says the
    // data are in this file.
    return Box("dinf", FullBox("dref", Be(1, 4) + Box("url ", Be(here ? 1 : 0, 4))));
}

INSTANTIATE_TEST_SUITE_P(
    Mp4, ContainerFaults,
    testing::Values(
        ContainerCase{"Whole", [] { return Mp4(); }, Nothing},
        ContainerCase{"SamplesPastTheEnd",
                      [] {
                          // Chunk 2 at 5000 holds 200 + 300 bytes, so the index declares the file
                          // to reach 5500.
                          return Mp4({{MediaData, 5000}, false, "", {{1, 2}}});
                      },
                      [](const std::string&) {
                          return Expected{5500, ""};
                      }},
        ContainerCase{"WideOffsetsPastTheEnd",
                      [] {
                          // The same with 8-byte offsets: 6000 + 500 = 6500.
                          return Mp4({{MediaData, 6000}, true, "", {{1, 2}}});
                      },
                      [](const std::string&) {
                          return Expected{6500, ""};
                      }},
        ContainerCase{"SamplesOutsideTheMediaData",
                      [] {
                          // Byte 2 lies inside ftyp, before the media data start at 32, so this is
                          // a fault without a truncation.
                          return Mp4({{MediaData, 2}, false, "", {{1, 2}}});
                      },
                      [](const std::string&) {
                          return FaultOnly("the index puts samples at byte 2, outside the media "
                                           "data");
                      }},
        ContainerCase{"DataInThisFileByReference",
                      [] {
                          // A reference flagged as this file keeps the offsets pointing into it,
                          // so the truncation is still found.
                          return Mp4({{MediaData, 5000}, false, DataReference(true), {{1, 2}}});
                      },
                      [](const std::string&) {
                          return Expected{5500, ""};
                      }},
        ContainerCase{"DataInAnotherFile",
                      [] {
                          // When the data are in another file, the offsets say nothing about this
                          // one.
                          return Mp4({{MediaData, 5000}, false, DataReference(false), {{1, 2}}});
                      },
                      Nothing},
        ContainerCase{
            "NoIndex", [] { return Mp4({}, false); },
            [](const std::string&) { return FaultOnly("no index: the file has no moov box"); }},
        ContainerCase{"FragmentWithoutIndex",
                      [] { return Ftyp + Box("moof", "") + Box("mdat", "x"); }, Nothing},
        // A HEIF or AVIF picture: its items are indexed by a meta box.
        ContainerCase{"PictureIndexedByItsMetaBox",
                      [] { return Ftyp + FullBox("meta", "") + Box("mdat", "x"); }, Nothing},
        // A chunk that the table gives no samples holds no bytes anywhere.
        ContainerCase{
            "ChunkWithoutSamples",
            [] {
                // Chunk 1 at offset 0 gets no samples; chunks 2 and 3, at 32 and 232, get two
                // each, the same layout as the default.
                return Mp4({{0, MediaData, MediaData + 200}, false, "", {{1, 0}, {2, 2}}});
            },
            Nothing}),
    [](const auto& testCase) { return std::string(testCase.param.Name); });

// The encoders' own files hold together; damage in the middle of a Matroska file fails a
// cluster's CRC-32, and a cut MP4 has its index cut off.
TEST(ContainerFaults, SampleFilesAsTheirWritersLeftThem) {
    for (const char* name : {"whole.mkv", "whole.mp4"}) {
        const TFormatFindings found = Findings(ReadWhole(SampleMedia::Get().Path(name)));
        EXPECT_FALSE(found.Truncation.has_value()) << name;
        EXPECT_FALSE(found.Fault.has_value()) << name << ": " << found.Fault->Message;
    }
    std::string mkv = ReadWhole(SampleMedia::Get().Path("whole.mkv"));
    // Flips bit 2 of the middle byte.
    mkv[mkv.size() / 2] = static_cast<char>(mkv[mkv.size() / 2] ^ 0x04);
    const TFormatFindings flipped = Findings(mkv);
    ASSERT_TRUE(flipped.Fault.has_value());
    EXPECT_NE(flipped.Fault->Message.find("fails its CRC-32"), std::string::npos)
        << flipped.Fault->Message;

    const TFormatFindings cut = Findings(ReadWhole(SampleMedia::Get().Path("truncated.mp4")));
    EXPECT_TRUE(cut.Truncation.has_value());
    ASSERT_TRUE(cut.Fault.has_value());
    EXPECT_EQ(cut.Fault->Message, "no index: the file has no moov box");
}

// The check value of the CRC catalogue's CRC-32/ISO-HDLC over "123456789".
TEST(ContainerFaults, MatroskasCrcGivesTheCatalogueCheckValue) {
    const auto* digits = reinterpret_cast<const unsigned char*>("123456789");
    // 0xCBF43926 is the catalogue's check value for this CRC.
    EXPECT_EQ(LsbFirstCrc32::Finish(LsbFirstCrc32::Update(LsbFirstCrc32::Start, digits, 9)),
              0xCBF43926u);
}

} // namespace
