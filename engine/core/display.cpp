/*
 * Sets up the handheld's display for the application and puts each frame on it. AppInit picks one
 * of three paths: a GDI DIB the window paints, the raw frame buffer, or GAPI's frame buffer. It
 * then fits the game area and builds the buffers the screen surface draws into. Present and
 * PresentBorders then copy or paint each frame through that path, and ShutdownDisplay undoes the
 * setup. The file-level globals hold the state every step shares: the screen size, the chosen
 * path, the copy size and the DIB buffer.
 */
#include "engine/core/display.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/file_failures.h"
#include "engine/core/frame_timing.h"
#include "engine/core/main_window.h"
#include "engine/core/memory.h"
#include "engine/core/tell_player.h"
#include "engine/graphics/surface.h"
#include "platform/device.h"
#include "platform/gapi.h"
#include "platform/window.h"

// After AppInit, the game area's size, already halved when the half-resolution path is chosen.
int g_screenWidth = 0;
int g_screenHeight = 0;
// 1 when the display is driven at half resolution, else 0.
int g_halfResShift = 0;
bool g_rawFrameBuffer = false;
RawFrameBufferInfo g_rawFrame;
// Whether a picture may go to the frame buffer in one memcpy. AppInit sets it only when the
// buffer's steps match the copied rows exactly.
bool g_directCopy = true;
// Size of the pixel rows copied each frame: the screen surface's raw size, or the screen size
// without a surface.
int g_copyWidth = 0, g_copyHeight = 0;
DibBuffer* g_dibBuffer = nullptr;
DisplayProperties* g_displayProperties = nullptr;
bool g_gapiOpen = false;
bool g_initialised = false;
// When null, the orientation always reads as 0 and setting it does nothing but report success.
ChangeDisplaySettingsExProc g_displaySettings = nullptr;

namespace {

// Called after every Present; null when none is set.
void (*g_presentHook)() = nullptr;

void ReadScreenSize()
{
    g_screenWidth = GetSystemMetrics(SM_CXSCREEN);
    g_screenHeight = GetSystemMetrics(SM_CYSCREEN);
}

// Copies a picture into the frame buffer at (x, y) with the buffer's steps in pixels. The picture
// is cut to the frame's size, so a buffer smaller than the picture is never written past.
void CopyToFrame(uint16_t* frame, int frameWidth, int frameHeight, int xStep, int yStep, const uint16_t* pixels,
                 int width, int height, int x, int y, bool direct)
{
    if (!frame || !pixels)
        return;
    // Clipping example: on a 240x320 frame, a 240x320 picture at y=10 gives 310 rows and 240
    // columns.
    int rows = std::min(height, frameHeight - y);
    int columns = std::min(width, frameWidth - x);
    if (rows <= 0 || columns <= 0 || x < 0 || y < 0)
        return;
    // One memcpy is right only when rows lie back to back with a step of one pixel. AppInit checks
    // that layout before setting direct.
    if (direct && x == 0 && columns == width) {
        memcpy(frame + static_cast<ptrdiff_t>(y) * yStep, pixels, static_cast<size_t>(rows) * width * 2);
        return;
    }
    // Otherwise each pixel is placed by the buffer's own x and y steps, which handles any pitch or
    // turned layout.
    for (int row = 0; row < rows; ++row) {
        uint16_t* out = frame + static_cast<ptrdiff_t>(y + row) * yStep + static_cast<ptrdiff_t>(x) * xStep;
        const uint16_t* in = pixels + static_cast<size_t>(row) * width;
        for (int column = 0; column < columns; ++column)
            out[static_cast<ptrdiff_t>(column) * xStep] = in[column];
    }
}

// Hands a picture to whichever frame buffer the path writes: the raw one or GAPI's.
void CopyToDisplay(const uint16_t* pixels, int width, int height, int x, int y)
{
    if (g_rawFrameBuffer) {
        // The raw buffer's strides are in bytes; shifting by one turns them into 16-bit pixel
        // steps.
        CopyToFrame(static_cast<uint16_t*>(g_rawFrame.pFramePointer), g_rawFrame.cxPixels, g_rawFrame.cyPixels,
                    g_rawFrame.cxStride >> 1, g_rawFrame.cyStride >> 1, pixels, width, height, x, y, g_directCopy);
        return;
    }
    if (!g_displayProperties)
        return;
    // GXEndDraw is called even when no frame pointer came back.
    auto* frame = static_cast<uint16_t*>(GXBeginDraw());
    if (frame) {
        const DisplayProperties& p = *g_displayProperties;
        CopyToFrame(frame, static_cast<int>(p.width), static_cast<int>(p.height), p.xPitch / 2, p.yPitch / 2, pixels,
                    width, height, x, y, g_directCopy);
    }
    GXEndDraw();
}

}  // namespace

