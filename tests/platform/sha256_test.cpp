/*
 * Checks the SHA-256 code against fixed digests and against itself. The first test hands each
 * input over in one Update and compares the hex result under both values of the constructor's
 * flag. The second cuts one 300-byte text into pieces and expects what the one-call Sha256Hex
 * gives for the whole.
 */
#include "platform/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Sha256Test, KnownDigests) {
    struct Case {
        std::string Input;
        const char* Want;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits the first block.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    // The portable rounds, and the processor's where it has them.
    for (bool accelerated : {false, true}) {
        for (const Case& c : cases) {
            Sha256 h(accelerated);
            h.Update(c.Input.data(), c.Input.size());
            EXPECT_EQ(h.FinalHex(), c.Want) << c.Input.size() << " bytes, " << accelerated;
        }
    }
    EXPECT_EQ(Sha256Hex("abc"), cases[1].Want);
}

TEST(Sha256Test, PiecesOfAnySizeGiveTheSameDigest) {
    std::string text;
    for (int i = 0; i < 300; ++i) {
        // i * 7 runs up to 2093, so the cast keeps its low eight bits; 7 is odd, so the first 256
        // bytes all differ.
        text += static_cast<char>(i * 7);
    }
    const std::string whole = Sha256Hex(text);
    // 63, 64 and 65 end just before, on and just past the 64-byte block; 300 is the whole text at
    // once.
    for (size_t piece : {1u, 3u, 63u, 64u, 65u, 200u, 300u}) {
        // The even sizes 64, 200 and 300 ask for acceleration, the odd ones for the portable
        // rounds.
        Sha256 h(piece % 2 == 0);
        for (size_t at = 0; at < text.size(); at += piece) {
            // The last piece may be short: with 200 the second Update gets the remaining 100
            // bytes.
            h.Update(text.data() + at, std::min(piece, text.size() - at));
        }
        EXPECT_EQ(h.FinalHex(), whole) << piece;
    }
}

}  // namespace
