// Installation record: any bytes are read or refused without a fault, and
// every entry read is written back as a line that reads as the same entry.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "installer/install_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    InstallRecord record;
    if (!ParseInstallRecord(bytes, &record)) {
        return 0;
    }
    std::string again = RecordStart(record.Product);
    std::vector<std::string> lines;
    lines.reserve(record.Entries.size());
    for (const RecordEntry& e : record.Entries) {
        again += lines.emplace_back(FormatRecordLine(e));
    }
    InstallRecord back;
    if (!ParseInstallRecord(again, &back) || back.Product != record.Product || back.Damaged != 0 ||
        back.Entries.size() != record.Entries.size()) {
        __builtin_trap();
    }
    for (size_t i = 0; i < back.Entries.size(); ++i) {
        if (FormatRecordLine(back.Entries[i]) != lines[i]) {
            __builtin_trap();
        }
    }
    return 0;
}
