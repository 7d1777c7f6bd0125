#pragma once
// The one window the SDL back end shows; null before it is made and after it is gone.
#include <SDL.h>

namespace sdlbackend {
SDL_Window* GameWindow();
// Drops the input that has reached the window (keys, text, the pointer), keeping only the release of
// a key or button whose press the program took, so nothing stays held.
void DropInputMeanwhile();
}  // namespace sdlbackend
