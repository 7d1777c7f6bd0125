/*
 * Finds the X display behind an SDL window and catches the X server's errors around a run of
 * requests. Each XErrorsCaught installs the one shared handler, Keep, remembers the handler it
 * replaced, and links itself at the head of a process-wide chain guarded by a mutex. Keep gives an
 * error to the innermost catcher on that error's display, which keeps the first message. Finish,
 * which the destructor also runs, syncs and unlinks the catcher, then restores or hands on the
 * replaced handler, so catchers may end in any order.
 */
#include "platform/sdl/x_connection.h"

#include <sys/socket.h>

#include <cstdio>
#include <mutex>

#include <SDL.h>

#include "platform/handheld_internal.h"
// Last: Xlib's macros take names the platform's headers use.
#include <SDL_syswm.h>
#include "platform/sdl/xlib.h"

namespace sdlbackend {
namespace {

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
    // Only an X11 window with a display gives true; on false the outputs are left as they were.
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return false;
    *display = info.info.x11.display;
    *id = info.info.x11.window;
    return true;
}

void SyncWithXServer(SDL_Window* window)
{
    // Does nothing without a display or a loaded Xlib; False keeps the queued events.
    if (Display* display = WindowDisplay(window); display && Xlib())
        Xlib()->sync(display, False);
}

bool IsNetworkSocket(int descriptor)
{
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return false;
    // A Unix-domain socket, or one whose name cannot be read, counts as local.
    return address.ss_family == AF_INET || address.ss_family == AF_INET6;
}

bool DisplayOverNetwork(SDL_Window* window)
{
    Display* display = WindowDisplay(window);
    return display && IsNetworkSocket(ConnectionNumber(display));
}

// The catchers living, innermost first; Xlib's handler is the process's, so the chain is too.
struct XErrorChain {
    static inline std::mutex lock;
    static inline XErrorsCaught* innermost = nullptr;

    static XErrorHandler Found(const XErrorsCaught& catcher) { return reinterpret_cast<XErrorHandler>(catcher.found_); }

    static int Keep(Display* display, XErrorEvent* error)
    {
        XErrorHandler pass = nullptr;
        {
            std::lock_guard<std::mutex> hold(lock);
            for (XErrorsCaught* catcher = innermost; catcher; catcher = catcher->outer_) {
                if (catcher->display_ == display) {
                    // Only the first error is kept; later ones on the same display are swallowed
                    // without a message.
                    if (!catcher->caught_[0]) {
                        char text[120] = "";
                        Xlib()->getErrorText(display, error->error_code, text, sizeof text);
                        snprintf(catcher->caught_, sizeof catcher->caught_, "the X server refused request %d.%d: %s",
                                 error->request_code, error->minor_code, text);
                    }
                    return 0;
                }
                // Another's handler set between two catchers takes what neither catches, as it would have.
                if (Found(*catcher) != Keep) {
                    pass = Found(*catcher);
                    break;
                }
            }
        }
        // With no catcher for this display and no other handler met on the way, the error is
        // dropped.
        return pass ? pass(display, error) : 0;
    }
};

XErrorsCaught::XErrorsCaught(Display* display)
{
    // Without a display or Xlib the catcher stays uninstalled, and Finish only returns caught_.
    if (!display || !Xlib())
        return;
    // Errors of what was sent before are not this catcher's.
    Xlib()->sync(display, False);
    std::lock_guard<std::mutex> hold(XErrorChain::lock);
    display_ = display;
    // found_ is whatever handler was current, which is Keep itself when another catcher is already
    // living.
    found_ = reinterpret_cast<void (*)()>(Xlib()->setErrorHandler(XErrorChain::Keep));
    outer_ = XErrorChain::innermost;
    XErrorChain::innermost = this;
    installed_ = true;
}

XErrorsCaught::XErrorsCaught(SDL_Window* window) : XErrorsCaught(WindowDisplay(window)) {}

XErrorsCaught::~XErrorsCaught()
{
    Finish();
}

const char* XErrorsCaught::Finish()
{
    if (!installed_)
        return caught_;
    // Syncs so that errors of the requests sent while catching arrive before the handler changes.
    Xlib()->sync(display_, False);
    std::lock_guard<std::mutex> hold(XErrorChain::lock);
    installed_ = false;
    if (XErrorChain::innermost == this) {
        XErrorChain::innermost = outer_;
        Xlib()->setErrorHandler(XErrorChain::Found(*this));
        return caught_;
    }
    // Ended before one made after it: that one hands on what this one found, and the handler stays.
    XErrorsCaught* inner = XErrorChain::innermost;
    // Finds the catcher made just inside this one, whose outer_ must skip past this one.
    while (inner && inner->outer_ != this)
        inner = inner->outer_;
    if (inner) {
        inner->outer_ = outer_;
        // Keep here means the inner catcher was installed over this one, so it takes the handler
        // this one replaced and its own Finish restores that.
        if (XErrorChain::Found(*inner) == XErrorChain::Keep)
            inner->found_ = found_;
    }
    return caught_;
}

}  // namespace sdlbackend
