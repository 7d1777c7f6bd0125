#pragma once
// What the program asks of an X connection: the one SDL opened for its window, or the one a second
// start opens to reach the running game's. Whether the display is reached over a network, and X
// errors met during a few calls kept instead of ending the process.
struct SDL_Window;
typedef struct _XDisplay Display;

namespace sdlbackend {

// The connection and the window SDL made for `window`; false where the window is not on X.
bool XWindowOf(SDL_Window* window, Display** display, unsigned long* id);

// Waits until the window's X server has handled every request sent so far, so the events it sent
// before are in; nothing where the window is not on X.
void SyncWithXServer(SDL_Window* window);

// True when the window's X server is reached through a network socket (ssh -X, any host:N); false
// for a local server's Unix socket and for a desktop that is not X.
bool DisplayOverNetwork(SDL_Window* window);

// While one lives, an X error of its own display ends nothing: the first is kept. Xlib's default
// handler ends the process on any, and SDL sets its own only around some of its calls (it puts back
// the one it found, so the two nest). As SDL's: the errors of requests sent before it was made go
// where they went before (it waits for them first), and an error of another display goes to the
// handler found. Catchers nest: an error goes to the innermost of its display, and each that ends
// hands on what it found.
class XErrorsCaught {
public:
    // A null display (a window not on X) catches nothing.
    explicit XErrorsCaught(Display* display);
    explicit XErrorsCaught(SDL_Window* window);
    ~XErrorsCaught();
    XErrorsCaught(const XErrorsCaught&) = delete;
    XErrorsCaught& operator=(const XErrorsCaught&) = delete;
    // Waits until the server has answered every request sent so far, as errors arrive late, and
    // stops catching; the first error met in Xlib's words, empty when none.
    const char* Finish();

private:
    friend struct XErrorChain;

    Display* display_ = nullptr;
    bool installed_ = false;
    // The handler set when this one came (Xlib's type, which its header alone can name), and the
    // catcher that lived then.
    void (*found_)() = nullptr;
    XErrorsCaught* outer_ = nullptr;
    char caught_[200] = "";
};

}  // namespace sdlbackend
