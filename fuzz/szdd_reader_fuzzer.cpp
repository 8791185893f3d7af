// Feeds arbitrary bytes to the SZDD reader (in chunk sizes taken from the
// input), checks that a second pass after Rewind gives the same result, and
// that the compressor's output of the same bytes expands back to them. The
// readers share one set of blocks from run to run, as the copy engine's do.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/szdd/szdd_compressor.h"
#include "platform/szdd/szdd_reader.h"

namespace {

// Reads to the end in reads of `chunk` bytes (into a buffer of just that
// size, so a read past it is caught) and appends what it gives to *out.
void Drain(SzddReader& reader, size_t chunk, std::string* out, int32_t* error) {
    std::vector<uint8_t> buf(chunk);
    for (;;) {
        int32_t n = reader.Read(buf.data(), buf.size());
        if (n < 0) {
            *error = n;
            return;
        }
        if (n == 0) {
            return;
        }
        if (static_cast<size_t>(n) > chunk) {
            std::abort();
        }
        out->append(reinterpret_cast<const char*>(buf.data()), static_cast<size_t>(n));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t chunk = size > 0 ? 1 + data[size - 1] * 37u : 1;
    // Kept from run to run, as the copy engine keeps its blocks.
    static SzddBuffers blocks;
    static std::string first, second, expanded;
    static std::vector<uint8_t> packed;
    first.clear();
    second.clear();
    expanded.clear();
    {
        SzddReader reader(std::make_unique<SzddMemorySource>(data, size), &blocks);
        int32_t first_error = 0;
        Drain(reader, chunk, &first, &first_error);
        if (reader.compressed() && first.size() > reader.expanded_length()) {
            std::abort();
        }
        if (reader.Rewind() == 0) {
            int32_t second_error = 0;
            Drain(reader, 4096, &second, &second_error);
            if (second != first || second_error != first_error) {
                std::abort();
            }
        }
    }

    if (!SzddCompress(data, size, 'X', &packed)) {
        std::abort();
    }
    SzddReader back(std::make_unique<SzddMemorySource>(packed.data(), packed.size()), &blocks);
    int32_t back_error = 0;
    Drain(back, 1000, &expanded, &back_error);
    if (back_error != 0 || expanded.size() != size ||
        (size > 0 && std::memcmp(expanded.data(), data, size) != 0)) {
        std::abort();
    }
    return 0;
}
