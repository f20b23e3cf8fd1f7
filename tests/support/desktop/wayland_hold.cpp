// A Wayland client without a window that reads from the compositor until the compositor goes
// away, and then ends: the application that a kiosk compositor runs in a desktop session of the
// tests. A kiosk ends when its application ends, and waits for its application to end before it
// ends itself, so the application must end with the connection rather than with the compositor's
// process. libwayland is loaded at run time, since its headers need not be installed.
#include <dlfcn.h>

namespace {

using Connect = void* (*)(const char*);
using Dispatch = int (*)(void*);

} // namespace

int main() {
    void* library = dlopen("libwayland-client.so.0", RTLD_NOW);
    if (library == nullptr) {
        return 1;
    }
    const auto connect = reinterpret_cast<Connect>(dlsym(library, "wl_display_connect"));
    const auto dispatch = reinterpret_cast<Dispatch>(dlsym(library, "wl_display_dispatch"));
    void* display = connect != nullptr && dispatch != nullptr ? connect(nullptr) : nullptr;
    if (display == nullptr) {
        return 1;
    }
    // Nothing is asked of the compositor, so nothing comes but the end of the connection.
    while (dispatch(display) != -1) {
    }
    return 0;
}
