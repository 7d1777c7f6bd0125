#pragma once
// Whether the picture goes through SDL's GL renderer: tried where a GPU is reachable, given up
// for the processor wherever it cannot be had, and never a reason to end the start.
#include <string>

struct SDL_Renderer;
struct SDL_Window;

namespace sdlbackend {

// Before the window is made, from the machine and the environment: the GL route where a GPU is
// reachable or KELO_GL=1 asks for it, else the processor's route.
void ChoosePictureRoute();
// The GL route is still to be tried.
bool GpuRouteChosen();
// The processor draws from now on: SDL's software renderer where a renderer is needed, and the
// window's memory with no GL loaded for it.
void UseProcessorRoute();
// SDL's GL renderer for the window, or null with the processor's route taken: `why` then says why
// the GL route failed, empty where it was passed over (a display over the network, a GL that runs
// on the processor).
SDL_Renderer* CreateGpuRenderer(SDL_Window* window, std::string* why);

}  // namespace sdlbackend
