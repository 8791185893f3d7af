#include "platform/desktop/logind_session_control.h"

#include <dlfcn.h>

#include <cstdint>

namespace {

// The few calls of libdbus-1 (soname 3, whose C interface is stable) that a
// method call with its reply needs.
struct DBusConnection;
struct DBusMessage;
// DBusError's public layout: two strings, a word of flags, a pointer.
struct DBusError {
    const char* name;
    const char* message;
    unsigned int flags;
    void* padding;
};
using DBusBool = uint32_t;
constexpr int kSystemBus = 1;           // DBUS_BUS_SYSTEM
constexpr int kTypeInvalid = 0;         // DBUS_TYPE_INVALID
constexpr int kTypeBoolean = 'b';       // DBUS_TYPE_BOOLEAN
constexpr int kReplyTimeoutMs = 25000;  // the library's default

struct Bus {
    void (*ErrorInit)(DBusError*);
    void (*ErrorFree)(DBusError*);
    DBusConnection* (*Get)(int, DBusError*);
    void (*SetExitOnDisconnect)(DBusConnection*, DBusBool);
    void (*ConnectionUnref)(DBusConnection*);
    DBusMessage* (*NewMethodCall)(const char*, const char*, const char*, const char*);
    DBusBool (*AppendArgs)(DBusMessage*, int, ...);
    DBusMessage* (*SendWithReplyAndBlock)(DBusConnection*, DBusMessage*, int, DBusError*);
    void (*MessageUnref)(DBusMessage*);
};

template <typename F>
bool Find(void* lib, const char* name, F* out) {
    *out = reinterpret_cast<F>(dlsym(lib, name));
    return *out != nullptr;
}

// The library, loaded once and kept; null when it is not on this system.
const Bus* LoadBus() {
    static const Bus* const bus = []() -> const Bus* {
        void* lib = dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_LOCAL);
        if (lib == nullptr) {
            return nullptr;
        }
        static Bus b;
        const bool all =
            Find(lib, "dbus_error_init", &b.ErrorInit) &&
            Find(lib, "dbus_error_free", &b.ErrorFree) && Find(lib, "dbus_bus_get", &b.Get) &&
            Find(lib, "dbus_connection_set_exit_on_disconnect", &b.SetExitOnDisconnect) &&
            Find(lib, "dbus_connection_unref", &b.ConnectionUnref) &&
            Find(lib, "dbus_message_new_method_call", &b.NewMethodCall) &&
            Find(lib, "dbus_message_append_args", &b.AppendArgs) &&
            Find(lib, "dbus_connection_send_with_reply_and_block", &b.SendWithReplyAndBlock) &&
            Find(lib, "dbus_message_unref", &b.MessageUnref);
        return all ? &b : nullptr;
    }();
    return bus;
}

const char* const kService = "org.freedesktop.login1";

// Calls METHOD of logind's object PATH; `interactive`, when given, is the
// call's one boolean argument. True when logind answered without an error.
bool CallLogind(const char* path, const char* iface, const char* method,
                const DBusBool* interactive) {
    const Bus* bus = LoadBus();
    if (bus == nullptr) {
        return false;
    }
    DBusError error;
    bus->ErrorInit(&error);
    DBusConnection* connection = bus->Get(kSystemBus, &error);
    if (connection == nullptr) {
        bus->ErrorFree(&error);
        return false;
    }
    // A bus that goes away must not end this process.
    bus->SetExitOnDisconnect(connection, 0);
    bool answered = false;
    if (DBusMessage* call = bus->NewMethodCall(kService, path, iface, method)) {
        const bool args = interactive == nullptr ||
                          bus->AppendArgs(call, kTypeBoolean, interactive, kTypeInvalid) != 0;
        if (args) {
            DBusMessage* reply =
                bus->SendWithReplyAndBlock(connection, call, kReplyTimeoutMs, &error);
            if (reply != nullptr) {
                answered = true;
                bus->MessageUnref(reply);
            }
        }
        bus->MessageUnref(call);
    }
    bus->ErrorFree(&error);
    bus->ConnectionUnref(connection);
    return answered;
}

}  // namespace

bool LogindSessionControl::EndSession() {
    // "auto" is the session of the calling process.
    return CallLogind("/org/freedesktop/login1/session/auto", "org.freedesktop.login1.Session",
                      "Terminate", nullptr);
}

bool LogindSessionControl::RebootSystem() {
    const DBusBool interactive = 1;
    return CallLogind("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "Reboot",
                      &interactive);
}
