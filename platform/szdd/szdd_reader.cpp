#include "platform/szdd/szdd_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "platform/little_endian.h"
#include "platform/szdd/szdd_format.h"
#include "platform/szdd/szdd_name.h"

namespace {

constexpr size_t kInBlock = 64 * 1024;
// Room past the input block: the fast loop reads literals 8 at a time.
constexpr size_t kInSlack = 32;
constexpr size_t kOutBlock = 64 * 1024;
// Room past the decode area: the fast loop writes a match as 18 bytes and
// literals 8 at a time.
constexpr size_t kOutSlack = 64;
// The most one control byte can consume and produce.
constexpr size_t kGroupIn = 1 + 8 * 2;
constexpr size_t kGroupOut = 8 * szdd::kMaxMatch;

// A match closer than 8 bytes repeats the pattern of its first `dist`
// bytes. For each such distance: the pattern's bytes in a word, the factor
// that repeats them over the word, the shifts that turn that word into the
// next, which begins at 8 mod dist in the pattern, and the shift that brings
// bytes 16 and 17 (at 16 mod dist) to the bottom.
struct NearMatch {
    uint64_t Mask = 0;
    uint64_t Repeat = 0;
    uint8_t Right1 = 0, Left1 = 0, Right2 = 0;
};

// The word from phase ph is (w >> 8ph) | (w << 8(p - ph)), p the bytes of
// whole periods in a word: the two parts agree where both have bytes.
constexpr NearMatch MakeNear(unsigned dist) {
    NearMatch m;
    m.Mask = (uint64_t{1} << (8 * dist)) - 1;
    for (unsigned s = 0; s < 64; s += 8 * dist) {
        m.Repeat |= uint64_t{1} << s;
    }
    const unsigned whole = dist * (8 / dist);
    const unsigned ph1 = 8 % dist;
    const unsigned ph2 = 16 % dist;
    m.Right1 = static_cast<uint8_t>(8 * ph1);
    m.Left1 = static_cast<uint8_t>(ph1 == 0 ? 0 : 8 * (whole - ph1));
    m.Right2 = static_cast<uint8_t>(8 * ph2);
    return m;
}

// The words above hold bytes in memory order.
static_assert(std::endian::native == std::endian::little);

constexpr std::array<NearMatch, 8> kNear = [] {
    std::array<NearMatch, 8> t{};
    for (unsigned dist = 1; dist < 8; ++dist) {
        t[dist] = MakeNear(dist);
    }
    return t;
}();

// One match from `dist` back (1 to a whole window): 18 bytes are written
// whatever its length (the room is there). A match closer than 16 bytes
// overlaps what it writes: from 8 bytes back each 8 it reads were written
// before the read; closer than that its words are made in registers from
// the bytes before dst (a run of pixels, say), not byte by byte.
[[gnu::always_inline]] inline void CopyMatch(uint8_t* dst, size_t dist) {
    const uint8_t* src = dst - dist;
    if (dist >= 16) [[likely]] {
        std::memcpy(dst, src, 16);
        std::memcpy(dst + 16, src + 16, 2);
    } else if (dist >= 8) {
        std::memcpy(dst, src, 8);
        std::memcpy(dst + 8, src + 8, 8);
        std::memcpy(dst + 16, src + 16, 2);
    } else {
        const NearMatch& near = kNear[dist];
        uint64_t w;
        std::memcpy(&w, src, 8);
        w = (w & near.Mask) * near.Repeat;
        const uint64_t w1 = w >> near.Right1 | w << near.Left1;
        const uint64_t w2 = w >> near.Right2;
        std::memcpy(dst, &w, 8);
        std::memcpy(dst + 8, &w1, 8);
        std::memcpy(dst + 16, &w2, 2);
    }
}

// Decodes whole groups from `ip` while one more surely fits: its input
// before `ip_end` and its output before `op_limit`. A group is taken match
// by match: the literals before each match (and after the last) are one
// copy of 8 bytes, of which as many count as there are literals. The loop
// runs once a match, so a group of mixed items costs one mispredicted
// branch, not one for each item.
void DecodeGroups(const uint8_t*& ip_ref, const uint8_t* ip_end, uint8_t* out, size_t& op_ref,
                  size_t op_limit, size_t ring_delta) {
    const uint8_t* ip = ip_ref;
    size_t op = op_ref;
    for (;;) {
        size_t groups =
            std::min(static_cast<size_t>(ip_end - ip) / kGroupIn, (op_limit - op) / kGroupOut);
        if (groups == 0) {
            break;
        }
        do {
            // A bit for each match item.
            unsigned matches = ~unsigned{*ip++} & 0xFF;
            if (matches == 0) {
                // Eight literals, as data that does not compress is stored.
                std::memcpy(out + op, ip, 8);
                ip += 8;
                op += 8;
                continue;
            }
            unsigned item = 0;  // the group's next item
            do {
                const auto next = static_cast<unsigned>(__builtin_ctz(matches));
                const size_t literals = next - item;
                std::memcpy(out + op, ip, 8);
                ip += literals;
                op += literals;
                const size_t lo = ip[0];
                const size_t hi = ip[1];
                ip += 2;
                const size_t pos = lo | (hi & 0xF0) << 4;
                // The distance back, with 0 standing for a whole window.
                const size_t dist = ((op + ring_delta - pos - 1) & szdd::kWindowMask) + 1;
                const size_t len = (hi & 0x0F) + szdd::kMinMatch;
                CopyMatch(out + op, dist);
                op += len;
                item = next + 1;
                matches &= matches - 1;
            } while (matches != 0);
            const size_t literals = 8 - item;
            std::memcpy(out + op, ip, 8);
            ip += literals;
            op += literals;
        } while (--groups > 0);
    }
    ip_ref = ip;
    op_ref = op;
}

}  // namespace

