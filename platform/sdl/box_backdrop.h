#pragma once
// The game's window while a message box holds the program: SDL's box waits in a process of its own
// and the program's loop waits on it, so nothing of the program draws the window when it is
// uncovered. The X server does, by itself, from the last picture set as the window's background.
struct SDL_Window;

namespace sdlbackend {

class BoxBackdrop {
public:
    // The window's last picture as its background; nothing where the window is not on X or the
    // server will not take the picture (the window then keeps what lay over it, as before).
    explicit BoxBackdrop(SDL_Window* window);
    // No background again, as SDL made the window: the program draws it itself once more.
    ~BoxBackdrop();
    BoxBackdrop(const BoxBackdrop&) = delete;
    BoxBackdrop& operator=(const BoxBackdrop&) = delete;

private:
    unsigned long window_ = 0;
};

}  // namespace sdlbackend
