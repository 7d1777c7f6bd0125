// Where the game's window is, for a later start, and bringing the window of a running one forward
// from that later start: through the window manager's activation request where one answers it
// (EWMH), else by raising the window and giving it the focus directly.
#include <dlfcn.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/common/instance_record.h"
#include "platform/handheld_internal.h"
#include "platform/internal.h"
#include "platform/sdl/game_window.h"
// Last: Xlib's macros take names the platform's headers use.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace sdlbackend {
namespace {

// The activation request's source: an application, for a start the user asked for.
constexpr long kSourceApplication = 1;
// At most this many properties' items are read; each asked for is one word.
constexpr long kPropertyWords = 64;

// Xlib is loaded here, not linked: a second start has made no window, and SDL's own X connection
// is none of its business.
struct Xlib {
    void* library = nullptr;
    Display* (*openDisplay)(const char*) = nullptr;
    int (*closeDisplay)(Display*) = nullptr;
    Atom (*internAtom)(Display*, const char*, Bool) = nullptr;
    int (*getWindowProperty)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                             unsigned long*, unsigned char**) = nullptr;
    int (*free)(void*) = nullptr;
    Status (*sendEvent)(Display*, Window, Bool, long, XEvent*) = nullptr;
    int (*mapRaised)(Display*, Window) = nullptr;
    int (*raise)(Display*, Window) = nullptr;
    int (*setInputFocus)(Display*, Window, int, Time) = nullptr;
    Status (*queryTree)(Display*, Window, Window*, Window*, Window**, unsigned int*) = nullptr;
    int (*sync)(Display*, Bool) = nullptr;
    XErrorHandler (*setErrorHandler)(XErrorHandler) = nullptr;

    bool Load()
    {
        library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (!library)
            return false;
        return Find(&openDisplay, "XOpenDisplay") & Find(&closeDisplay, "XCloseDisplay") &
               Find(&internAtom, "XInternAtom") & Find(&getWindowProperty, "XGetWindowProperty") &
               Find(&free, "XFree") & Find(&sendEvent, "XSendEvent") & Find(&mapRaised, "XMapRaised") &
               Find(&raise, "XRaiseWindow") & Find(&setInputFocus, "XSetInputFocus") &
               Find(&queryTree, "XQueryTree") & Find(&sync, "XSync") & Find(&setErrorHandler, "XSetErrorHandler");
    }
    template <typename Call>
    bool Find(Call* call, const char* name)
    {
        *call = reinterpret_cast<Call>(dlsym(library, name));
        return *call != nullptr;
    }
    ~Xlib()
    {
        if (library)
            dlclose(library);
    }
};

// Errors on the connection this start opened are kept, not fatal (Xlib's default ends the process).
bool g_xFailed = false;
int NoteXError(Display*, XErrorEvent*)
{
    g_xFailed = true;
    return 0;
}

// The items of a property of type `type` and `format` bits each, as Xlib hands them (32-bit items in
// longs); empty when the window has none of that type (or is gone).
template <typename Item>
std::vector<Item> Property(const Xlib& x, Display* display, Window window, Atom property, Atom type, int format)
{
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<Item> items;
    if (x.getWindowProperty(display, window, property, 0, kPropertyWords, False, type, &actualType, &actualFormat,
                            &count, &after, &data) == Success &&
        data && actualType == type && actualFormat == format)
        items.assign(reinterpret_cast<const Item*>(data), reinterpret_cast<const Item*>(data) + count);
    if (data)
        x.free(data);
    return items;
}

std::vector<long> Words(const Xlib& x, Display* display, Window window, Atom property, Atom type)
{
    return Property<long>(x, display, window, property, type, 32);
}

// A window manager runs that takes activation requests: its check window names itself, and it lists
// the request among those it supports.
bool ManagerActivates(const Xlib& x, Display* display, Window root)
{
    Atom check = x.internAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    std::vector<long> manager = Words(x, display, root, check, XA_WINDOW);
    if (manager.size() != 1 || Words(x, display, static_cast<Window>(manager[0]), check, XA_WINDOW) != manager)
        return false;
    Atom active = x.internAtom(display, "_NET_ACTIVE_WINDOW", False);
    for (long supported : Words(x, display, root, x.internAtom(display, "_NET_SUPPORTED", False), XA_ATOM)) {
        if (static_cast<Atom>(supported) == active)
            return true;
    }
    return false;
}

// A window's name as the desktop shows it; empty when it has none.
std::string NameOf(const Xlib& x, Display* display, Window window)
{
    std::vector<char> name = Property<char>(x, display, window, x.internAtom(display, "_NET_WM_NAME", False),
                                            x.internAtom(display, "UTF8_STRING", False), 8);
    return std::string(name.begin(), name.end());
}

