/*
 * Tests the handheld platform API as the null back end carries it out: window messages and their
 * order, injected input, DIB sections and screen copies reaching the presented frame, GAPI, the
 * raw frame buffer's refresh, display turns, the single-instance lock in the save folder, its
 * record, the session save when the display is lost, and process and string calls. Each WindowTest
 * starts and ends with a fresh device profile, run options and handheld state, so windows, timers,
 * classes and counts never cross from one test into the next. MakeWindow registers a class whose
 * procedure counts WM_CREATE and records every message in globals that Fresh clears. LockFolder
 * points KELO_SAVE_DIR at a folder of its own, so each lock test sees only its own lock files. The
 * lock and session tests fork, because a lock and a lost display only show their rules across
 * processes.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "platform/capture.h"
#include "platform/common/instance_record.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/dialog.h"
#include "platform/display_settings.h"
#include "platform/gapi.h"
#include "platform/gdi.h"
#include "platform/handheld_internal.h"
#include "platform/keys.h"
#include "platform/null/test_hooks.h"
#include "platform/null/window_hooks.h"
#include "platform/process.h"
#include "platform/window.h"
#include "tests/support/host_file.h"
#include "tests/support/instance_lock.h"

namespace {

// Creates seen by CALLBACK_Record since the last Fresh; g_seen holds every message in the order it
// arrived.
int g_creates = 0;
std::vector<UINT> g_seen;

// Records the message and then hands it to DefWindowProc, so default handling, such as validating
// a painted window, still happens for the test class.
LRESULT CALLBACK_Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE)
        ++g_creates;
    g_seen.push_back(message);
    return DefWindowProc(window, message, wParam, lParam);
}

// A save folder of its own for the instance lock, in the environment while it lives.
class LockFolder {
public:
    // Saves whether KELO_SAVE_DIR was set at all, not only its text, so the destructor can put
    // back an unset variable rather than an empty one.
    LockFolder()
    {
        char pattern[] = "/tmp/kelo_instance_XXXXXX";
        EXPECT_NE(mkdtemp(pattern), nullptr);
        path_ = pattern;
        const char* previous = getenv("KELO_SAVE_DIR");
        hadPrevious_ = previous != nullptr;
        previous_ = previous ? previous : "";
        setenv("KELO_SAVE_DIR", path_.c_str(), 1);
    }
    // Restores the variable first, then removes the folder; the error_code overload keeps a failed
    // removal from throwing out of a destructor.
    ~LockFolder()
    {
        if (hadPrevious_)
            setenv("KELO_SAVE_DIR", previous_.c_str(), 1);
        else
            unsetenv("KELO_SAVE_DIR");
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // The file the back end locks for a class, here folder/className.lock; tests open the same
    // path to stand in for another run.
    std::string LockPath(const char* className) const { return path_ + "/" + className + ".lock"; }

private:
    std::string path_;
    std::string previous_;
    bool hadPrevious_ = false;
};

class WindowTest : public ::testing::Test {
protected:
    // Every test starts from the default profile, whose screen is 800x480 (see the client
    // rectangle checked below).
    void SetUp() override { Fresh(DeviceProfile()); }
    // Puts back default run options and profile, so settings such as a frame limit or a turned
    // display never reach the next test.
    void TearDown() override
    {
        SetRunOptions(RunOptions());
        SetDeviceProfile(DeviceProfile());
        nullbackend::ResetHandheld();
    }
    // Sets the profile before resetting the handheld, and tests call this before MakeWindow, so
    // the window is made on that profile's screen.
    void Fresh(const DeviceProfile& profile)
    {
        SetDeviceProfile(profile);
        nullbackend::ResetHandheld();
        g_creates = 0;
        g_seen.clear();
    }
    // Registers "Test_Window" each time it is called; a second call within one test follows a
    // Fresh, after which the registration succeeds again.
    HWND MakeWindow()
    {
        WNDCLASS cls;
        cls.lpfnWndProc = CALLBACK_Record;
        cls.lpszClassName = "Test_Window";
        EXPECT_NE(RegisterClass(&cls), 0);
        HWND window = CreateWindowEx(0, "Test_Window", "Test", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                     CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
        EXPECT_NE(window, nullptr);
        return window;
    }
    // Ignores GetMessage's result, so a WM_QUIT is returned like any other message.
    static MSG Next()
    {
        MSG msg;
        GetMessage(&msg, nullptr, 0, 0);
        return msg;
    }
};

TEST_F(WindowTest, MessagesComeInTheHandheldsOrder)
{
    HWND window = MakeWindow();
    EXPECT_EQ(g_creates, 1);
    WNDCLASS again;
    again.lpfnWndProc = CALLBACK_Record;
    again.lpszClassName = "test_window";
    EXPECT_EQ(RegisterClass(&again), 0) << "class names are matched without regard to case";

    RECT client;
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 480);

    nullbackend::SetClock(1000);
    // A 1 ms timer at clock 1000: the first tick is due at 1001, the next at 1002.
    ASSERT_EQ(SetTimer(window, 1, 1, nullptr), 1u);
    PostMessage(window, WM_USER + 5, 7, 9);
    // Posted first, then the pending paint of a new window, then the timer once it is due.
    MSG msg = Next();
    EXPECT_EQ(msg.message, WM_USER + 5u);
    EXPECT_EQ(msg.wParam, 7u);
    msg = Next();
    EXPECT_EQ(msg.message, WM_PAINT);
    DispatchMessage(&msg);  // the default handler validates the window
    msg = Next();
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_EQ(GetTickCount(), 1001u) << "the null clock moves to the timer";
    msg = Next();
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(GetTickCount(), 1002u);

    PostQuitMessage(3);
    // GetMessage returns false on WM_QUIT yet still fills the message, with the exit code 3 in
    // wParam.
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_TRUE(KillTimer(window, 1));
    // The timer is already gone, so a second kill fails.
    EXPECT_FALSE(KillTimer(window, 1));
    // The address of a global is no window handle, so the post is refused.
    EXPECT_FALSE(PostMessage(reinterpret_cast<HWND>(&g_creates), WM_USER, 0, 0));
}

TEST_F(WindowTest, InputArrivesAsTheHandheldsMessages)
{
    HWND window = MakeWindow();
    // Down and up are both queued before either is read; translating the down puts WM_CHAR ahead
    // of the queued up.
    nullbackend::InjectKey(VK_BACK, true);
    nullbackend::InjectKey(VK_BACK, false);
    MSG msg = Next();
    ASSERT_EQ(msg.message, WM_KEYDOWN);
    EXPECT_EQ(msg.hwnd, window);
    EXPECT_EQ(msg.wParam, VK_BACK);
    // True for a key that types a character; the key-up below translates to nothing and gives
    // false.
    EXPECT_TRUE(TranslateMessage(&msg));
    msg = Next();
    EXPECT_EQ(msg.message, WM_CHAR) << "Backspace also types character 8, next, ahead of the input after it";
    EXPECT_EQ(msg.wParam, 8u);
    msg = Next();
    EXPECT_EQ(msg.message, WM_KEYUP);
    EXPECT_FALSE(TranslateMessage(&msg));

    // A stylus press at (900, -5) on the 800x480 screen is clamped to (799, 0).
    nullbackend::InjectStylus(1, 900, -5);
    msg = Next();
    EXPECT_EQ(msg.message, WM_LBUTTONDOWN);
    EXPECT_EQ(LOWORD(msg.lParam), 799) << "points are kept on the screen";
    EXPECT_EQ(HIWORD(msg.lParam), 0);

    // Losing focus posts WM_ACTIVATE before WM_KILLFOCUS; a close request arrives as WM_DESTROY.
    nullbackend::InjectFocus(false);
    EXPECT_EQ(Next().message, WM_ACTIVATE);
    EXPECT_EQ(Next().message, WM_KILLFOCUS);
    nullbackend::InjectClose();
    EXPECT_EQ(Next().message, WM_DESTROY);
}

// A top-down 5:6:5 DIB of w x h.
BITMAPINFO Info565(int w, int h)
{
    // A negative biHeight makes the DIB top-down; BI_BITFIELDS with the masks 0xF800, 0x07E0 and
    // 0x001F gives 5 bits of red, 6 of green and 5 of blue.
    BITMAPINFO info;
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 16;
    info.bmiHeader.biCompression = BI_BITFIELDS;
    info.bmiColors[0] = 0xF800;
    info.bmiColors[1] = 0x07E0;
    info.bmiColors[2] = 0x001F;
    return info;
}

// Only the 16-bit top-down 5:6:5 layout is accepted: a positive height, a 0x03E0 green mask
// (5:5:5) and a 100000-pixel width are each refused.
TEST_F(WindowTest, DibSectionsAreSixteenBitTopDownOnly)
{
    BITMAPINFO info = Info565(4, 3);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(bits, nullptr);

    BITMAPINFO bottomUp = info;
    bottomUp.bmiHeader.biHeight = 3;
    EXPECT_EQ(CreateDIBSection(nullptr, &bottomUp, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    BITMAPINFO fiveFive = info;
    fiveFive.bmiColors[1] = 0x03E0;
    EXPECT_EQ(CreateDIBSection(nullptr, &fiveFive, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    BITMAPINFO huge = info;
    huge.bmiHeader.biWidth = 100000;
    EXPECT_EQ(CreateDIBSection(nullptr, &huge, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);

    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    ASSERT_NE(old, nullptr);
    // A bitmap cannot be deleted while a DC has it selected; once the old object is selected back
    // the delete succeeds, and a stock object never is deleted.
    EXPECT_FALSE(DeleteObject(bitmap)) << "a selected bitmap stays";
    SelectObject(memory, old);
    EXPECT_TRUE(DeleteDC(memory));
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_FALSE(DeleteObject(GetStockObject(BLACK_BRUSH)));
}

// A 2x2 DIB with four colours.
struct SmallDib {
    // The constructor builds a w x h 5:6:5 DIB and keeps it selected in a memory DC; old holds
    // what the DC had before, for the destructor.
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    uint16_t* pixels = nullptr;
    SmallDib(int w, int h)
    {
        BITMAPINFO info = Info565(w, h);
        void* bits = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        pixels = static_cast<uint16_t*>(bits);
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, bitmap);
    }
    // Selects the old object back first, because a bitmap still selected in a DC cannot be deleted
    // (checked in the test above).
    ~SmallDib()
    {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
};

// An 8x6 screen keeps every pixel checkable; the DIB's four pixels are 1, 2 (top row) and 3, 4
// (bottom row).
TEST_F(WindowTest, ScreenCopiesClipAndReachThePresentedFrame)
{
    DeviceProfile profile;
    profile.screenWidth = 8;
    profile.screenHeight = 6;
    Fresh(profile);
    HWND window = MakeWindow();
    SmallDib dib(2, 2);
    dib.pixels[0] = 1;
    dib.pixels[1] = 2;
    dib.pixels[2] = 3;
    dib.pixels[3] = 4;

    HDC screen = GetDC(window);
    // Stretching 2x2 to 4x4 doubles each pixel: (0,0)-(1,1) are 1, (2,1) is 2 and (3,3) is 4.
    EXPECT_TRUE(StretchBlt(screen, 0, 0, 4, 4, dib.dc, 0, 0, 2, 2, SRCCOPY));
    // Only (7,5) of the 2x2 target lies on the screen, and it takes source pixel (0,0), value 1.
    EXPECT_TRUE(BitBlt(screen, 7, 5, 2, 2, dib.dc, 0, 0, SRCCOPY)) << "clipped at the screen's corner";
    // From source (1,1) only one pixel exists, value 4, which lands at (4,0); (5,0) is left black.
    EXPECT_TRUE(BitBlt(screen, 4, 0, 2, 2, dib.dc, 1, 1, SRCCOPY)) << "clipped at the source's corner";
    // Right and bottom are exclusive: columns 6 and 7 of rows 0 and 1 turn white, 0xFFFF.
    RECT bar{6, 0, 8, 2};
    EXPECT_EQ(FillRect(screen, &bar, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))), 1);
    EXPECT_EQ(GetPresentedFrameCount(), 0) << "nothing is shown until the context is released";
    ReleaseDC(window, screen);
    ASSERT_EQ(GetPresentedFrameCount(), 1);

    PresentedFrame frame;
    ASSERT_TRUE(GetPresentedFrame(&frame));
    ASSERT_EQ(frame.width, 8);
    ASSERT_EQ(frame.height, 6);
    // Reads the frame row by row at the profile's width of 8.
    auto at = [&](int x, int y) { return frame.pixels[static_cast<size_t>(y) * 8 + x]; };
    EXPECT_EQ(at(0, 0), 1);
    EXPECT_EQ(at(1, 1), 1);
    EXPECT_EQ(at(2, 1), 2);
    EXPECT_EQ(at(3, 3), 4);
    EXPECT_EQ(at(7, 5), 1);
    EXPECT_EQ(at(4, 0), 4);
    EXPECT_EQ(at(5, 0), 0) << "nothing beyond the source";
    EXPECT_EQ(at(6, 1), 0xFFFF);
    EXPECT_EQ(at(7, 0), 0xFFFF);
}

// The 480x640 screen is given to GAPI as 240x320, with a 2-byte step between pixels and a 480-byte
// step (240 pixels) between rows.
TEST_F(WindowTest, GapiHalvesWideScreensAndDoublesItsPixels)
{
    DeviceProfile profile;
    profile.screenWidth = 480;
    profile.screenHeight = 640;
    Fresh(profile);
    HWND window = MakeWindow();
    GXDisplayProperties properties = GXGetDisplayProperties();
    EXPECT_EQ(properties.cxWidth, 240u);
    EXPECT_EQ(properties.cyHeight, 320u);
    EXPECT_EQ(properties.cbxPitch, 2);
    EXPECT_EQ(properties.cbyPitch, 480);
    // No buffer is handed out until the display is opened.
    EXPECT_EQ(GXBeginDraw(), nullptr) << "closed";
    ASSERT_EQ(GXOpenDisplay(window, GX_FULLSCREEN), 1);
    auto* buffer = static_cast<uint16_t*>(GXBeginDraw());
    ASSERT_NE(buffer, nullptr);
    buffer[0] = 0x1234;
    buffer[240 * 319 + 239] = 0x4321;
    // Ending the draw presents the buffer: GAPI pixel 0 fills frame pixels 0, 1, 480 and 481;
    // pixel (239,319) fills columns 478 and 479 of rows 638 and 639.
    EXPECT_EQ(GXEndDraw(), 1);
    PresentedFrame frame;
    ASSERT_TRUE(GetPresentedFrame(&frame));
    EXPECT_EQ(frame.pixels[0], 0x1234);
    EXPECT_EQ(frame.pixels[481], 0x1234);
    // Frame pixel 2 belongs to GAPI pixel 1, which was never written.
    EXPECT_EQ(frame.pixels[2], 0);
    EXPECT_EQ(frame.pixels[640 * 480 - 1], 0x4321);
    EXPECT_EQ(frame.pixels[638 * 480 + 478], 0x4321);
    // While suspended, GXBeginDraw returns no buffer; after resuming it does again.
    GXSuspend();
    EXPECT_EQ(GXBeginDraw(), nullptr) << "suspended";
    GXResume();
    EXPECT_NE(GXBeginDraw(), nullptr);

    // A 240x320 screen is not halved, and with gapiOpens false, opening the display fails.
    profile.screenWidth = 240;
    profile.screenHeight = 320;
    profile.gapiOpens = false;
    Fresh(profile);
    EXPECT_EQ(GXGetDisplayProperties().cxWidth, 240u);
    EXPECT_EQ(GXOpenDisplay(MakeWindow(), GX_FULLSCREEN), 0);
}

TEST_F(WindowTest, RawFrameBufferIsShownAfterTimerMessagesAtTheRefreshRate)
{
    RawFrameBufferInfo info;
    DeviceProfile profile;
    profile.rawFrameBuffer = false;
    Fresh(profile);
    // With no raw frame buffer in the profile, the escape returns 0.
    EXPECT_EQ(ExtEscape(nullptr, GETRAWFRAMEBUFFER, 0, nullptr, sizeof info, reinterpret_cast<char*>(&info)), 0);

    Fresh(DeviceProfile());
    HWND window = MakeWindow();
    // An output smaller than RawFrameBufferInfo gives -1; the full size gives 1 and fills it.
    EXPECT_EQ(ExtEscape(nullptr, GETRAWFRAMEBUFFER, 0, nullptr, 4, reinterpret_cast<char*>(&info)), -1);
    ASSERT_EQ(ExtEscape(nullptr, GETRAWFRAMEBUFFER, 0, nullptr, sizeof info, reinterpret_cast<char*>(&info)), 1);
    // 800x480 pixels, 2 bytes from pixel to pixel and 1600 bytes (800 x 2) from row to row.
    EXPECT_EQ(info.cxPixels, 800);
    EXPECT_EQ(info.cyPixels, 480);
    EXPECT_EQ(info.cxStride, 2);
    EXPECT_EQ(info.cyStride, 1600);
    auto* frame = static_cast<uint16_t*>(info.pFramePointer);
    frame[5] = 0xBEEF;

    nullbackend::SetClock(100);
    SetTimer(window, 1, 1, nullptr);
    MSG msg;
    // Dispatches messages until count WM_TIMER messages have passed or GetMessage returns false;
    // other messages, such as the new window's paint, are dispatched without counting.
    auto runTimers = [&](int count) {
        for (int timers = 0; timers < count && GetMessage(&msg, nullptr, 0, 0);) {
            DispatchMessage(&msg);
            timers += msg.message == WM_TIMER;
        }
    };
    // 40 ms of 1 ms ticks at 60 Hz: looked at on the first tick, then every 16 ms; the picture goes
    // out once, as it changes once, and the display's own refreshes count as no frame of the program.
    runTimers(40);
    // The buffer was shown once, yet the presented count stays 0, as the existing comment
    // explains.
    EXPECT_EQ(nullbackend::CallCount("ShowPicture"), 1);
    EXPECT_EQ(GetPresentedFrameCount(), 0);
    PresentedFrame shown;
    ASSERT_TRUE(GetPresentedFrame(&shown));
    EXPECT_EQ(shown.pixels[5], 0xBEEF);
    // A change after the first refresh shows within the next 20 ticks, longer than one 16 ms
    // refresh.
    frame[6] = 0x1234;
    runTimers(20);
    EXPECT_EQ(nullbackend::CallCount("ShowPicture"), 2) << "a change shows at the next refresh";
    ASSERT_TRUE(GetPresentedFrame(&shown));
    EXPECT_EQ(shown.pixels[6], 0x1234);

    // A program that says it wrote its frame has it counted, whether the frame changed or not.
    RawFrameWritten();
    // Each call counts a frame, 2 in all, but the unchanged picture is not sent to ShowPicture
    // again.
    RawFrameWritten();
    EXPECT_EQ(GetPresentedFrameCount(), 2);
    EXPECT_EQ(nullbackend::CallCount("ShowPicture"), 2) << "the same picture is not shown again";
    frame[7] = 0x4321;
    // A changed buffer is counted and shown at once, taking ShowPicture to 3.
    RawFrameWritten();
    EXPECT_EQ(GetPresentedFrameCount(), 3);
    EXPECT_EQ(nullbackend::CallCount("ShowPicture"), 3);
    // ...and the display leaves the refreshing to it.
    frame[8] = 0x5555;
    // After RawFrameWritten the timer refresh stops: the change at frame[8] is never shown by 100
    // ticks.
    runTimers(100);
    EXPECT_EQ(nullbackend::CallCount("ShowPicture"), 3);

    // A program that shows its frames through GDI is left to do so.
    HDC screen = GetDC(window);
    // A GDI present also stops the timer refresh: neither count moves in the 100 ticks after it.
    RECT all{0, 0, 1, 1};
    FillRect(screen, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(window, screen);
    int count = GetPresentedFrameCount();
    int pictures = nullbackend::CallCount("ShowPicture");
    frame[9] = 0x6666;
    runTimers(100);
    EXPECT_EQ(GetPresentedFrameCount(), count);
    EXPECT_EQ(nullbackend::CallCount("ShowPicture"), pictures);
}

// With a limit of two frames, three GDI presents leave exactly one WM_DESTROY in the queue.
TEST_F(WindowTest, FrameLimitClosesTheWindow)
{
    RunOptions run;
    run.frameLimit = 2;
    SetRunOptions(run);
    HWND window = MakeWindow();
    for (int i = 0; i < 3; ++i) {
        HDC screen = GetDC(window);
        RECT all{0, 0, 2, 2};
        FillRect(screen, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        ReleaseDC(window, screen);
    }
    int destroys = 0;
    for (const MSG& msg : nullbackend::QueuedMessages())
        destroys += msg.message == WM_DESTROY;
    EXPECT_EQ(destroys, 1);
}

// Turned 270 degrees, the 480x640 screen reports 640x480 in its metrics.
TEST_F(WindowTest, TurningTheDisplaySwapsItsSize)
{
    DeviceProfile profile;
    profile.screenWidth = 480;
    profile.screenHeight = 640;
    profile.displayOrientation = DMDO_270;
    Fresh(profile);
    HWND window = MakeWindow();
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
    DEVMODE mode;
    mode.dmFields = DM_DISPLAYORIENTATION;
    // CDS_TEST only reads: the mode comes back with the current orientation and nothing changes.
    ASSERT_EQ(ChangeDisplaySettingsEx(nullptr, &mode, nullptr, CDS_TEST, nullptr), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(mode.dmDisplayOrientation, DMDO_270);

    mode.dmDisplayOrientation = DMDO_0;
    // Turning back to 0 restores the width of 480 and queues exactly one WM_SETTINGCHANGE with
    // SETTINGCHANGE_RESET for the window.
    ASSERT_EQ(ChangeDisplaySettingsEx(nullptr, &mode, nullptr, 0, nullptr), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 480);
    std::vector<MSG> queued = nullbackend::QueuedMessages();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].message, WM_SETTINGCHANGE);
    EXPECT_EQ(queued[0].hwnd, window);
    EXPECT_EQ(queued[0].wParam, SETTINGCHANGE_RESET);

    nullbackend::TurnDisplay(DMDO_180);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 480) << "half a turn keeps the size";
    mode.dmDisplayOrientation = 3;
    // An orientation value of 3 is refused with DISP_CHANGE_BADMODE and leaves the display at 180
    // degrees.
    EXPECT_EQ(ChangeDisplaySettingsEx(nullptr, &mode, nullptr, 0, nullptr), DISP_CHANGE_BADMODE);
    EXPECT_EQ(nullbackend::CurrentOrientation(), DMDO_180);
}

TEST_F(WindowTest, AnotherInstanceIsFoundThroughTheSaveFolderLock)
{
    LockFolder folder;
    // Another process holds the lock: a second open file of the same lock file stands for it.
    int other = open(folder.LockPath("Other_Class").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(other, 0);
    // While the other descriptor holds the lock, FindWindow reports the running instance instead
    // of null.
    ASSERT_TRUE(LockAsAnotherProgram(other));
    HWND found = FindWindow("Other_Class", "Other");
    EXPECT_NE(found, nullptr);
    EXPECT_FALSE(SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(found) | 1)))
        << "a holder that named no window of its own cannot be brought forward";
    // Closing the descriptor lets the lock go.
    close(other);
}

// Another start made a new lock file at the name, and locked it, between this start's open and its
// lock: the lock this start takes on the old file keeps nobody out, and the other start is found.
TEST_F(WindowTest, ALockOnAFileNoLongerAtItsNameIsTakenAgain)
{
    LockFolder folder;
    int other = -1;
    // Runs right after the start opens its lock file: the name is unlinked and a new file made and
    // locked there, so the lock the start then takes on the old file guards nothing.
    nullbackend::WhenLockFileOpened([&other](const std::string& path) {
        unlink(path.c_str());
        other = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0644);
        EXPECT_TRUE(other >= 0 && LockAsAnotherProgram(other));
    });
    EXPECT_NE(FindWindow("Replaced_Class", "Replaced"), nullptr) << "the start ran beside the one holding the name";
    close(other);
    // A name that never holds still: the start cannot tell whether it is alone, so it does not run.
    std::vector<int> others;
    // Re-arms itself on each call, so every reopen finds the name replaced again; the start then
    // gives up, FindWindow returns null and InstanceLockBlocked reports true.
    std::function<void(const std::string&)> replace = [&](const std::string& path) {
        unlink(path.c_str());
        others.push_back(open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0644));
        nullbackend::WhenLockFileOpened(replace);
    };
    nullbackend::WhenLockFileOpened(replace);
    EXPECT_EQ(FindWindow("Replaced_Class", "Replaced"), nullptr);
    EXPECT_TRUE(InstanceLockBlocked(nullptr, 0, nullptr, nullptr));
    // Disarms the hook, so later starts in this process open the lock file normally.
    nullbackend::WhenLockFileOpened(nullptr);
    for (int fd : others)
        close(fd);
}

// A lock file with a second link (a backup made by hard links): the start writes its record into a
// file of its own at the name, and the other file keeps its bytes; one a run holds is that run.
TEST_F(WindowTest, ALockFileWithOtherLinksIsNeverWrittenThrough)
{
    LockFolder folder;
    char backup[] = "/tmp/kelo_backup_XXXXXX";
    ASSERT_NE(mkdtemp(backup), nullptr);
    const std::string lock = folder.LockPath("Linked_Class"), outside = std::string(backup) + "/linked.lock";
    const std::string kept = "a backup's own bytes\n";
    ASSERT_TRUE(WriteHostFile(outside, kept.data(), kept.size()));
    // A second hard link makes the lock file's link count 2.
    ASSERT_EQ(link(outside.c_str(), lock.c_str()), 0);
    auto text = [](const std::string& path) {
        std::vector<uint8_t> bytes = ReadHostFile(path);
        return std::string(bytes.begin(), bytes.end());
    };
    int other = open(lock.c_str(), O_RDWR);
    ASSERT_TRUE(other >= 0 && LockAsAnotherProgram(other));
    EXPECT_NE(FindWindow("Linked_Class", "Linked"), nullptr) << "the run holding the linked file was not found";
    close(other);

    // With the other holder gone, this start takes the lock: FindWindow returns null and nothing
    // blocks.
    EXPECT_EQ(FindWindow("Linked_Class", "Linked"), nullptr);
    EXPECT_FALSE(InstanceLockBlocked(nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(text(outside), kept) << "the start wrote through the link";
    struct stat named{};
    ASSERT_EQ(lstat(lock.c_str(), &named), 0);
    // The file now at the name has a single link, a new file; the backup keeps its bytes.
    EXPECT_EQ(named.st_nlink, 1u);
    // First: a close of any of its files lets this process's lock go.
    int later = open(lock.c_str(), O_RDWR);
    ASSERT_GE(later, 0);
    EXPECT_FALSE(LockAsAnotherProgram(later)) << "the file at the name is not the one locked";
    close(later);
    // The run's record in its own lock file is the pid line alone.
    EXPECT_EQ(text(lock), "pid " + std::to_string(getpid()) + "\n");
    std::filesystem::remove_all(backup);
}

// What the running instance writes in its lock is outside input to a later start: only a whole
// record, as the program writes it, names a window; the launcher's time and the display are read
// as the desktop spells them.
TEST(InstanceRecord, OnlyAWholeRecordNamesAWindow)
{
    using platform_internal::InstanceRecord;
    // A record with pid, display and window survives formatting and parsing unchanged.
    InstanceRecord written;
    written.pid = 4242;
    written.place.display = ":61";
    written.place.window = 0x2200007;
    std::string text = platform_internal::FormatInstanceRecord(written);
    InstanceRecord read;
    ASSERT_TRUE(platform_internal::ParseInstanceRecord(text.data(), text.size(), &read));
    EXPECT_EQ(read.pid, 4242);
    EXPECT_EQ(read.place.display, ":61");
    EXPECT_EQ(read.place.window, 0x2200007u);
    // Every cut-short prefix of the text either fails to parse or names no window.
    for (size_t cut = 0; cut < text.size(); ++cut) {
        InstanceRecord part;
        EXPECT_FALSE(platform_internal::ParseInstanceRecord(text.data(), cut, &part) && part.place.window != 0) << cut;
    }
    // Each is refused: a zero, negative or non-numeric pid, a second pid, a window without a
    // display, a display without a window, a window of 2^32, an unknown key, a display with a
    // space, and lines in the wrong order.
    for (const char* junk : {"pid 0\n", "pid -5\n", "pid 12x\n", "pid 1\npid 2\n", "pid 1\nwindow 7\n",
                             "pid 1\ndisplay :1\n", "pid 1\ndisplay :1\nwindow 4294967296\n", "pid 1\ncolour 3\n",
                             "pid 1\ndisplay a b\nwindow 3\n", "window 3\ndisplay :1\n"})
        EXPECT_FALSE(platform_internal::ParseInstanceRecord(junk, strlen(junk), &read)) << junk;

    // The number after the last "_TIME" is read; trailing non-digits, a value of 2^32, no marker
    // or a null string all give 0.
    EXPECT_EQ(sdlbackend::LauncherTime("xfce4-launcher-1234-host-kelo-0_TIME81706"), 81706u);
    EXPECT_EQ(sdlbackend::LauncherTime("a_TIMEb_TIME12"), 12u);
    EXPECT_EQ(sdlbackend::LauncherTime("launcher_TIME12x"), 0u);
    EXPECT_EQ(sdlbackend::LauncherTime("launcher_TIME4294967296"), 0u);
    EXPECT_EQ(sdlbackend::LauncherTime("launcher"), 0u);
    EXPECT_EQ(sdlbackend::LauncherTime(nullptr), 0u);
    // The same server number is the same server whatever the screen or the "unix" prefix; another
    // number, another host, null or empty are not.
    EXPECT_TRUE(sdlbackend::SameXServer(":61", "unix:61.0"));
    EXPECT_TRUE(sdlbackend::SameXServer("host:10.1", "host:10"));
    EXPECT_FALSE(sdlbackend::SameXServer(":61", ":62"));
    EXPECT_FALSE(sdlbackend::SameXServer(":61", "host:61"));
    EXPECT_FALSE(sdlbackend::SameXServer(nullptr, ":61"));
    EXPECT_FALSE(sdlbackend::SameXServer("", ""));
}

// SDL's message box is a child the program forks; one that outlives the program must not keep the
// next start out.
TEST_F(WindowTest, AForkedChildNeverKeepsTheInstanceLock)
{
    // The forked program takes the lock (FindWindow finds nobody), forks a box that waits forever,
    // sends the box's pid through the pipe and exits; a second start must then find nobody though
    // the box lives on.
    LockFolder folder;
    int told[2];
    ASSERT_EQ(pipe(told), 0);
    pid_t program = fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        if (FindWindow("Forked_Class", "Forked"))
            _exit(2);
        pid_t box = fork();
        if (box == 0) {
            pause();
            _exit(0);
        }
        // Exit code 2 means another instance was found and 3 that the pid could not be sent; 0 is
        // the only success.
        _exit(write(told[1], &box, sizeof box) == sizeof box ? 0 : 3);
    }
    int status = -1;
    ASSERT_EQ(waitpid(program, &status, 0), program);
    ASSERT_EQ(status, 0) << "the program could not take the lock and fork";
    pid_t box = 0;
    ASSERT_EQ(read(told[0], &box, sizeof box), static_cast<ssize_t>(sizeof box));
    close(told[0]);
    close(told[1]);
    pid_t next = fork();
    ASSERT_GE(next, 0);
    if (next == 0)
        _exit(FindWindow("Forked_Class", "Forked") ? 1 : 0);
    ASSERT_EQ(waitpid(next, &status, 0), next);
    // The box is killed only after the second start has looked, since it never exits by itself.
    kill(box, SIGKILL);
    EXPECT_EQ(status, 0) << "the program's child kept the next start out";
}

namespace {

// The record of each session save: which thread began and ended it. The first save runs the test's
// step between the two writes, so the display is lost elsewhere while a save is under way.
int g_saveRecord = -1;
// Set in the forked child, so RecordedSave can tell the main thread from any other.
std::thread::id g_mainThread;
// Taken out with std::exchange on use, so only the first save runs it.
std::function<void()> g_duringSave;

// dprintf writes straight to the descriptor, with no stdio buffer that the child's _exit would
// drop, so the parent reads every line.
bool RecordedSave()
{
    const char* who = std::this_thread::get_id() == g_mainThread ? "main" : "other";
    dprintf(g_saveRecord, "%s began\n", who);
    if (auto during = std::exchange(g_duringSave, nullptr))
        during();
    dprintf(g_saveRecord, "%s ended\n", who);
    return true;
}

// Detached, so the thread calling this never waits on the one that lost the display.
void LoseTheDisplayOnAnotherThread()
{
    std::thread([] { platform_internal::EndSessionWithoutDisplay(); }).detach();
}

}  // namespace

// The display lost on a thread that woke the main one: the save runs on the main thread only, and
// whole, whether the main thread was saving (it met the loss first) or waiting on a message box.
TEST_F(WindowTest, TheDisplayLostOnAnotherThreadLeavesTheSaveToTheMainThread)
{
    for (bool boxUp : {false, true}) {
        SCOPED_TRACE(boxUp ? "a box up" : "the main thread saving");
        char path[] = "/tmp/kelo_session_save_XXXXXX";
        // The descriptor is shared with the forked child, whose writes move its shared offset; the
        // parent reads back with pread at offset 0.
        g_saveRecord = mkstemp(path);
        ASSERT_GE(g_saveRecord, 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            alarm(30);  // a program that never ends fails the test instead of holding it
            MakeWindow();
            g_mainThread = std::this_thread::get_id();
            SetSessionEndSave(RecordedSave);
            // The main thread ends the session itself; during its save another thread loses the
            // display, and the loop waits up to about 10 s until that thread waits on the save.
            if (!boxUp) {
                g_duringSave = [] {
                    LoseTheDisplayOnAnotherThread();
                    for (int i = 0; i < 10000 && platform_internal::ThreadsAwaitingTheSave() == 0; ++i)
                        usleep(1000);
                };
                platform_internal::EndSessionWithoutDisplay();
            }
            // SDL's box: a child of the program's own image, which the program waits for.
            nullbackend::WatchMessageBoxes([](const std::string&) {
                pid_t box = fork();
                if (box == 0) {
                    prctl(PR_SET_PDEATHSIG, SIGKILL);
                    pause();
                    _exit(0);
                }
                LoseTheDisplayOnAnotherThread();
                waitpid(box, nullptr, 0);
            });
            MessageBox(nullptr, "a box", nullptr, MB_OK);
            MSG msg;
            GetMessage(&msg, nullptr, 0, 0);
            // Reached only if nothing ended the process; exit code 3 differs from
            // kDisplayLostStatus and fails the check.
            _exit(3);
        }
        int status = -1;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        char saved[256] = {};
        EXPECT_GE(pread(g_saveRecord, saved, sizeof saved - 1, 0), 0);
        close(g_saveRecord);
        unlink(path);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == platform_internal::kDisplayLostStatus) << status;
        // Exactly one save, begun and ended on the main thread.
        EXPECT_STREQ(saved, "main began\nmain ended\n");
    }
}

TEST_F(WindowTest, BrowserStartsAreRecordedAndUnsafeAddressesRefused)
{
    PROCESS_INFORMATION info;
    // An iexplore.exe start with an https address is recorded as "name|arguments"; an argument
    // starting with "--", another program and a start while starts fail are refused and not
    // recorded.
    EXPECT_TRUE(CreateProcess("iexplore.exe", "https://example.org/a b", nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              nullptr, &info));
    EXPECT_FALSE(CreateProcess("iexplore.exe", "--help", nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
    EXPECT_FALSE(CreateProcess("cmd.exe", "x", nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
    nullbackend::FailProcessStarts(true);
    EXPECT_FALSE(CreateProcess("iexplore.exe", "https://x", nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
    ASSERT_EQ(nullbackend::StartedProcesses().size(), 1u);
    EXPECT_EQ(nullbackend::StartedProcesses()[0], "iexplore.exe|https://example.org/a b");
}

TEST_F(WindowTest, StringResourcesReplaceTheDefaults)
{
    char buffer[6] = "xxxxx";
    // Without a resource the call returns 0.
    EXPECT_EQ(LoadString(nullptr, 4242, buffer, sizeof buffer), 0);
    SetStringResource(4242, "Kelo window");
    // The 6-byte buffer takes five characters and the terminator, so "Kelo window" comes back as
    // "Kelo " with a length of 5.
    EXPECT_EQ(LoadString(nullptr, 4242, buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "Kelo ");
    // Removes the string, so later tests find the default again.
    SetStringResource(4242, nullptr);
}

}  // namespace
