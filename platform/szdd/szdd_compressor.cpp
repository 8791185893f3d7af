#include "platform/szdd/szdd_compressor.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include <sched.h>
#include <string.h>  // memrchr

#include "platform/little_endian.h"
#include "platform/szdd/szdd_format.h"

namespace {

// Matches reach back at most this far; a whole window back is legal, but one
// byte less keeps clear of readers that treat that case differently.
constexpr size_t kMaxDistance = szdd::kWindowSize - 1;
constexpr unsigned kHashBits = 15;
constexpr size_t kHashSize = size_t{1} << kHashBits;
// Tree nodes visited per position before settling for the longest so far.
constexpr int kMaxDepth = 32;
// Input searched by one thread and parsed as one; a match never crosses the
// end of a segment.
constexpr size_t kSegment = size_t{1} << 20;
constexpr size_t kMaxWorkers = 8;

inline uint32_t Hash3(const uint8_t* p) {
    uint32_t v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                 static_cast<uint32_t>(p[2]) << 16;
    return (v * 2654435761u) >> (32 - kHashBits);
}

inline uint64_t Load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// Length of the common prefix of a and b, at most `limit` (<= kMaxMatch).
inline size_t CommonLength(const uint8_t* a, const uint8_t* b, size_t limit) {
    size_t n = 0;
    if (limit >= 8) {
        uint64_t x = Load64(a) ^ Load64(b);
        if (x != 0) {
            return std::min(limit, static_cast<size_t>(__builtin_ctzll(x) >> 3));
        }
        n = 8;
        if (limit >= 16) {
            x = Load64(a + 8) ^ Load64(b + 8);
            if (x != 0) {
                return std::min(limit, 8 + static_cast<size_t>(__builtin_ctzll(x) >> 3));
            }
            n = 16;
        }
    }
    while (n < limit && a[n] == b[n]) {
        ++n;
    }
    return n;
}

// A binary tree of the strings that start at the last window's positions,
// ordered by their first kMaxMatch bytes, one tree per hash of the first
// three. Finding the longest match also inserts the new position.
class MatchFinder {
    // Every byte 0x80: below every window (a window's lowest position is
    // -kMaxDistance), so an empty link ends the search. One memset fills a
    // table with it.
    static constexpr uint8_t kEmptyByte = 0x80;
    static constexpr int32_t kEmpty = static_cast<int32_t>(0x80808080u);
    static_assert(kEmpty < -static_cast<int32_t>(kMaxDistance));

  public:
    // The finder's tables, which one thread's finders use in turn (so a
    // run of small inputs neither allocates nor clears them each time).
    // Positions are stored from `Next` on, past every position an earlier
    // finder stored by more than a window: its entries read as out of
    // reach, the same as empty ones.
    struct Tables {
        std::unique_ptr<int32_t[]> Head = std::make_unique_for_overwrite<int32_t[]>(kHashSize);
        std::unique_ptr<int32_t[]> Tree =
            std::make_unique_for_overwrite<int32_t[]>(2 * szdd::kWindowSize);
        int64_t Next = -1;  // -1: never filled
    };

    // Finds matches in `size` bytes at `data` for the positions from `base`
    // to `end`, which are stored relative to a start of the tables' choosing
    // so they fit 32 bits.
    MatchFinder(const uint8_t* data, size_t size, size_t base, size_t end, Tables& tables)
        : data_(data), size_(size), head_(tables.Head.get()), tree_(tables.Tree.get()) {
        const auto span = static_cast<int64_t>(end - base);
        if (tables.Next < 0 || tables.Next + span > INT32_MAX) {
            std::memset(head_, kEmptyByte, kHashSize * sizeof(int32_t));
            std::memset(tree_, kEmptyByte, 2 * szdd::kWindowSize * sizeof(int32_t));
            tables.Next = 0;
        }
        // data_[base_ + rel] is the byte at position rel.
        base_ = static_cast<int64_t>(base) - tables.Next;
        tables.Next += span + static_cast<int64_t>(kMaxDistance) + 1;
    }

