#include "platform/sdl/gpu_route.h"

#include <SDL.h>
#include <dirent.h>

#include <cstdlib>
#include <cstring>

#include "platform/handheld_internal.h"
#include "platform/internal.h"
#include "platform/sdl/x_connection.h"

namespace sdlbackend {
namespace {

bool g_gpu = false;
bool g_glAsked = false;  // KELO_GL=1: SDL's GL renderer, whatever runs it

// A renderer the route may keep: one of SDL's GL renderers, or the one SDL_RENDER_DRIVER names.
bool IsWantedRenderer(SDL_Renderer* renderer)
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name)
        return false;
    const char* named = getenv("SDL_RENDER_DRIVER");
    return SDL_strncmp(info.name, "opengl", 6) == 0 || (named && SDL_strcasecmp(named, info.name) == 0);
}

// The GL_RENDERER of the renderer's current context, null when it cannot be asked.
const char* GlRendererName()
{
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    return getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
}

// SDL_RENDER_DRIVER is SDL's own; a name it has no renderer for would pass unnoticed.
void WarnOfUnknownRenderDriver()
{
    const char* named = getenv("SDL_RENDER_DRIVER");
    if (!named || !named[0])
        return;
    std::string known;
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) != 0 || !info.name)
            continue;
        if (SDL_strcasecmp(named, info.name) == 0)
            return;
        known += (known.empty() ? "" : ", ") + std::string(info.name);
    }
    platform_internal::Warn("SDL_RENDER_DRIVER=%s names no renderer SDL has (it has %s); SDL picks one itself",
                            named, known.c_str());
}

}  // namespace

bool WantsGpuRenderer(const char* driFolder, const char* alwaysSoftware)
{
    if (alwaysSoftware)
        return false;
    DIR* folder = opendir(driFolder);
    if (!folder)
        return false;
    bool found = false;
    while (dirent* entry = readdir(folder)) {
        if (strncmp(entry->d_name, "renderD", 7) == 0) {
            found = true;
            break;
        }
    }
    closedir(folder);
    return found;
}

bool IsEmulatedGl(const char* rendererName)
{
    if (!rendererName)
        return false;
    // Mesa's rasterisers that run on the processor.
    static const char* const kEmulated[] = {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"};
    for (const char* name : kEmulated) {
        if (SDL_strcasestr(rendererName, name))
            return true;
    }
    return false;
}

// Without a GPU no SDL path may load GL. Values the user set in the environment win over the
// hints set here. KELO_GL=1 takes the GL renderer whatever runs it (Mesa's on the processor, where
// the route is tested without a GPU); SDL_RENDER_DRIVER then picks opengl or opengles2.
void ChoosePictureRoute()
{
    const char* gl = getenv("KELO_GL");
    if (gl && gl[0] && SDL_strcmp(gl, "0") != 0 && SDL_strcmp(gl, "1") != 0)
        platform_internal::Warn("KELO_GL=%s is not 0 or 1; the GPU draws where one is found", gl);
    WarnOfUnknownRenderDriver();
    g_glAsked = gl && SDL_strcmp(gl, "1") == 0;
    g_gpu = g_glAsked || (!(gl && SDL_strcmp(gl, "0") == 0) && WantsGpuRenderer("/dev/dri", getenv("LIBGL_ALWAYS_SOFTWARE")));
    if (!g_gpu)
        UseProcessorRoute();
}

bool GpuRouteChosen()
{
    return g_gpu;
}

void UseProcessorRoute()
{
    g_gpu = false;
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

// A display over the network gets GL only indirectly, through the X server, where it gets it at
// all. A GL that turns out to run on the processor after all (a render node without a driver of
// its own) is given up too, unless GL was asked for. SDL's first GL context, a probe it makes
// with no X error handler of its own, is refused by a server that will not serve it (a driver
// that cannot load, an X server that forbids indirect contexts); the error reaches Xlib's default
// handler, which would end the process, so the creation runs under the program's own.
SDL_Renderer* CreateGpuRenderer(SDL_Window* window, std::string* why)
{
    why->clear();
    if (!g_glAsked && DisplayOverNetwork(window)) {
        UseProcessorRoute();
        return nullptr;
    }
    XErrorsCaught caught(window);
    SDL_ClearError();
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    const std::string sdlError = SDL_GetError();
    const std::string xError = caught.Finish();
    if (!renderer || !xError.empty() || !IsWantedRenderer(renderer)) {
        *why = !xError.empty() ? xError : !sdlError.empty() ? sdlError : "SDL made none of its GL renderers";
        if (renderer)
            SDL_DestroyRenderer(renderer);
        UseProcessorRoute();
        return nullptr;
    }
    SDL_RendererInfo info;
    if (!g_glAsked && SDL_GetRendererInfo(renderer, &info) == 0 && SDL_strncmp(info.name, "opengl", 6) == 0 &&
        IsEmulatedGl(GlRendererName())) {
        SDL_DestroyRenderer(renderer);
        UseProcessorRoute();
        return nullptr;
    }
    return renderer;
}

}  // namespace sdlbackend
