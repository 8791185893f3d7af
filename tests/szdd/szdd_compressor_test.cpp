/*
 * Checks the compressor by expanding its output again, with the project's own reader and with two
 * outside decoders, msexpand and libmspack, and by comparing its size with that of mscompress. A
 * mistake shared by our compressor and our reader would pass a round trip between them, which is
 * what the outside decoders are for. The tests that run msexpand and mscompress need those tools
 * on the shell's path.
 */
#include "platform/szdd/szdd_compressor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <mspack.h>

#include "platform/szdd/szdd_format.h"
#include "platform/szdd/szdd_reader.h"
#include "shell_command.h"
#include "szdd_test_data.h"
#include "temp_dir.h"

namespace {

// EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
std::string Compress(const std::string& data, uint8_t missing = 'X') {
    std::vector<uint8_t> out;
    const Status packed =
        SzddCompress(reinterpret_cast<const uint8_t*>(data.data()), data.size(), missing, &out);
    EXPECT_TRUE(packed) << packed.ToString();
    return std::string(out.begin(), out.end());
}

// A read error ends the loop just as the end of data does, so it shows up as a result shorter than
// the caller expects. The source is given a pointer into packed, which outlives the reader.
std::string Expand(const std::string& packed) {
    SzddReader reader(std::make_unique<SzddMemorySource>(
        reinterpret_cast<const uint8_t*>(packed.data()), packed.size()));
    std::string result;
    std::vector<uint8_t> buf(4000);
    for (int32_t n; (n = reader.Read(buf.data(), buf.size())) > 0;) {
        result.append(reinterpret_cast<const char*>(buf.data()), static_cast<size_t>(n));
    }
    return result;
}

// Segments of the input are searched apart; data longer than two of them
// shows that a match may reach back across a segment's start.
std::string LongInput() {
    std::string block = WordySample(300000, 21) + RandomBytes(200000, 22);
    return block + block + block.substr(0, 1500000);
}

// After the 8 magic bytes come the mode, the missing character and the length in four bytes, low
// byte first: "hello, hello" has 12 characters, hence 0C 00 00 00.
TEST(CompressorTest, HeaderRecordsMissingCharacterAndLength) {
    std::string packed = Compress("hello, hello", 'E');
    ASSERT_GE(packed.size(), szdd::kHeaderSize);
    EXPECT_EQ(packed.substr(0, 8), std::string(reinterpret_cast<const char*>(szdd::kMagic), 8));
    EXPECT_EQ(packed[8], 'A');
    EXPECT_EQ(packed[9], 'E');
    EXPECT_EQ(packed.substr(10, 4), std::string("\x0C\x00\x00\x00", 4));
}

TEST(CompressorTest, OurReaderExpandsOurOutput) {
    for (const SampleInput& sample : SampleInputs()) {
        EXPECT_EQ(Expand(Compress(sample.bytes)), sample.bytes) << sample.name;
    }
    std::string longer = LongInput();
    EXPECT_EQ(Expand(Compress(longer)), longer);
}

// The match tables carry over from call to call on a thread: what an earlier
// input left in them must not change what a later one compresses to.
TEST(CompressorTest, SameOutputWhateverWasCompressedBefore) {
    const std::string small = WordySample(3000, 41);
    const std::string tail = WordySample(40, 41);  // near-end positions only
    const std::string first_small = Compress(small);
    const std::string first_tail = Compress(tail);
    for (const std::string& before :
         {small, WordySample(3000, 42), LongInput(), std::string(5000, 'a')}) {
        // The result is dropped: this call is here for what it leaves in the match tables.
        Compress(before);
        EXPECT_EQ(Compress(small), first_small);
        EXPECT_EQ(Compress(tail), first_tail);
    }
}

// With no items to write there is no control byte either.
TEST(CompressorTest, EmptyInputIsHeaderOnly) {
    EXPECT_EQ(Compress("").size(), szdd::kHeaderSize);
}

class OracleTest : public ::testing::Test {
  protected:
    std::string Write(const std::string& name, const std::string& bytes) {
        std::string path = dir_.File(name);
        WriteFileBytes(path, bytes);
        return path;
    }
    TempDir dir_;
};

TEST_F(OracleTest, MsexpandExpandsOurOutputByteForByte) {
    std::vector<SampleInput> samples = SampleInputs();
    samples.push_back({"long", LongInput()});
    for (const SampleInput& sample : samples) {
        SCOPED_TRACE(sample.name);
        std::string packed = Write("IN.DA_", Compress(sample.bytes));
        std::string out = dir_.File("OUT.DAT");
        // Stops the test if the tool fails, as the output file would then say nothing about the
        // data.
        ASSERT_TRUE(
            RunCommand("msexpand < " + Quote(packed) + " > " + Quote(out) + " 2>/dev/null"));
        // Compared inside EXPECT_TRUE so that a failure does not print the whole contents.
        EXPECT_TRUE(ReadFileBytes(out) == sample.bytes);
    }
}

TEST_F(OracleTest, LibmspackExpandsOurOutputByteForByte) {
    msszdd_decompressor* szdd = mspack_create_szdd_decompressor(nullptr);
    ASSERT_NE(szdd, nullptr);
    std::vector<SampleInput> samples = SampleInputs();
    samples.push_back({"long", LongInput()});
    for (const SampleInput& sample : samples) {
        SCOPED_TRACE(sample.name);
        std::string packed = Write("IN.DA_", Compress(sample.bytes));
        std::string out = dir_.File("OUT.DAT");
        // EXPECT lets the loop run on after a failure, so the decompressor is still destroyed
        // below.
        EXPECT_EQ(szdd->decompress(szdd, packed.c_str(), out.c_str()), MSPACK_ERR_OK);
        EXPECT_TRUE(ReadFileBytes(out) == sample.bytes);
    }
    mspack_destroy_szdd_decompressor(szdd);
}

TEST_F(OracleTest, OutputIsNoLargerThanMscompress) {
    for (const SampleInput& sample :
         {SampleInput{"wordy", WordySample(200000, 31)}, SampleInput{"long", LongInput()}}) {
        // Named after the sample because mscompress will not replace an existing output. It adds
        // an underscore to the name: wordy.DAT becomes wordy.DAT_.
        std::string in = Write(std::string(sample.name) + ".DAT", sample.bytes);
        ASSERT_TRUE(RunCommand("mscompress " + Quote(in) + " >/dev/null 2>&1"));
        size_t theirs = ReadFileBytes(in + "_").size();
        EXPECT_LE(Compress(sample.bytes).size(), theirs) << sample.name;
    }
}

}  // namespace