SzddReader::SzddReader(std::unique_ptr<SzddSource> source, SzddBuffers* buffers)
    : source_(std::move(source)),
      in_(buffers != nullptr ? buffers->In : own_.In),
      out_(buffers != nullptr ? buffers->Out : own_.Out) {
    uint8_t header[szdd::kHeaderSize];
    long got = source_->Read(header, sizeof header);
    if (got < 0) {
        header_status_ = szdd::kErrorRead;
        return;
    }
    size_t n = static_cast<size_t>(got);
    if (n < szdd::kMagicSize || std::memcmp(header, szdd::kMagic, szdd::kMagicSize) != 0) {
        if (!source_->Seek(0)) {
            header_status_ = szdd::kErrorRead;
        }
        return;
    }
    compressed_ = true;
    if (n < szdd::kHeaderSize) {
        header_status_ = szdd::kErrorRead;
        return;
    }
    missing_ = header[szdd::kMissingCharOffset];
    length_ = GetLe32(header + szdd::kLengthOffset);
    if (header[szdd::kModeOffset] != szdd::kModeLzss) {
        header_status_ = szdd::kErrorUnknownMode;
        return;
    }
    in_.resize(kInBlock + kInSlack);
    out_.resize(szdd::kWindowSize + kOutBlock + kOutSlack);
    Reset();
}

SzddReader::~SzddReader() = default;

Status SzddReader::Open(const std::string& path, std::unique_ptr<SzddReader>* reader) {
    std::unique_ptr<FileReadStream> source;
    if (Status opened = FileReadStream::Open(*FileSystem::Default(), path, &source); !opened) {
        return opened;
    }
    *reader = std::make_unique<SzddReader>(std::move(source));
    return Status::Ok();
}

std::string SzddReader::ExpandedName(const std::string& path) const {
    return SzddExpandedName(path, compressed_, missing_);
}

void SzddReader::Reset() {
    status_ = 0;
    in_pos_ = in_end_ = 0;
    in_eof_ = false;
    std::fill(out_.begin(), out_.begin() + szdd::kWindowSize, szdd::kWindowFill);
    out_pos_ = out_end_ = szdd::kWindowSize;
    produced_ = 0;
    control_ = 1;
}

int32_t SzddReader::Rewind() {
    if (!compressed_) {
        status_ = source_->Seek(0) ? 0 : szdd::kErrorRead;
        return status_;
    }
    if (header_status_ != 0) {
        return 0;
    }
    Reset();
    if (!source_->Seek(szdd::kHeaderSize)) {
        status_ = szdd::kErrorRead;
    }
    return status_;
}

int32_t SzddReader::Read(uint8_t* buf, size_t size) {
    if (buf == nullptr && size > 0) {
        return szdd::kErrorBadValue;
    }
    size = std::min<size_t>(size, INT32_MAX);
    if (header_status_ != 0) {
        return header_status_;
    }
    if (!compressed_) {
        if (status_ != 0) {
            return status_;
        }
        long got = source_->Read(buf, size);
        if (got < 0) {
            status_ = szdd::kErrorRead;
            return status_;
        }
        return static_cast<int32_t>(got);
    }
    size_t done = 0;
    while (done < size) {
        if (out_pos_ == out_end_) {
            if (produced_ == length_ || status_ != 0) {
                break;
            }
            // Everything decoded was handed out: keep one window of history.
            if (out_end_ > szdd::kWindowSize) {
                std::memmove(out_.data(), out_.data() + out_end_ - szdd::kWindowSize,
                             szdd::kWindowSize);
                out_pos_ = out_end_ = szdd::kWindowSize;
            }
            Decode();
            if (out_pos_ == out_end_) {
                break;
            }
        }
        size_t n = std::min(size - done, out_end_ - out_pos_);
        std::memcpy(buf + done, out_.data() + out_pos_, n);
        out_pos_ += n;
        done += n;
    }
    if (done == 0 && status_ != 0) {
        return status_;
    }
    return static_cast<int32_t>(done);
}