bool ProbeRawFrameBuffer()
{
    // Cleared first, so a failed probe leaves no stale pointer or strides.
    g_rawFrame = RawFrameBufferInfo();
    HDC dc = GetDC(nullptr);
    int answer = ExtEscape(dc, GETRAWFRAMEBUFFER, 0, nullptr, sizeof g_rawFrame, reinterpret_cast<char*>(&g_rawFrame));
    ReleaseDC(nullptr, dc);
    // An answer of 1 or more is taken as the driver supporting the raw buffer.
    return answer >= 1;
}

DisplayProperties GetDisplayProperties()
{
    GXDisplayProperties gx = GXGetDisplayProperties();
    DisplayProperties properties;
    properties.width = static_cast<int32_t>(gx.cxWidth);
    properties.height = static_cast<int32_t>(gx.cyHeight);
    properties.xPitch = gx.cbxPitch;
    properties.yPitch = gx.cbyPitch;
    properties.bitsPerPixel = gx.cBPP;
    properties.formatFlags = static_cast<int32_t>(gx.ffFormat);
    return properties;
}

int QueryDisplayOrientation()
{
    if (!g_displaySettings)
        return 0;
    // With CDS_TEST and only the orientation field set, the call reads the current orientation
    // without changing it.
    DEVMODE mode;
    mode.dmSize = sizeof mode;
    mode.dmFields = DM_DISPLAYORIENTATION;
    g_displaySettings(nullptr, &mode, nullptr, CDS_TEST, nullptr);
    return static_cast<int>(mode.dmDisplayOrientation);
}

bool SetDisplayOrientation(int orientation)
{
    if (!g_displaySettings)
        return true;
    DEVMODE mode;
    mode.dmSize = sizeof mode;
    mode.dmFields = DM_DISPLAYORIENTATION;
    mode.dmDisplayOrientation = static_cast<DWORD>(orientation);
    // Reports success whatever the system answered.
    g_displaySettings(nullptr, &mode, nullptr, 0, nullptr);
    return true;
}

// Half a turn has no rotation of the game's own, so it is only turned back.
void RecheckDisplayOrientation()
{
    // Before AppInit has finished, nothing is checked.
    if (!g_initialised)
        return;
    int orientation = QueryDisplayOrientation();
    // 0 is the display's own orientation, so there is nothing to undo.
    if (orientation == 0)
        return;
    if (orientation == static_cast<int>(DMDO_90) || orientation == static_cast<int>(DMDO_270)) {
        // DMDO_90 maps to rotation 1 and DMDO_270 to 2. The game hears of it only when it already
        // runs turned the other way. Every nonzero orientation is then set back to 0.
        int rotation = orientation == static_cast<int>(DMDO_90) ? 1 : 2;
        Application* app = g_application;
        if (app && app->GetRotation() != 0 && app->GetRotation() != rotation)
            app->OnRotationChanged(rotation);
    }
    SetDisplayOrientation(0);
}

void FillScreenBackground()
{
    Application* app = g_application;
    if (!app)
        return;
    const uint8_t* colour = app->GetBackgroundColour();
    HDC dc = GetDC(nullptr);
    // The brush is made from the application's three colour bytes and deleted after the fill.
    HBRUSH brush = CreateSolidBrush(RGB(colour[0], colour[1], colour[2]));
    RECT all{0, 0, g_screenWidth, g_screenHeight};
    FillRect(dc, &all, brush);
    ReleaseDC(nullptr, dc);
    DeleteObject(brush);
}

