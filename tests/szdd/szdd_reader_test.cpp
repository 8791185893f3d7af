#include "platform/szdd/szdd_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/szdd/szdd_format.h"
#include "shell_command.h"
#include "szdd_test_data.h"
#include "temp_dir.h"

namespace {

std::unique_ptr<SzddReader> ReaderOver(const std::string& bytes) {
    return std::make_unique<SzddReader>(std::make_unique<SzddMemorySource>(
        reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// Reads to the end in chunks of `chunk`; the first negative result ends the
// read and is stored in *error.
std::string ReadAll(SzddReader& reader, size_t chunk, int32_t* error = nullptr) {
    std::string result;
    std::vector<uint8_t> buf(chunk);
    for (;;) {
        int32_t n = reader.Read(buf.data(), buf.size());
        if (n < 0) {
            if (error != nullptr) {
                *error = n;
            }
            return result;
        }
        if (n == 0) {
            return result;
        }
        result.append(reinterpret_cast<const char*>(buf.data()), static_cast<size_t>(n));
    }
}

std::string Header(char mode, char missing, uint32_t length) {
    std::string h(reinterpret_cast<const char*>(szdd::kMagic), szdd::kMagicSize);
    h += mode;
    h += missing;
    for (int k = 0; k < 4; ++k) {
        h += static_cast<char>(length >> (8 * k));
    }
    return h;
}

class ReaderTest : public ::testing::Test {
  protected:
    // Compresses `bytes` with the mscompress tool and returns its output.
    std::string MsCompress(const std::string& bytes) {
        std::string in = dir_.File("IN" + std::to_string(++made_) + ".DAT");
        WriteFileBytes(in, bytes);
        EXPECT_TRUE(RunCommand("mscompress " + Quote(in) + " >/dev/null 2>&1"));
        return ReadFileBytes(in + "_");
    }

    TempDir dir_;
    int made_ = 0;  // mscompress will not replace an existing output
};

TEST_F(ReaderTest, DecodesWhatMscompressWroteByteForByte) {
    for (const SampleInput& sample : SampleInputs()) {
        if (sample.bytes.size() == 1 || sample.bytes.size() == 2) {
            continue;  // mscompress writes zeros in place of such short files
        }
        SCOPED_TRACE(sample.name);
        std::string packed = MsCompress(sample.bytes);
        ASSERT_GE(packed.size(), szdd::kHeaderSize);
        auto reader = ReaderOver(packed);
        EXPECT_TRUE(reader->compressed());
        EXPECT_EQ(reader->expanded_length(), sample.bytes.size());
        // Odd chunk sizes cross every boundary of the decoder's blocks.
        for (size_t chunk : {size_t{1}, size_t{7}, size_t{1024}, size_t{200000}}) {
            ASSERT_EQ(reader->Rewind(), 0);
            EXPECT_EQ(ReadAll(*reader, chunk), sample.bytes) << "chunk " << chunk;
        }
    }
}

// A copy of many files decodes them all in one set of blocks: nothing of
// one file, its history or its input, may reach the next.
TEST_F(ReaderTest, ReadersOneAfterAnotherInTheSameBuffers) {
    struct Packed {
        std::string name, packed, expanded;
    };
    std::vector<Packed> files;
    for (const SampleInput& sample : SampleInputs()) {
        if (sample.bytes.size() != 1 && sample.bytes.size() != 2) {
            files.push_back({sample.name, MsCompress(sample.bytes), sample.bytes});
        }
    }
    // 18 bytes copied from the window as it starts: all blanks.
    files.push_back(
        {"window", Header('A', 0, 18) + std::string("\x00\x00\x0F", 3), std::string(18, ' ')});
    // In order and back again: each file follows others of other kinds.
    std::vector<Packed> order = files;
    order.insert(order.end(), files.rbegin(), files.rend());
    SzddBuffers buffers;
    for (const Packed& file : order) {
        SzddReader reader(
            std::make_unique<SzddMemorySource>(reinterpret_cast<const uint8_t*>(file.packed.data()),
                                               file.packed.size()),
            &buffers);
        EXPECT_EQ(ReadAll(reader, 1024), file.expanded) << file.name;
    }
}

TEST_F(ReaderTest, EmptyFileStopsAtItsLengthDespiteTrailingLiteral) {
    std::string packed = MsCompress("");
    ASSERT_GT(packed.size(), szdd::kHeaderSize);  // the tool writes a junk item
    auto reader = ReaderOver(packed);
    uint8_t buf[16];
    EXPECT_EQ(reader->Read(buf, sizeof buf), 0);
    EXPECT_EQ(reader->Read(buf, sizeof buf), 0);
}

TEST_F(ReaderTest, OpensFilesByPathAndReportsMissingOnes) {
    std::string path = dir_.File("DATA.BIN");
    WriteFileBytes(path, MsCompress("file contents, file contents"));
    std::unique_ptr<SzddReader> reader;
    ASSERT_TRUE(SzddReader::Open(path, &reader));
    EXPECT_EQ(ReadAll(*reader, 5), "file contents, file contents");

    std::unique_ptr<SzddReader> none;
    const Status missing = SzddReader::Open(dir_.File("NOPE.BIN"), &none);
    EXPECT_EQ(missing.SystemError(), ENOENT);
    EXPECT_EQ(missing.GetKind(), Status::Kind::kNotFound);
    EXPECT_EQ(none, nullptr);
}

TEST(ReaderPlainTest, PlainFilesPassThroughAndRewind) {
    for (std::string plain :
         {std::string(), std::string("SZD"), std::string("plain text\r\n"),
          std::string("SZDD but not the rest of the magic"), RandomBytes(5000, 3)}) {
        auto reader = ReaderOver(plain);
        EXPECT_FALSE(reader->compressed());
        EXPECT_EQ(ReadAll(*reader, 333), plain);
        EXPECT_EQ(reader->Rewind(), 0);
        EXPECT_EQ(ReadAll(*reader, 1024), plain);
    }
}

TEST(ReaderPlainTest, RewindMidwayStartsOver) {
    std::string data = WordySample(100000, 5);
    TempDir dir;
    std::string in = dir.File("W.TXT");
    WriteFileBytes(in, data);
    ASSERT_TRUE(RunCommand("mscompress " + Quote(in) + " >/dev/null 2>&1"));
    std::string packed = ReadFileBytes(in + "_");
    auto reader = ReaderOver(packed);
    std::vector<uint8_t> buf(70000);
    ASSERT_EQ(reader->Read(buf.data(), buf.size()), 70000);
    ASSERT_EQ(reader->Rewind(), 0);
    EXPECT_EQ(ReadAll(*reader, 4096), data);
}

// A cut anywhere in the data gives the bytes decoded before the cut and then
// a read error, never more bytes than exist and never a crash.
TEST_F(ReaderTest, CutAtEveryByteGivesShortDataThenAnError) {
    std::string data = WordySample(600, 11) + RandomBytes(100, 12);
    std::string packed = MsCompress(data);
    for (size_t cut = szdd::kHeaderSize; cut < packed.size(); ++cut) {
        SCOPED_TRACE(cut);
        std::string part = packed.substr(0, cut);
        auto reader = ReaderOver(part);
        int32_t error = 0;
        std::string got = ReadAll(*reader, 64, &error);
        EXPECT_EQ(error, szdd::kErrorRead);
        EXPECT_LT(got.size(), data.size());
        EXPECT_EQ(got, data.substr(0, got.size()));
        uint8_t buf[8];
        EXPECT_EQ(reader->Read(buf, sizeof buf), szdd::kErrorRead);  // the error stays
        ASSERT_EQ(reader->Rewind(), 0);                              // until a rewind
        int32_t again = 0;
        EXPECT_EQ(ReadAll(*reader, 1000, &again), got);
        EXPECT_EQ(again, szdd::kErrorRead);
    }
}

TEST(ReaderDamageTest, DamagedHeadersAreReadErrors) {
    struct Case {
        const char* name;
        std::string bytes;
        int32_t error;
    };
    std::string magic(reinterpret_cast<const char*>(szdd::kMagic), szdd::kMagicSize);
    const Case cases[] = {
        {"magic only", magic, szdd::kErrorRead},
        {"header cut", Header('A', 'E', 5).substr(0, 12), szdd::kErrorRead},
        {"unknown mode",
         Header('B', 'E', 5) + "\xFF"
                               "abcde",
         szdd::kErrorUnknownMode},
        {"length beyond data",
         Header('A', 'E', 1000) + "\xFF"
                                  "abcdefgh",
         szdd::kErrorRead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto reader = ReaderOver(c.bytes);
        EXPECT_TRUE(reader->compressed());
        int32_t error = 0;
        std::string got = ReadAll(*reader, 100, &error);
        EXPECT_EQ(error, c.error);
        EXPECT_LE(got.size(), 8u);
    }
}

TEST(ReaderDamageTest, MatchIntoTheBlankWindowAndPastTheLength) {
    // One match item copying 18 bytes from the first window position (all
    // blanks), then a literal; the header asks for 10 bytes only.
    std::string bytes = Header('A', 0, 10);
    bytes += '\x02';  // item 0 match, item 1 literal
    bytes += '\x00';  // ring position 0 ...
    bytes += '\x0F';  // ... length 18
    bytes += 'Z';
    auto reader = ReaderOver(bytes);
    EXPECT_EQ(ReadAll(*reader, 3), std::string(10, ' '));
}

TEST(ReaderDamageTest, NullBufferIsABadValue) {
    auto reader = ReaderOver("plain");
    EXPECT_EQ(reader->Read(nullptr, 4), szdd::kErrorBadValue);
}

}  // namespace

namespace {

// The format's decoder as written down: one item at a time in a ring.
std::string ReferenceExpand(const std::string& data, size_t length) {
    std::vector<uint8_t> ring(szdd::kWindowSize, szdd::kWindowFill);
    size_t r = szdd::kFirstPosition;
    std::string out;
    size_t i = 0;
    while (i < data.size() && out.size() < length) {
        unsigned control = static_cast<uint8_t>(data[i++]);
        for (int bit = 0; bit < 8 && i < data.size() && out.size() < length; ++bit) {
            if ((control >> bit) & 1) {
                ring[r++ & szdd::kWindowMask] = static_cast<uint8_t>(data[i]);
                out += data[i++];
                continue;
            }
            if (i + 1 >= data.size()) {
                return out;
            }
            size_t lo = static_cast<uint8_t>(data[i]);
            size_t hi = static_cast<uint8_t>(data[i + 1]);
            i += 2;
            size_t pos = lo | (hi & 0xF0) << 4;
            for (size_t k = 0; k < (hi & 0x0F) + szdd::kMinMatch && out.size() < length; ++k) {
                uint8_t c = ring[(pos + k) & szdd::kWindowMask];
                ring[r++ & szdd::kWindowMask] = c;
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

// The same random numbers on every run.
struct Lcg {
    uint32_t State;
    uint32_t operator()() {
        State = State * 1103515245u + 12345u;
        return State >> 8;
    }
};

// A match item reaching `distance` back from the `produced`-th byte out, of
// `len` + kMinMatch bytes; `produced` goes past it.
void AppendMatch(std::string& data, size_t& produced, size_t distance, size_t len) {
    size_t ring = (szdd::kFirstPosition + produced) & szdd::kWindowMask;
    size_t pos = (ring - distance) & szdd::kWindowMask;
    data += static_cast<char>(pos & 0xFF);
    data += static_cast<char>(((pos >> 4) & 0xF0) | len);
    produced += len + szdd::kMinMatch;
}

}  // namespace

TEST(ReaderItemsTest, EveryDistanceAndLengthAsTheReferenceDecodesThem) {
    // Groups of random literals and matches reaching every distance from one
    // byte to the whole window, with every length: long enough that most of
    // it goes through whole-group decoding, the rest item by item.
    std::string data;
    Lcg next{7};
    size_t produced = 0;
    size_t distance = 1;
    while (produced < 300000) {
        unsigned control = next() & 0xFF;
        data += static_cast<char>(control);
        for (int bit = 0; bit < 8; ++bit) {
            if ((control >> bit) & 1) {
                data += static_cast<char>(next());
                ++produced;
                continue;
            }
            AppendMatch(data, produced, distance, next() % 16);
            distance = distance % szdd::kWindowSize + 1;
        }
    }
    for (size_t length : {produced, produced - 5, size_t{1000}}) {
        SCOPED_TRACE(length);
        const std::string file = Header('A', 0, static_cast<uint32_t>(length)) + data;
        auto reader = ReaderOver(file);
        std::string want = ReferenceExpand(data, length);
        ASSERT_EQ(want.size(), length);
        for (size_t chunk : {size_t{1}, size_t{777}, size_t{1} << 20}) {
            ASSERT_EQ(reader->Rewind(), 0);
            EXPECT_TRUE(ReadAll(*reader, chunk) == want) << "chunk " << chunk;
        }
    }
}

TEST(ReaderItemsTest, CloseMatchesOfEveryLengthAsTheReferenceDecodesThem) {
    // Every distance up to 24 with every length, round after round (some
    // 200 KB, over several output blocks), then many matches of 1 to 7 bytes
    // back: matches that overlap what they write. Random control bytes put
    // them at every place in a group, among random literals, so the bytes
    // they repeat differ.
    std::string data;
    Lcg next{11};
    std::vector<std::pair<size_t, size_t>> matches;  // distance, length - kMinMatch
    for (int round = 0; round < 40; ++round) {
        for (size_t distance = 1; distance <= 24; ++distance) {
            for (size_t len = 0; len < 16; ++len) {
                matches.emplace_back(distance, len);
            }
        }
    }
    for (size_t k = 0; k < 2000; ++k) {
        matches.emplace_back(1 + k % 7, 15);
    }
    size_t produced = 0;
    size_t m = 0;
    while (m < matches.size()) {
        const size_t at = data.size();
        unsigned control = next() & 0xFF;
        data += static_cast<char>(control);
        for (int bit = 0; bit < 8; ++bit) {
            if (m == matches.size()) {
                // The last group ends in literals.
                control |= 1u << bit;
                data[at] = static_cast<char>(control);
            }
            if ((control >> bit) & 1) {
                data += static_cast<char>(next());
                ++produced;
                continue;
            }
            const auto [distance, len] = matches[m++];
            AppendMatch(data, produced, distance, len);
        }
    }
    const std::string file = Header('A', 0, static_cast<uint32_t>(produced)) + data;
    auto reader = ReaderOver(file);
    std::string want = ReferenceExpand(data, produced);
    ASSERT_EQ(want.size(), produced);
    for (size_t chunk : {size_t{1}, size_t{1} << 20}) {
        ASSERT_EQ(reader->Rewind(), 0);
        EXPECT_TRUE(ReadAll(*reader, chunk) == want) << "chunk " << chunk;
    }
}