// With no window manager, the windows the game's window owns are raised over it, as the handheld
// brings a window's owned windows forward with it: those transient for it, and its message boxes,
// which a process of its own shows with no owner there (a dialog under the window's name). The last
// one raised, if any, is answered.
Window RaiseOwned(const Xlib& x, Display* display, Window root, Window owner)
{
    Window rootReturn = None, parent = None, last = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!x.queryTree(display, root, &rootReturn, &parent, &children, &count) || !children)
        return None;
    std::string name = NameOf(x, display, owner);
    Atom type = x.internAtom(display, "_NET_WM_WINDOW_TYPE", False);
    auto dialog = static_cast<long>(x.internAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False));
    for (unsigned int i = 0; i < count; ++i) {
        if (children[i] == owner)
            continue;
        std::vector<long> owners = Words(x, display, children[i], XA_WM_TRANSIENT_FOR, XA_WINDOW);
        bool owned = owners.size() == 1 && static_cast<Window>(owners[0]) == owner;
        bool box = !name.empty() && Words(x, display, children[i], type, XA_ATOM) == std::vector<long>{dialog} &&
                   NameOf(x, display, children[i]) == name;
        if (owned || box) {
            x.raise(display, children[i]);
            last = children[i];
        }
    }
    x.free(children);
    return last;
}

// "[host]:number[.screen]" without its screen, "unix" standing for the local host as no host does.
std::string ServerOf(const char* name)
{
    std::string server = name ? name : "";
    size_t colon = server.rfind(':');
    if (colon == std::string::npos)
        return server;
    size_t dot = server.find('.', colon);
    if (dot != std::string::npos)
        server.erase(dot);
    if (server.compare(0, colon, "unix") == 0)
        server.erase(0, colon);
    return server;
}

}  // namespace

uint32_t LauncherTime(const char* startupId)
{
    const char* time = startupId ? strstr(startupId, "_TIME") : nullptr;
    while (time && strstr(time + 1, "_TIME"))
        time = strstr(time + 1, "_TIME");
    if (!time || !isdigit(static_cast<unsigned char>(time[5])))
        return 0;
    unsigned long long value = 0;
    for (const char* digit = time + 5; *digit; ++digit) {
        if (!isdigit(static_cast<unsigned char>(*digit)))
            return 0;
        value = value * 10 + static_cast<unsigned>(*digit - '0');
        if (value > 0xFFFFFFFFull)
            return 0;
    }
    return static_cast<uint32_t>(value);
}

bool SameXServer(const char* one, const char* other)
{
    std::string first = ServerOf(one), second = ServerOf(other);
    return !first.empty() && first.find(':') != std::string::npos && first == second;
}

bool PlaceMainWindow(platform_internal::WindowPlace* place)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    SDL_Window* window = GameWindow();
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    const char* name = DisplayString(info.info.x11.display);
    if (!name || !name[0] || info.info.x11.window == 0)
        return false;
    place->display = name;
    place->window = info.info.x11.window;
    return true;
}

bool RaiseOtherWindow(const platform_internal::WindowPlace& place, long pid)
{
    // Only a window on the display this start was given: one elsewhere is not the player's here.
    if (!SameXServer(getenv("DISPLAY"), place.display.c_str()))
        return false;
    Xlib x;
    if (!x.Load())
        return false;
    Display* display = x.openDisplay(getenv("DISPLAY"));
    if (!display)
        return false;
    g_xFailed = false;
    XErrorHandler found = x.setErrorHandler(NoteXError);
    Window root = DefaultRootWindow(display);
    auto window = static_cast<Window>(place.window);
    // The window is still that process's own (SDL names the process on its windows).
    std::vector<long> owner =
        Words(x, display, window, x.internAtom(display, "_NET_WM_PID", False), XA_CARDINAL);
    bool ours = !g_xFailed && owner.size() == 1 && owner[0] == pid;
    if (ours && ManagerActivates(x, display, root)) {
        XEvent request{};
        request.xclient.type = ClientMessage;
        request.xclient.window = window;
        request.xclient.message_type = x.internAtom(display, "_NET_ACTIVE_WINDOW", False);
        request.xclient.format = 32;
        request.xclient.data.l[0] = kSourceApplication;
        request.xclient.data.l[1] = static_cast<long>(LauncherTime(getenv("DESKTOP_STARTUP_ID")));
        request.xclient.data.l[2] = None;
        x.sendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    } else if (ours) {
        x.mapRaised(display, window);
        Window owned = RaiseOwned(x, display, root, window);
        // The server's own time: a launcher's click may lie before the last change of focus, and
        // the server ignores a focus given at a time before that.
        x.setInputFocus(display, owned != None ? owned : window, RevertToParent, CurrentTime);
    }
    x.sync(display, False);
    bool done = ours && !g_xFailed;
    x.setErrorHandler(found);
    x.closeDisplay(display);
    return done;
}

}  // namespace sdlbackend
