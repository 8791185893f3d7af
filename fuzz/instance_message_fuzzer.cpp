// The line a later start sends to the running instance.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/window/instance_message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view line(reinterpret_cast<const char*>(data), size);
    PostedMessage m;
    if (DecodeInstanceMessage(line, &m)) {
        PostedMessage again;
        // The input line itself is not compared, as its text may differ from what the encoder
        // writes; only the three fields must survive encoding and decoding.
        if (!DecodeInstanceMessage(EncodeInstanceMessage(m), &again) ||
            again.Message != m.Message || again.WordParam != m.WordParam ||
            again.LongParam != m.LongParam) {
            abort();
        }
    }
    return 0;
}
