/*
 * Computes SHA-256 over data that arrives in pieces of any size. Update gathers bytes into 64-byte
 * blocks and hands them to Blocks, which picks the SHA-instruction or the portable routine; both
 * advance the same eight-word state and give the same result. Final pads through Update itself and
 * writes the state out as bytes, so it comes last and once per object. FinalHex and Sha256Hex
 * build on it.
 */
#include "platform/sha256.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#define SNIP_SHA_NI 1
#endif

namespace {

constexpr std::array<uint32_t, 64> kRound = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// `n` must lie between 1 and 31, since a shift by 0 would make the other shift 32, which is
// undefined for a 32-bit value.
constexpr uint32_t Rotr(uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

// The portable compression of `count` 64-byte blocks into `state`.
void PortableBlocks(std::array<uint32_t, 8>& state, const uint8_t* p, size_t count);

#if SNIP_SHA_NI
// The same with the SHA extensions: four rounds an instruction pair, the
// message schedule by sha256msg1/msg2 (state kept as ABEF and CDGH).
__attribute__((target("sha,sse4.1,ssse3"))) void ShaNiBlocks(std::array<uint32_t, 8>& state,
                                                             const uint8_t* p, size_t count) {
    // Reverses the bytes within each 32-bit word, because the message words are big-endian: bytes
    // 61 62 63 80 load as the word 0x61626380.
    const __m128i mask = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    __m128i tmp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[0]));
    __m128i state1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[4]));
    // The round instruction wants the words a, b, e, f in one register and c, d, g, h in the
    // other, while state_ holds them from a to h. These four steps regroup them, and the steps
    // after the loop undo it.
    tmp = _mm_shuffle_epi32(tmp, 0xB1);
    state1 = _mm_shuffle_epi32(state1, 0x1B);
    __m128i state0 = _mm_alignr_epi8(tmp, state1, 8);
    state1 = _mm_blend_epi16(state1, tmp, 0xF0);
    for (; count > 0; --count, p += 64) {
        const __m128i abef = state0;
        const __m128i cdgh = state1;
        __m128i w[4];
        for (int i = 0; i < 4; ++i) {
            w[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i)),
                                    mask);
        }
        // Unrolled, the schedule's words stay in registers: a third faster.
#pragma GCC unroll 16
        for (int g = 0; g < 16; ++g) {
            const __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&kRound[4 * g]));
            __m128i msg = _mm_add_epi32(w[g & 3], k);
            // Each instruction does two rounds with the low two words of msg and returns the new
            // ABEF; the old ABEF then serves as the new CDGH. The two variables therefore swap
            // roles here, and the second instruction swaps them back.
            state1 = _mm_sha256rnds2_epu32(state1, state0, msg);
            // Brings the upper two words down for the second pair of rounds.
            msg = _mm_shuffle_epi32(msg, 0x0E);
            state0 = _mm_sha256rnds2_epu32(state0, state1, msg);
            // Groups 0 to 3 come from the block and 4 to 15 are computed, the last of them at g =
            // 11.
            if (g < 12) {
                // Words of group g + 4 from groups g to g + 3.
                const __m128i a = w[g & 3], b = w[(g + 1) & 3], c = w[(g + 2) & 3],
                              d = w[(g + 3) & 3];
                // For word i this gives w[i-16] plus the mix of w[i-15]. The alignr adds w[i-7]:
                // for group 4, words 9 to 12 out of groups 2 and 3. msg2 then adds the part from
                // w[i-2]. The result may overwrite slot g & 3, as group g has been used by now.
                __m128i x = _mm_sha256msg1_epu32(a, b);
                x = _mm_add_epi32(x, _mm_alignr_epi8(d, c, 4));
                w[g & 3] = _mm_sha256msg2_epu32(x, d);
            }
        }
        state0 = _mm_add_epi32(state0, abef);
        state1 = _mm_add_epi32(state1, cdgh);
    }
    tmp = _mm_shuffle_epi32(state0, 0x1B);
    state1 = _mm_shuffle_epi32(state1, 0xB1);
    state0 = _mm_blend_epi16(tmp, state1, 0xF0);
    state1 = _mm_alignr_epi8(state1, tmp, 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[0]), state0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[4]), state1);
}

bool CpuHasShaNi() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    // ShaNiBlocks is compiled for all three extensions, so one missing flag rules it out; running
    // it then would raise an illegal instruction.
    if (!__get_cpuid(1, &a, &b, &c, &d) || (c & bit_SSE4_1) == 0 || (c & bit_SSSE3) == 0) {
        return false;
    }
    return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_SHA) != 0;
}
#endif

}  // namespace

