#pragma once
// What the program asks of the X connection SDL opened for its window itself: whether the display
// is reached over a network, and X errors met during a call kept instead of ending the process.
struct SDL_Window;

namespace sdlbackend {

// True when the window's X server is reached through a network socket (ssh -X, any host:N); false
// for a local server's Unix socket and for a desktop that is not X.
bool DisplayOverNetwork(SDL_Window* window);

// While one lives, an X error on the window's connection ends nothing: the first is kept. Xlib's
// default handler ends the process on any, and SDL sets its own only around some of its calls (it
// puts back the one it found, so the two nest).
class XErrorsCaught {
public:
    explicit XErrorsCaught(SDL_Window* window);
    ~XErrorsCaught();
    XErrorsCaught(const XErrorsCaught&) = delete;
    XErrorsCaught& operator=(const XErrorsCaught&) = delete;
    // Waits until the server has answered every request sent so far, as errors arrive late, and
    // puts the handler it found back; the first error met in Xlib's words, empty when none.
    const char* Finish();

private:
    void* display_ = nullptr;
    bool installed_ = false;
};

}  // namespace sdlbackend
