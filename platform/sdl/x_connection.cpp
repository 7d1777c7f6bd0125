#include "platform/sdl/x_connection.h"

#include <dlfcn.h>
#include <sys/socket.h>

#include <cstdio>

#include <SDL.h>

#include "platform/handheld_internal.h"
// Last: Xlib's macros take names the platform's headers use.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace sdlbackend {
namespace {

// Xlib is SDL's, already loaded; the program does not link it itself.
struct Xlib {
    XErrorHandler (*setErrorHandler)(XErrorHandler) = nullptr;
    int (*sync)(Display*, Bool) = nullptr;
    int (*getErrorText)(Display*, int, char*, int) = nullptr;
};

bool LoadXlib(Xlib* xlib)
{
    void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        return false;
    xlib->setErrorHandler = reinterpret_cast<decltype(xlib->setErrorHandler)>(dlsym(library, "XSetErrorHandler"));
    xlib->sync = reinterpret_cast<decltype(xlib->sync)>(dlsym(library, "XSync"));
    xlib->getErrorText = reinterpret_cast<decltype(xlib->getErrorText)>(dlsym(library, "XGetErrorText"));
    // SDL holds the library for as long as its connection is open.
    dlclose(library);
    return xlib->setErrorHandler && xlib->sync && xlib->getErrorText;
}

Display* WindowDisplay(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    return info.info.x11.display;
}

Xlib g_xlib;
// The handler found when ours was set, and the first error ours met.
bool g_catching = false;
XErrorHandler g_found = nullptr;
char g_caught[200];

int KeepXError(Display* display, XErrorEvent* error)
{
    if (!g_caught[0]) {
        char text[120] = "";
        g_xlib.getErrorText(display, error->error_code, text, sizeof text);
        snprintf(g_caught, sizeof g_caught, "the X server refused request %d.%d: %s", error->request_code,
                 error->minor_code, text);
    }
    return 0;
}

}  // namespace

bool IsNetworkSocket(int descriptor)
{
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return false;
    return address.ss_family == AF_INET || address.ss_family == AF_INET6;
}

bool DisplayOverNetwork(SDL_Window* window)
{
    Display* display = WindowDisplay(window);
    return display && IsNetworkSocket(ConnectionNumber(display));
}

XErrorsCaught::XErrorsCaught(SDL_Window* window)
{
    g_caught[0] = 0;
    Display* display = WindowDisplay(window);
    // One at a time: the handler and what it keeps are the process's.
    if (!display || g_catching || !LoadXlib(&g_xlib))
        return;
    display_ = display;
    g_found = g_xlib.setErrorHandler(KeepXError);
    g_catching = installed_ = true;
}

XErrorsCaught::~XErrorsCaught()
{
    Finish();
}

const char* XErrorsCaught::Finish()
{
    if (installed_) {
        g_xlib.sync(static_cast<Display*>(display_), False);
        g_xlib.setErrorHandler(g_found);
        g_found = nullptr;
        g_catching = installed_ = false;
    }
    return g_caught;
}

}  // namespace sdlbackend
