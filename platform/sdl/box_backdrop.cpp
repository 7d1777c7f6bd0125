#include "platform/sdl/box_backdrop.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/handheld_internal.h"
#include "platform/internal.h"
#include "platform/sdl/game_window.h"
#include "platform/sdl/window_picture.h"
#include "platform/sdl/x_connection.h"
// Last: Xlib's macros take names the platform's headers use.
#include "platform/sdl/xlib.h"

namespace sdlbackend {
namespace {

constexpr uint32_t kRed = 0xFF0000, kGreen = 0xFF00, kBlue = 0xFF;

// The picture into a pixmap the window's depth, the pixels as XRGB8888 words are; none for a visual
// laid out otherwise. The server tiles a background, so a window made larger while the box waits
// would show the picture again right and below: the pixmap is as large as the screen (or the window,
// where that is larger), the picture at its corner and the rest black, as the bands around it are.
Pixmap PictureFor(const XlibCalls& x, Display* display, Window window, const XWindowAttributes& shape)
{
    const Visual* visual = shape.visual;
    if (!visual || (shape.depth != 24 && shape.depth != 32) || visual->red_mask != kRed ||
        visual->green_mask != kGreen || visual->blue_mask != kBlue || shape.width <= 0 || shape.height <= 0)
        return None;
    std::vector<uint32_t> pixels = ShownPicture(shape.width, shape.height);
    // A visual with alpha shows the picture opaque.
    if (shape.depth == 32) {
        for (uint32_t& pixel : pixels)
            pixel |= 0xFF000000u;
    }
    XImage image{};
    image.width = shape.width;
    image.height = shape.height;
    image.format = ZPixmap;
    image.data = reinterpret_cast<char*>(pixels.data());
    const uint16_t probe = 1;
    image.byte_order = *reinterpret_cast<const uint8_t*>(&probe) ? LSBFirst : MSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = image.byte_order;
    image.bitmap_pad = 32;
    image.depth = shape.depth;
    image.bytes_per_line = shape.width * 4;
    image.bits_per_pixel = 32;
    image.red_mask = kRed;
    image.green_mask = kGreen;
    image.blue_mask = kBlue;
    if (!x.initImage(&image))
        return None;
    const int width = std::max(shape.width, shape.screen ? WidthOfScreen(shape.screen) : 0);
    const int height = std::max(shape.height, shape.screen ? HeightOfScreen(shape.screen) : 0);
    Pixmap picture = x.createPixmap(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                    static_cast<unsigned>(shape.depth));
    XGCValues black{};
    black.foreground = shape.depth == 32 ? 0xFF000000u : 0;
    GC gc = x.createGC(display, picture, GCForeground, &black);
    x.fillRectangle(display, picture, gc, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    x.putImage(display, picture, gc, &image, 0, 0, 0, 0, static_cast<unsigned>(shape.width),
               static_cast<unsigned>(shape.height));
    x.freeGC(display, gc);
    return picture;
}

}  // namespace

BoxBackdrop::BoxBackdrop(SDL_Window* window)
{
    Display* display = nullptr;
    unsigned long id = 0;
    const XlibCalls* x = Xlib();
    if (!x || !XWindowOf(window, &display, &id))
        return;
    XErrorsCaught caught(display);
    XWindowAttributes shape{};
    if (!x->getWindowAttributes(display, id, &shape))
        return;
    Pixmap picture = PictureFor(*x, display, id, shape);
    if (picture == None)
        return;
    x->setWindowBackgroundPixmap(display, id, picture);
    // The window holds the picture while it is its background.
    x->freePixmap(display, picture);
    if (const char* error = caught.Finish(); error[0]) {
        x->setWindowBackgroundPixmap(display, id, None);
        platform_internal::Warn("the window cannot keep its picture while a box waits: %s", error);
        return;
    }
    window_ = id;
}

BoxBackdrop::~BoxBackdrop()
{
    Display* display = nullptr;
    unsigned long id = 0;
    // With the display gone there is nothing left to put back.
    if (!window_ || platform_internal::SessionEnded() || !XWindowOf(GameWindow(), &display, &id) || id != window_)
        return;
    Xlib()->setWindowBackgroundPixmap(display, id, None);
    Xlib()->flush(display);
}

}  // namespace sdlbackend