bool AppInit(HWND window)
{
    Application* app = g_application;
    if (!app)
        return false;
    app->SetApplication(app);
    // Options load first; a failure ends the start before any display state is made.
    if (!app->LoadOptions())
        return false;
    // Replaced, not leaked, if AppInit runs again.
    delete g_displayProperties;
    g_displayProperties = new (std::nothrow) DisplayProperties(GetDisplayProperties());
    if (!g_displayProperties)
        return false;
    ReadScreenSize();
    if (app->IsBackgroundFillOn())
        FillScreenBackground();

    // The game starts unrotated. Only on a landscape-shaped screen is a turned display read as a
    // rotation for the game.
    app->SetScreenRotation(0);
    if (g_screenWidth >= g_screenHeight) {
        int orientation = QueryDisplayOrientation();
        if (orientation != 0) {
            if (orientation == static_cast<int>(DMDO_90))
                app->SetScreenRotation(1);
            else if (orientation == static_cast<int>(DMDO_270))
                app->SetScreenRotation(2);
            // The display always runs in its own orientation; the game turns its picture itself.
            SetDisplayOrientation(0);
            // Resetting the orientation swaps width and height, so the size is read again.
            ReadScreenSize();
        }
    }

    g_rawFrameBuffer = false;
    g_halfResShift = 0;
    // Screens wider than 320 keep full size only when the raw buffer exists and the game wants it.
    // Otherwise mode 1 halves the size, for example 640x480 to 320x240, and GAPI is used instead
    // of the raw buffer.
    if (g_screenWidth > 320) {
        bool full = false;
        if (ProbeRawFrameBuffer()) {
            app->SetDisplayMode(2);
            g_rawFrameBuffer = true;
            full = app->WantsFullResolution();
        }
        if (!full) {
            app->SetDisplayMode(1);
            g_screenWidth >>= 1;
            g_screenHeight >>= 1;
            g_rawFrameBuffer = false;
            g_halfResShift = 1;
        }
    } else if (ProbeRawFrameBuffer()) {
        app->SetDisplayMode(2);
        g_rawFrameBuffer = true;
    } else {
        app->SetDisplayMode(0);
    }

    // GAPI is opened only without the raw buffer. g_gapiOpen is still set, and ShutdownDisplay
    // checks both flags.
    if (!g_rawFrameBuffer && !GXOpenDisplay(window, GX_FULLSCREEN))
        return false;
    AllKeys(TRUE);
    g_gapiOpen = true;

    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    EnterFullScreen(window);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    if (app->IsBackgroundFillOn())
        FillScreenBackground();

    // From here on the game area's size stands for the screen: Init, the copy checks and the DIB
    // are all sized by it.
    GameArea area = app->FitGameArea(g_screenWidth, g_screenHeight);
    g_screenWidth = area.gameWidth;
    g_screenHeight = area.gameHeight;
    app->SetGameArea(area);
    // Only GDI can scale or place the picture. The halved area and its shift stay: the DIB path
    // doubles every place it draws to instead.
    if (area.scaled || area.offsetX > 0 || area.offsetY > 0)
        app->SetDisplayMode(0);

    // Init builds the screen and border surfaces for the area, so it must run before they are read
    // below.
    if (!app->Init(area.gameWidth, area.gameHeight))
        return false;

    Surface* screen = app->GetScreenSurface();
    g_copyWidth = screen ? screen->GetRawWidth() : g_screenWidth;
    g_copyHeight = screen ? screen->GetRawHeight() : g_screenHeight;

    if (g_rawFrameBuffer) {
        // Example: cxStride 2, cyStride 480, and 240 for both the copy and screen widths allow one
        // memcpy a frame. GAPI's landscape format always goes pixel by pixel.
        g_directCopy = g_rawFrame.cxStride == 2 && g_rawFrame.cyStride == 2 * g_copyWidth &&
                       g_copyWidth == g_screenWidth;
    } else {
        const DisplayProperties& p = *g_displayProperties;
        g_directCopy = p.xPitch == 2 && p.yPitch == 2 * g_copyWidth && g_copyWidth == g_screenWidth &&
                       !(p.formatFlags & kfLandscape);
    }

    // The raw path also gets a DIB. The screen surface then draws into its pixels, and Present
    // copies those pixels to the raw buffer.
    if (app->GetDisplayMode() == 0 || g_rawFrameBuffer) {
        g_dibBuffer = new (std::nothrow) DibBuffer(window);
        if (!g_dibBuffer || !g_dibBuffer->Create(g_copyWidth, g_copyHeight)) {
            TellPlayerHow(Telling::kOnce, "Failed to create DIB buffer",
                          "Kelo cannot start: no memory is left for the picture it shows in its window, or the "
                          "window takes none. %s",
                          SavesLeftByTheStart().CStr());
            // On failure the buffer is freed and the start ends.
            delete g_dibBuffer;
            g_dibBuffer = nullptr;
            return false;
        }
        if (screen)
            screen->AttachFrameBuffer(g_dibBuffer->GetPixels(), g_copyWidth, g_copyHeight);
        int borderWidth = app->GetBorderWidth();
        int borderHeight = app->GetBorderHeight();
        if (borderWidth > 0 || borderHeight > 0) {
            if (!g_dibBuffer->CreateBorders(g_screenWidth, g_screenHeight, borderWidth, borderHeight)) {
                TellPlayerHow(Telling::kOnce, "Failed to create DIB borders",
                              "Kelo cannot start: no memory is left for the borders around its picture, or the "
                              "window takes none. %s",
                              SavesLeftByTheStart().CStr());
                delete g_dibBuffer;
                g_dibBuffer = nullptr;
                return false;
            }
            // Each border surface is given its band of the DIB border bitmap.
            for (int i = 0; i < 2; ++i) {
                if (Surface* border = app->GetBorderSurface(i))
                    border->AttachFrameBuffer(g_dibBuffer->GetBorderPixels(i), g_dibBuffer->GetBorderBitmapWidth(),
                                              g_dibBuffer->GetBorderBitmapHeight());
            }
        }
    }

    // The timer starts and g_initialised is set only after every step has succeeded, which
    // RecheckDisplayOrientation relies on.
    StartTimer();
    g_initialised = true;
    return true;
}

