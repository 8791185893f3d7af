/*
 * Resolves each INI entry of the script to a DOS file and a value, then writes the value under the
 * entry's section and key. An entry that fails a check on the way is dropped silently and the next
 * one goes on. The observer hears of an entry before its write, the log only after a write that
 * succeeded.
 */
#include "installer/ini_writer.h"

#include <string>

#include "platform/dos/dos_path.h"
#include "platform/files/profile_file.h"
#include "script/path_resolver.h"
#include "script/script_format.h"

namespace {

constexpr uint16_t kIniValueMax = 128;

}  // namespace

bool WriteIniEntries(InstallerServices& services) {
    services.Context.Script->IniEntries.ForEach(
        [&](const ScriptIniEntry& entry) { WriteIniEntry(services, entry); });
    return true;
}

void WriteIniEntry(InstallerServices& services, const ScriptIniEntry& entry) {
    const ScriptString none;
    // The kind less its base is the number ResolvePath takes; the value below is treated alike.
    const std::string file = ResolvePath(services.Context, kDosPathMax,
                                         static_cast<int16_t>(entry.IniFileKind - kIniFileKindBase),
                                         none, entry.IniFile);
    const std::string value =
        ResolvePath(services.Context, kIniValueMax,
                    static_cast<int16_t>(entry.ValueKind - kValueKindBase), none, entry.Value);
    // Without a key the profile call would delete the whole section.
    if (!entry.Section.Present() || !entry.Key.Present()) {
        return;
    }
    const std::string path = services.Dos.LinuxPath(file);
    if (path.empty()) {
        return;
    }
    // This must come before the write: InstallRecorder reads the key's earlier value from the file
    // here.
    if (services.Observer != nullptr) {
        services.Observer->WillWriteIniEntry(file, path, entry.Section.View(), entry.Key.View(),
                                             value);
    }
    if (WritePrivateProfileString(entry.Section.View(), entry.Key.View(), value, path) &&
        services.Log != nullptr) {
        services.Log->Record("ini " + file + " [" + entry.Section.Str() + "] " + entry.Key.Str() +
                             "=" + value);
    }
}