bool Sha256::HasAcceleration() {
#if SNIP_SHA_NI
    // The processor is asked once, on the first call; C++ makes this initialization thread-safe.
    static const bool has = CpuHasShaNi();
    return has;
#else
    return false;
#endif
}

// `accelerated` is a request: it takes effect only when the processor supports it, and false
// forces the portable routine.
Sha256::Sha256(bool accelerated)
    : accelerated_(accelerated && HasAcceleration()), state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372,
                                                             0xa54ff53a, 0x510e527f, 0x9b05688c,
                                                             0x1f83d9ab, 0x5be0cd19} {}

void Sha256::Blocks(const uint8_t* p, size_t count) {
#if SNIP_SHA_NI
    if (accelerated_) {
        ShaNiBlocks(state_, p, count);
        return;
    }
#endif
    PortableBlocks(state_, p, count);
}

namespace {

void PortableBlocks(std::array<uint32_t, 8>& state_, const uint8_t* p, size_t count) {
    for (; count > 0; --count, p += 64) {
        uint32_t w[64];
        for (int i = 0; i < 16; ++i) {
            w[i] = static_cast<uint32_t>(p[4 * i]) << 24 |
                   static_cast<uint32_t>(p[4 * i + 1]) << 16 |
                   static_cast<uint32_t>(p[4 * i + 2]) << 8 | static_cast<uint32_t>(p[4 * i + 3]);
        }
        // Each later word depends on four earlier ones, the nearest two places back, so they must
        // be filled in rising order. Sums wrap modulo 2^32, as the algorithm requires.
        for (int i = 16; i < 64; ++i) {
            const uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
        uint32_t e = state_[4], f = state_[5], g = state_[6], h = state_[7];
        for (int i = 0; i < 64; ++i) {
            const uint32_t t1 = h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) +
                                ((e & f) ^ (~e & g)) + kRound[i] + w[i];
            const uint32_t t2 =
                (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            // Shifted from h down to a, so each variable takes its neighbour's value before that
            // is overwritten.
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        state_[0] += a;
        state_[1] += b;
        state_[2] += c;
        state_[3] += d;
        state_[4] += e;
        state_[5] += f;
        state_[6] += g;
        state_[7] += h;
    }
}

}  // namespace

// Between calls buffered_ stays below 64, as a full block is hashed at once. With 10 bytes
// waiting, 100 new ones give 54 to complete that block, and the other 46 wait in the buffer.
void Sha256::Update(const void* data, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    length_ += size;
    if (buffered_ > 0) {
        const size_t take = std::min(size, buffer_.size() - buffered_);
        std::memcpy(buffer_.data() + buffered_, p, take);
        buffered_ += take;
        p += take;
        size -= take;
        if (buffered_ < buffer_.size()) {
            return;
        }
        Blocks(buffer_.data(), 1);
        buffered_ = 0;
    }
    if (size >= 64) {
        // Whole blocks are hashed straight from the caller's memory, without a copy through
        // buffer_.
        Blocks(p, size / 64);
        p += size / 64 * 64;
        size %= 64;
    }
    std::memcpy(buffer_.data(), p, size);
    buffered_ = size;
}

std::array<uint8_t, 32> Sha256::Final() {
    // Taken before the padding, because Update adds the padding bytes to length_ too.
    const uint64_t bits = length_ * 8;
    const uint8_t one = 0x80;
    Update(&one, 1);
    const uint8_t zero = 0;
    // Stops with 8 bytes free for the length. A 3-byte message has 4 bytes buffered after the 0x80
    // and takes 52 zeros; a 60-byte one has 61, so zeros finish that block and 56 more open the
    // next.
    while (buffered_ != 56) {
        Update(&zero, 1);
    }
    uint8_t tail[8];
    for (int i = 0; i < 8; ++i) {
        tail[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
    }
    // These 8 bytes complete the block, so Update hashes it and state_ holds the digest.
    Update(tail, 8);
    std::array<uint8_t, 32> out{};
    for (size_t i = 0; i < 8; ++i) {
        for (size_t j = 0; j < 4; ++j) {
            // Most significant byte first. Nothing is reset afterwards, so a second Final would
            // hash on from the padded state and give another value.
            out[4 * i + j] = static_cast<uint8_t>(state_[i] >> (24 - 8 * j));
        }
    }
    return out;
}

std::string Sha256::FinalHex() {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (uint8_t b : Final()) {
        // High half first: 0xaf becomes "af", and a small byte keeps its leading zero, so the text
        // is 64 characters long.
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    return hex;
}

std::string Sha256Hex(std::string_view bytes) {
    Sha256 h;
    h.Update(bytes.data(), bytes.size());
    return h.FinalHex();
}