void Present()
{
    UpdateFrameRateText();
    Application* app = g_application;
    // With paint-through, the window is invalidated and its paint draws the DIB. In mode 0 the DIB
    // is shown through GDI. Otherwise the screen surface goes to the raw or GAPI buffer.
    if (g_dibBuffer && (g_paintThrough || (app && app->GetDisplayMode() == 0))) {
        if (g_paintThrough) {
            RECT client;
            GetClientRect(g_mainWindow, &client);
            InvalidateRect(g_mainWindow, &client, FALSE);
        } else {
            g_dibBuffer->Present();
        }
    } else if (app) {
        if (Surface* screen = app->GetScreenSurface())
            CopyToDisplay(screen->GetPixels(), g_copyWidth, g_copyHeight, 0, 0);
        // The display shows the raw buffer as it is written; saying the frame is complete shows it
        // whole and counts it.
        if (g_rawFrameBuffer)
            RawFrameWritten();
    }
    if (g_presentHook)
        g_presentHook();
}

void PresentBorders()
{
    Application* app = g_application;
    if (!app)
        return;
    // The copy path below needs both border surfaces and a nonzero border.
    if (g_dibBuffer && (g_paintThrough || app->GetDisplayMode() == 0)) {
        g_dibBuffer->PresentBorders();
        return;
    }
    int borderWidth = app->GetBorderWidth();
    int borderHeight = app->GetBorderHeight();
    Surface* first = app->GetBorderSurface(0);
    Surface* second = app->GetBorderSurface(1);
    if ((borderWidth <= 0 && borderHeight <= 0) || !first || !second)
        return;
    // Bands as the DIB path lays them out: left and right, or above and below.
    CopyToDisplay(first->GetPixels(), first->GetRawWidth(), first->GetRawHeight(), 0, 0);
    // The second band goes after the picture: with borderWidth 40 and copyWidth 240 it starts at
    // x=280.
    if (borderWidth > 0)
        CopyToDisplay(second->GetPixels(), second->GetRawWidth(), second->GetRawHeight(), borderWidth + g_copyWidth, 0);
    else
        CopyToDisplay(second->GetPixels(), second->GetRawWidth(), second->GetRawHeight(), 0, borderHeight + g_copyHeight);
}

void ShutdownDisplay()
{
    delete g_dibBuffer;
    g_dibBuffer = nullptr;
    delete g_displayProperties;
    g_displayProperties = nullptr;
    // GAPI is closed only when it was opened for the GAPI path. The hardware keys are handed back
    // either way.
    if (g_gapiOpen && !g_rawFrameBuffer)
        GXCloseDisplay();
    g_gapiOpen = false;
    g_initialised = false;
    AllKeys(FALSE);
}

void SetPresentHook(void (*hook)())
{
    // Only one hook is kept; null removes it.
    g_presentHook = hook;
}