    // Finds the longest match for position i (called for every i in order)
    // and records i. Returns its length (0 when below the minimum) and the
    // source position in *from.
    size_t Find(size_t i, size_t* from) {
        size_t limit = std::min(szdd::kMaxMatch, size_ - i);
        if (limit < szdd::kMaxMatch) {
            return FindNearEnd(i, limit, from);
        }
        const uint8_t* cur = data_ + i;
        auto rel = static_cast<int32_t>(static_cast<int64_t>(i) - base_);
        uint32_t h = Hash3(cur);
        int32_t node = head_[h];
        head_[h] = rel;
        int32_t lowest = rel - static_cast<int32_t>(kMaxDistance);
        int32_t* left = &tree_[2 * Slot(rel)];
        int32_t* right = left + 1;
        size_t left_len = 0;
        size_t right_len = 0;
        size_t best = 0;
        for (int depth = kMaxDepth;; --depth) {
            if (node < lowest || depth == 0) {
                *left = *right = kEmpty;
                break;
            }
            const uint8_t* p = data_ + (base_ + node);
            size_t len = std::min(left_len, right_len);
            len += CommonLength(p + len, cur + len, szdd::kMaxMatch - len);
            int32_t* pair = &tree_[2 * Slot(node)];
            if (len > best) {
                best = len;
                *from = static_cast<size_t>(p - data_);
            }
            if (len == szdd::kMaxMatch) {
                // The same key: the new position takes the old one's place.
                *left = pair[0];
                *right = pair[1];
                break;
            }
            if (p[len] < cur[len]) {
                *left = node;
                left = pair + 1;
                node = *left;
                left_len = len;
            } else {
                *right = node;
                right = pair;
                node = *right;
                right_len = len;
            }
        }
        return best >= szdd::kMinMatch ? best : 0;
    }

  private:
    static size_t Slot(int32_t rel) { return static_cast<size_t>(rel) & szdd::kWindowMask; }

    // The last few positions are too short to be keys: search the window,
    // nearest first, from one byte equal to the first to the next.
    size_t FindNearEnd(size_t i, size_t limit, size_t* from) const {
        if (limit < szdd::kMinMatch) {
            return 0;
        }
        size_t best = 0;
        const uint8_t* const first = data_ + (i > kMaxDistance ? i - kMaxDistance : 0);
        const uint8_t* const cur = data_ + i;
        const uint8_t* c = cur;
        while (c > first) {
            c = static_cast<const uint8_t*>(memrchr(first, *cur, static_cast<size_t>(c - first)));
            if (c == nullptr) {
                break;
            }
            size_t len = CommonLength(c, cur, limit);
            if (len > best) {
                best = len;
                *from = static_cast<size_t>(c - data_);
                if (len == limit) {
                    break;
                }
            }
        }
        return best >= szdd::kMinMatch ? best : 0;
    }

    const uint8_t* data_;
    size_t size_;
    int64_t base_ = 0;
    int32_t* head_;
    int32_t* tree_;  // left and right child of each window slot
};

// The longest match at every position of one segment, as a length (0 for
// none; never past the segment's end) and a ring position.
void FindSegment(const uint8_t* data, size_t size, size_t begin, size_t n, uint8_t* length,
                 uint16_t* from) {
    size_t history = std::min(begin, kMaxDistance);
    thread_local MatchFinder::Tables tables;
    MatchFinder finder(data, size, begin - history, begin + n, tables);
    for (size_t i = begin - history; i < begin; ++i) {
        size_t unused = 0;
        finder.Find(i, &unused);
    }
    for (size_t k = 0; k < n; ++k) {
        size_t src = 0;
        size_t len = finder.Find(begin + k, &src);
        length[k] = static_cast<uint8_t>(std::min(len, n - k));
        from[k] = static_cast<uint16_t>((szdd::kFirstPosition + src) & szdd::kWindowMask);
    }
}

// Chooses the cheapest encoding of a segment (a literal costs 9 bits, a
// match 17 whatever its length and distance) and writes it at *w.
class Encoder {
  public:
    explicit Encoder(uint8_t* out) : w_(out) {}

    void Segment(const uint8_t* data, size_t n, const uint8_t* length, const uint16_t* from) {
        cost_.resize(n + 1);
        choice_.resize(n);
        cost_[n] = 0;
        for (size_t k = n; k-- > 0;) {
            uint32_t best = cost_[k + 1] + 9;
            uint8_t pick = 0;
            size_t longest = length[k];
            for (size_t len = szdd::kMinMatch; len <= longest; ++len) {
                uint32_t c = cost_[k + len] + 17;
                if (c <= best) {
                    best = c;
                    pick = static_cast<uint8_t>(len);
                }
            }
            cost_[k] = best;
            choice_[k] = pick;
        }
        for (size_t k = 0; k < n;) {
            Flag(choice_[k] == 0);
            if (choice_[k] == 0) {
                *w_++ = data[k];
                ++k;
            } else {
                *w_++ = static_cast<uint8_t>(from[k] & 0xFF);
                *w_++ =
                    static_cast<uint8_t>(((from[k] >> 4) & 0xF0) | (choice_[k] - szdd::kMinMatch));
                k += choice_[k];
            }
        }
    }

