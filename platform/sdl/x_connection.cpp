#include "platform/sdl/x_connection.h"

#include <sys/socket.h>

#include <cstdio>

#include <SDL.h>

#include "platform/handheld_internal.h"
// Last: Xlib's macros take names the platform's headers use.
#include <SDL_syswm.h>
#include "platform/sdl/xlib.h"

namespace sdlbackend {
namespace {

// The handler found when ours was set, and the first error ours met.
bool g_catching = false;
XErrorHandler g_found = nullptr;
char g_caught[200];

int KeepXError(Display* display, XErrorEvent* error)
{
    if (!g_caught[0]) {
        char text[120] = "";
        Xlib()->getErrorText(display, error->error_code, text, sizeof text);
        snprintf(g_caught, sizeof g_caught, "the X server refused request %d.%d: %s", error->request_code,
                 error->minor_code, text);
    }
    return 0;
}

Display* WindowDisplay(SDL_Window* window)
{
    Display* display = nullptr;
    unsigned long id = 0;
    return XWindowOf(window, &display, &id) ? display : nullptr;
}

}  // namespace

bool XWindowOf(SDL_Window* window, Display** display, unsigned long* id)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return false;
    *display = info.info.x11.display;
    *id = info.info.x11.window;
    return true;
}

void SyncWithXServer(SDL_Window* window)
{
    if (Display* display = WindowDisplay(window); display && Xlib())
        Xlib()->sync(display, False);
}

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

XErrorsCaught::XErrorsCaught(Display* display)
{
    // One at a time: the handler and what it keeps are the process's.
    if (!display || g_catching || !Xlib())
        return;
    g_caught[0] = 0;
    display_ = display;
    g_found = Xlib()->setErrorHandler(KeepXError);
    g_catching = installed_ = true;
}

XErrorsCaught::XErrorsCaught(SDL_Window* window) : XErrorsCaught(WindowDisplay(window)) {}

XErrorsCaught::~XErrorsCaught()
{
    Finish();
}

const char* XErrorsCaught::Finish()
{
    if (installed_) {
        Xlib()->sync(display_, False);
        Xlib()->setErrorHandler(g_found);
        g_found = nullptr;
        g_catching = installed_ = false;
        snprintf(caught_, sizeof caught_, "%s", g_caught);
    }
    return caught_;
}

}  // namespace sdlbackend
