// Where the game's window is, for a later start, and bringing the window of a running one forward
// from that later start: through the window manager's activation request where one answers it
// (EWMH), else by raising the window and giving it the focus directly.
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
#include "platform/sdl/x_connection.h"
// Last: Xlib's macros take names the platform's headers use.
#include <X11/Xatom.h>
#include "platform/sdl/window_client.h"
#include "platform/sdl/xlib.h"

namespace sdlbackend {
namespace {

// The activation request's source: an application, for a start the user asked for.
constexpr long kSourceApplication = 1;
// At most this many properties' items are read; each asked for is one word.
constexpr long kPropertyWords = 64;

// The items of a property of type `type` and `format` bits each, as Xlib hands them (32-bit items in
// longs); empty when the window has none of that type (or is gone).
template <typename Item>
std::vector<Item> Property(const XlibCalls& x, Display* display, Window window, Atom property, Atom type, int format)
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

std::vector<long> Words(const XlibCalls& x, Display* display, Window window, Atom property, Atom type)
{
    return Property<long>(x, display, window, property, type, 32);
}

// A window manager runs that takes activation requests: its check window names itself, and it lists
// the request among those it supports.
bool ManagerActivates(const XlibCalls& x, Display* display, Window root)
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

// With no window manager, the game's message boxes are raised over its window, as the handheld
// brings a window's owned windows forward with it. SDL shows each from a process of its own, forked
// from the game, with no owner named on it there; the X server says which process made a window.
std::vector<Window> BoxesOf(const XlibCalls& x, Display* display, Window root, long program)
{
    Window rootReturn = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> boxes;
    if (!x.queryTree(display, root, &rootReturn, &parent, &children, &count) || !children)
        return boxes;
    for (unsigned int i = 0; i < count; ++i) {
        long client = WindowClientPid(x, display, children[i]);
        if (client > 0 && client != program && platform_internal::IsBoxOf(client, program))
            boxes.push_back(children[i]);
    }
    x.free(children);
    return boxes;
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
    Display* display = nullptr;
    unsigned long window = 0;
    if (!XWindowOf(GameWindow(), &display, &window))
        return false;
    const char* name = DisplayString(display);
    if (!name || !name[0] || window == 0)
        return false;
    place->display = name;
    place->window = window;
    return true;
}

bool RaiseOtherWindow(const platform_internal::WindowPlace& place, long pid)
{
    // Only a window on the display this start was given: one elsewhere is not the player's here.
    if (!SameXServer(getenv("DISPLAY"), place.display.c_str()))
        return false;
    const XlibCalls* x = Xlib();
    Display* display = x ? x->openDisplay(getenv("DISPLAY")) : nullptr;
    if (!display)
        return false;
    auto window = static_cast<Window>(place.window);
    // What the probes meet (the window gone, a check window left by a window manager that died)
    // answers them alone; whether the window came forward is the raise's own outcome.
    XErrorsCaught probing(display);
    // The window is still that process's own (SDL names the process on its windows), and the root
    // is that of its own screen, whichever this start was given.
    XWindowAttributes attributes{};
    std::vector<long> owner =
        Words(*x, display, window, x->internAtom(display, "_NET_WM_PID", False), XA_CARDINAL);
    bool ours = owner.size() == 1 && owner[0] == pid && x->getWindowAttributes(display, window, &attributes);
    Window root = attributes.root;
    bool managed = ours && ManagerActivates(*x, display, root);
    std::vector<Window> boxes;
    if (ours && !managed)
        boxes = BoxesOf(*x, display, root, pid);
    probing.Finish();
    bool done = false;
    if (ours) {
        XErrorsCaught raising(display);
        if (managed) {
            XEvent request{};
            request.xclient.type = ClientMessage;
            request.xclient.window = window;
            request.xclient.message_type = x->internAtom(display, "_NET_ACTIVE_WINDOW", False);
            request.xclient.format = 32;
            request.xclient.data.l[0] = kSourceApplication;
            request.xclient.data.l[1] = static_cast<long>(LauncherTime(getenv("DESKTOP_STARTUP_ID")));
            request.xclient.data.l[2] = None;
            x->sendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
        } else {
            x->mapRaised(display, window);
            for (Window box : boxes)
                x->raiseWindow(display, box);
            // The server's own time: a launcher's click may lie before the last change of focus, and
            // the server ignores a focus given at a time before that.
            x->setInputFocus(display, boxes.empty() ? window : boxes.back(), RevertToParent, CurrentTime);
        }
        done = !raising.Finish()[0];
    }
    x->closeDisplay(display);
    return done;
}

}  // namespace sdlbackend