    uint8_t* end() const { return w_; }

  private:
    void Flag(bool literal) {
        if (bit_ == 8) {
            control_ = w_++;
            *control_ = 0;
            bit_ = 0;
        }
        if (literal) {
            *control_ |= static_cast<uint8_t>(1u << bit_);
        }
        ++bit_;
    }

    uint8_t* w_;
    uint8_t* control_ = nullptr;
    unsigned bit_ = 8;
    std::vector<uint32_t> cost_;
    std::vector<uint8_t> choice_;
};

// CPUs this process may run on (fewer than the machine has under taskset or
// a container's limits).
size_t UsableCpus() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return static_cast<size_t>(CPU_COUNT(&set));
    }
    return std::thread::hardware_concurrency();
}

}  // namespace

Status SzddCompress(const uint8_t* data, size_t size, uint8_t missing, std::vector<uint8_t>* out) {
    if (size > UINT32_MAX) {
        return Status::Failure(Status::Kind::kTooLong, "",
                               "file too large for the SZDD format (more than 4 GiB)");
    }
    // Worst case: every byte a literal, one control byte per eight.
    out->resize(szdd::kHeaderSize + size + size / 8 + 1);
    uint8_t* header = out->data();
    std::memcpy(header, szdd::kMagic, szdd::kMagicSize);
    header[szdd::kModeOffset] = szdd::kModeLzss;
    header[szdd::kMissingCharOffset] = missing;
    PutLe32(header + szdd::kLengthOffset, static_cast<uint32_t>(size));

    // Match finding depends only on the input, so worker threads search
    // segments ahead while this thread parses and writes them in order. A
    // worker waits while its segment's slot still holds one not yet written.
    const size_t segments = (size + kSegment - 1) / kSegment;
    const size_t workers =
        segments <= 1
            ? 1
            : std::min<size_t>(std::clamp<size_t>(UsableCpus(), 1, kMaxWorkers), segments);
    Encoder encoder(header + szdd::kHeaderSize);
    if (workers <= 1) {
        std::vector<uint8_t> length(std::min(kSegment, size));
        std::vector<uint16_t> from(std::min(kSegment, size));
        for (size_t seg = 0; seg < segments; ++seg) {
            size_t begin = seg * kSegment;
            size_t n = std::min(kSegment, size - begin);
            FindSegment(data, size, begin, n, length.data(), from.data());
            encoder.Segment(data + begin, n, length.data(), from.data());
        }
    } else {
        const size_t slots = 2 * workers;
        std::vector<uint8_t> length(slots * kSegment);
        std::vector<uint16_t> from(slots * kSegment);
        std::vector<char> done(segments, 0);
        std::mutex mu;
        std::condition_variable changed;
        size_t next = 0;     // the next segment a worker takes
        size_t written = 0;  // segments parsed and written so far
        auto work = [&] {
            for (;;) {
                size_t seg;
                {
                    std::unique_lock<std::mutex> lock(mu);
                    if (next == segments) {
                        return;
                    }
                    seg = next++;
                    changed.wait(lock, [&] { return seg < written + slots; });
                }
                size_t begin = seg * kSegment;
                size_t slot = (seg % slots) * kSegment;
                FindSegment(data, size, begin, std::min(kSegment, size - begin), &length[slot],
                            &from[slot]);
                {
                    std::lock_guard<std::mutex> lock(mu);
                    done[seg] = 1;
                }
                changed.notify_all();
            }
        };
        std::vector<std::thread> threads;
        threads.reserve(workers);
        for (size_t w = 0; w < workers; ++w) {
            threads.emplace_back(work);
        }
        for (size_t seg = 0; seg < segments; ++seg) {
            {
                std::unique_lock<std::mutex> lock(mu);
                changed.wait(lock, [&] { return done[seg] != 0; });
            }
            size_t begin = seg * kSegment;
            size_t slot = (seg % slots) * kSegment;
            encoder.Segment(data + begin, std::min(kSegment, size - begin), &length[slot],
                            &from[slot]);
            {
                std::lock_guard<std::mutex> lock(mu);
                ++written;
            }
            changed.notify_all();
        }
        for (std::thread& t : threads) {
            t.join();
        }
    }
    out->resize(static_cast<size_t>(encoder.end() - out->data()));
    return Status::Ok();
}
