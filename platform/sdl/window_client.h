#pragma once
// Which process made a window, as the X server itself knows it: a window's own properties are
// whatever any client wrote there.
#include "platform/sdl/xlib.h"

namespace sdlbackend {

// The process whose connection made `window`, through the server's X-Resource extension; 0 where
// the server cannot tell (a client over the network, a server or an Xlib without the extension).
long WindowClientPid(const XlibCalls& x, Display* display, Window window);

}  // namespace sdlbackend
