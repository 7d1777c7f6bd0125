#pragma once
// Xlib's calls, loaded once for the process: the program links none of it. In the game it is SDL's
// own, already loaded for the window; a second start, which makes no window, loads it to reach the
// running game's. Include it after the platform's headers: Xlib's macros take names they use.
#include <X11/Xlib.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace sdlbackend {

struct XlibCalls {
    Display* (*openDisplay)(const char*);
    int (*closeDisplay)(Display*);
    int (*sync)(Display*, Bool);
    int (*flush)(Display*);
    XErrorHandler (*setErrorHandler)(XErrorHandler);
    XIOErrorHandler (*setIOErrorHandler)(XIOErrorHandler);
    int (*getErrorText)(Display*, int, char*, int);
    Atom (*internAtom)(Display*, const char*, Bool);
    int (*getWindowProperty)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                             unsigned long*, unsigned char**);
    int (*free)(void*);
    Status (*getWindowAttributes)(Display*, Window, XWindowAttributes*);
    Status (*queryTree)(Display*, Window, Window*, Window*, Window**, unsigned int*);
    Status (*sendEvent)(Display*, Window, Bool, long, XEvent*);
    int (*mapRaised)(Display*, Window);
    int (*raiseWindow)(Display*, Window);
    int (*setInputFocus)(Display*, Window, int, Time);
    Pixmap (*createPixmap)(Display*, Drawable, unsigned int, unsigned int, unsigned int);
    int (*freePixmap)(Display*, Pixmap);
    GC (*createGC)(Display*, Drawable, unsigned long, XGCValues*);
    int (*freeGC)(Display*, GC);
    Status (*initImage)(XImage*);
    int (*putImage)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned int, unsigned int);
    int (*fillRectangle)(Display*, Drawable, GC, int, int, unsigned int, unsigned int);
    int (*setWindowBackgroundPixmap)(Display*, Window, Pixmap);
    Bool (*queryExtension)(Display*, const char*, int*, int*, int*);
    // A request no Xlib call makes goes through XCB on the same connection; null where libX11-xcb
    // is missing.
    xcb_connection_t* (*xcbConnection)(Display*);
    unsigned int (*xcbSendRequest)(xcb_connection_t*, int, struct iovec*, const xcb_protocol_request_t*);
    void* (*xcbWaitForReply)(xcb_connection_t*, unsigned int, xcb_generic_error_t**);
};

// Null where libX11 cannot be loaded or lacks one of the calls every Xlib has.
const XlibCalls* Xlib();

}  // namespace sdlbackend
