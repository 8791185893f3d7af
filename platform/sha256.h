// SHA-256 (FIPS 180-4) of bytes given in pieces.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class Sha256 {
  public:
    // With `accelerated`, the processor's SHA instructions are used where it
    // has them; the digest is the same either way.
    explicit Sha256(bool accelerated = true);
    void Update(const void* data, size_t size);
    // The digest of everything given; the object is spent afterwards.
    std::array<uint8_t, 32> Final();
    // Final as 64 lower-case hexadecimal digits.
    std::string FinalHex();

    // True when this processor has the SHA instructions used.
    static bool HasAcceleration();

  private:
    void Blocks(const uint8_t* blocks, size_t count);

    bool accelerated_;
    std::array<uint32_t, 8> state_;
    std::array<uint8_t, 64> buffer_{};
    size_t buffered_ = 0;
    uint64_t length_ = 0;
};

// The hexadecimal SHA-256 of `bytes`.
std::string Sha256Hex(std::string_view bytes);