bool SzddReader::RefillInput() {
    if (in_eof_) {
        return false;
    }
    size_t keep = in_end_ - in_pos_;
    std::memmove(in_.data(), in_.data() + in_pos_, keep);
    in_pos_ = 0;
    in_end_ = keep;
    long got = source_->Read(in_.data() + in_end_, kInBlock - in_end_);
    if (got < 0) {
        status_ = szdd::kErrorRead;
        in_eof_ = true;
        return false;
    }
    if (got == 0) {
        in_eof_ = true;
        return false;
    }
    in_end_ += static_cast<size_t>(got);
    return true;
}

// Fills the output area from out_end_ towards its end, or up to the expanded
// length. Sets status_ when the compressed data ends first.
void SzddReader::Decode() {
    const size_t out_limit = szdd::kWindowSize + kOutBlock;
    uint8_t* const out = out_.data();
    for (;;) {
        if (control_ == 1 && in_end_ - in_pos_ < kGroupIn && !in_eof_) {
            RefillInput();
        }
        // Whole groups with no bounds to check item by item.
        if (control_ == 1) {
            const uint8_t* ip = in_.data() + in_pos_;
            size_t op = out_end_;
            const size_t op_limit = out_end_ + static_cast<size_t>(std::min<uint64_t>(
                                                   out_limit - out_end_, length_ - produced_));
            // The ring position of out + op is (op + ring_delta) mod the
            // window: output and ring advance together.
            const size_t ring_delta =
                szdd::kFirstPosition + static_cast<size_t>(produced_) - out_end_;
            DecodeGroups(ip, in_.data() + in_end_, out, op, op_limit, ring_delta);
            in_pos_ = static_cast<size_t>(ip - in_.data());
            produced_ += op - out_end_;
            out_end_ = op;
        }
        if (produced_ == length_ || status_ != 0 || out_limit - out_end_ < kGroupOut) {
            return;
        }
        size_t before = out_end_;
        DecodeSlow();
        if (status_ != 0 || produced_ == length_ || out_end_ == before) {
            return;
        }
    }
}

// Decodes items one at a time with every bound checked, until the next
// control byte is due, the output is full or the length is reached.
void SzddReader::DecodeSlow() {
    const size_t out_limit = szdd::kWindowSize + kOutBlock;
    uint8_t* const out = out_.data();
    auto need = [this](size_t n) {
        while (in_end_ - in_pos_ < n) {
            if (!RefillInput()) {
                if (status_ == 0) {
                    status_ = szdd::kErrorRead;
                }
                return false;
            }
        }
        return true;
    };
    do {
        if (produced_ == length_ || out_limit - out_end_ < szdd::kMaxMatch) {
            return;
        }
        if (control_ == 1) {
            if (!need(1)) {
                return;
            }
            control_ = in_[in_pos_++] | 0x100u;
        }
        bool literal = control_ & 1;
        if (literal) {
            if (!need(1)) {
                return;
            }
            out[out_end_++] = in_[in_pos_++];
            ++produced_;
        } else {
            if (!need(2)) {
                return;
            }
            size_t lo = in_[in_pos_];
            size_t hi = in_[in_pos_ + 1];
            in_pos_ += 2;
            size_t pos = lo | (hi & 0xF0) << 4;
            size_t len = (hi & 0x0F) + szdd::kMinMatch;
            len = static_cast<size_t>(std::min<uint64_t>(len, length_ - produced_));
            size_t ring = (szdd::kFirstPosition + produced_) & szdd::kWindowMask;
            size_t dist = (ring - pos) & szdd::kWindowMask;
            if (dist == 0) {
                dist = szdd::kWindowSize;
            }
            for (size_t k = 0; k < len; ++k) {
                out[out_end_ + k] = out[out_end_ + k - dist];
            }
            out_end_ += len;
            produced_ += len;
        }
        control_ >>= 1;
    } while (control_ != 1);
}
