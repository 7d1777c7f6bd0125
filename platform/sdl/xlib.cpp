#include <dlfcn.h>

// Last: Xlib's macros take names the platform's headers use.
#include "platform/sdl/xlib.h"

namespace sdlbackend {
namespace {

template <typename Call>
bool Find(void* library, Call* call, const char* name)
{
    *call = reinterpret_cast<Call>(dlsym(library, name));
    return *call != nullptr;
}

bool Load(XlibCalls* x)
{
    // Held for the rest of the run: SDL's connection, or the second start's, uses it to the end.
    void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (!library)
        return false;
    // XCB is a library Xlib itself runs on; only the call that hands out Xlib's connection lies apart.
    if (void* xcb = dlopen("libX11-xcb.so.1", RTLD_LAZY | RTLD_LOCAL);
        !xcb || !(Find(xcb, &x->xcbConnection, "XGetXCBConnection") &
                  Find(library, &x->xcbSendRequest, "xcb_send_request") &
                  Find(library, &x->xcbWaitForReply, "xcb_wait_for_reply")))
        x->xcbConnection = nullptr;
    return Find(library, &x->openDisplay, "XOpenDisplay") & Find(library, &x->closeDisplay, "XCloseDisplay") &
           Find(library, &x->sync, "XSync") & Find(library, &x->flush, "XFlush") &
           Find(library, &x->setErrorHandler, "XSetErrorHandler") &
           Find(library, &x->setIOErrorHandler, "XSetIOErrorHandler") &
           Find(library, &x->getErrorText, "XGetErrorText") & Find(library, &x->internAtom, "XInternAtom") &
           Find(library, &x->getWindowProperty, "XGetWindowProperty") & Find(library, &x->free, "XFree") &
           Find(library, &x->getWindowAttributes, "XGetWindowAttributes") &
           Find(library, &x->queryTree, "XQueryTree") & Find(library, &x->sendEvent, "XSendEvent") &
           Find(library, &x->mapRaised, "XMapRaised") & Find(library, &x->raiseWindow, "XRaiseWindow") &
           Find(library, &x->setInputFocus, "XSetInputFocus") & Find(library, &x->createPixmap, "XCreatePixmap") &
           Find(library, &x->freePixmap, "XFreePixmap") & Find(library, &x->createGC, "XCreateGC") &
           Find(library, &x->freeGC, "XFreeGC") & Find(library, &x->initImage, "XInitImage") &
           Find(library, &x->putImage, "XPutImage") & Find(library, &x->fillRectangle, "XFillRectangle") &
           Find(library, &x->setWindowBackgroundPixmap, "XSetWindowBackgroundPixmap") &
           Find(library, &x->queryExtension, "XQueryExtension");
}

}  // namespace

const XlibCalls* Xlib()
{
    static XlibCalls calls;
    static const bool loaded = Load(&calls);
    return loaded ? &calls : nullptr;
}

}  // namespace sdlbackend
