/*
 * Drives the handheld window procedure and WinMain through the null backend. Each test starts a
 * device profile with Start or Fresh, sends window messages with Send and advances frames with
 * Ticks. It then reads back what the backend recorded, such as posted quits, keys handed to the
 * system, full-screen state, message boxes and loaded modules. CreateApplication returns a
 * WinMainApp, which records itself in g_made, paints a colour taken from its frame count, and can
 * quit after a chosen frame or fail its language load. Globals such as g_suspended, g_timerRunning
 * and the countdowns are read and written directly, so their values carry from one step of a test
 * to the next.
 */
#include <fcntl.h>

#include <thread>

#include "engine/core/frame_shot.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/shell.h"
#include "tests/support/handheld_fixture.h"
#include "tests/support/instance_lock.h"

namespace {

// The one application WinMain makes in these tests.
HandheldApp* g_made = nullptr;
// When set, LoadLanguage reports a failure for "texts" with the reason "refused". It outlives any
// one test, so whoever sets it must clear it again, as the WinMain test does right after its
// check.
bool g_failLanguage = false;

// The application WinMain builds through CreateApplication. It paints every frame with a colour
// set by the frame count, so the last frame presented can be identified by its pixels.
class WinMainApp : public HandheldApp {
public:
    WinMainApp()
    {
        g_made = this;
        // Registers three supported sizes, including 800x480, the size the WinMain run below
        // presents at.
        static const int sizes[3][2] = {{640, 480}, {800, 480}, {320, 240}};
        for (const auto& size : sizes)
            AddSupportedResolution(size[0], size[1]);
        // Makes each frame a clear to paintColour, which is what the WinMain test reads back from
        // the last presented frame.
        paint = true;
    }
    // Clears g_made so QuitSoon::Arm, which runs from the present hook, never reaches an
    // application that has been destroyed.
    ~WinMainApp() override { g_made = nullptr; }
    LoadResult LoadLanguage() override
    {
        return g_failLanguage ? LoadResult::Failed("texts", "refused") : LoadResult();
    }
    // The colour is set before HandheldApp::Draw so the frame drawn carries this frame's count.
    // For example, frame 1 clears to (37, 11, 250).
    void Draw() override
    {
        // A picture that changes with every frame, so the last one is known by its hash.
        ++frames;
        paintColour[0] = (frames * 37) & 255;
        paintColour[1] = (frames * 11) & 255;
        paintColour[2] = 255 - ((frames * 5) & 255);
        HandheldApp::Draw();
        // frames is raised before this check and starts at 0, so the first frame is 1 and the
        // default quitAfter of -1 never matches. The exit code is 3.
        if (frames == quitAfter)
            RequestQuit(3);
    }
    int frames = 0;
    int quitAfter = -1;
};

// A probe over a 4000x4000 rectangle, so any point on the screen lands on it. Its destructor
// removes it from the app's children before the probe leaves scope.
struct Recorder : Probe {
    explicit Recorder(TestApp& app) : Probe(&app), app(app) { SetRect(0, 0, 4000, 4000); }
    ~Recorder() { app.RemoveChild(this); }
    TestApp& app;
};

}  // namespace

// WinMain calls this to make its application, and every call makes a new WinMainApp.
Application* CreateApplication()
{
    return new WinMainApp;
}

// F4's press alone neither quits nor stops the frame timer. Its release posts the quit, stops the
// timer and gives up the key grab, and it sends no key to the system. F3 quits the same way, but
// its press and release are also handed on to the system.
TEST_F(Handheld, F3AndF4QuitOnTheirRelease)
{
    Start(Screen(240, 320, true));
    EXPECT_EQ(Send(WM_KEYDOWN, VK_F4), 1);
    EXPECT_FALSE(nullbackend::IsQuitPosted());
    EXPECT_TRUE(g_timerRunning);
    EXPECT_EQ(Send(WM_KEYUP, VK_F4), 1);
    EXPECT_TRUE(nullbackend::IsQuitPosted());
    EXPECT_FALSE(g_timerRunning);
    EXPECT_FALSE(nullbackend::AreKeysGrabbed());
    EXPECT_TRUE(nullbackend::SentKeys().empty());

    // A fresh start, so the F3 half begins with no quit already posted and no keys already sent.
    Start(Screen(240, 320, true));
    Send(WM_KEYDOWN, VK_F3);
    EXPECT_FALSE(nullbackend::IsQuitPosted());
    Send(WM_KEYUP, VK_F3);
    EXPECT_TRUE(nullbackend::IsQuitPosted());
    auto sent = nullbackend::SentKeys();
    ASSERT_EQ(sent.size(), 2u) << "the talk key is handed to the system, down and up";
    EXPECT_EQ(sent[0], (std::pair<BYTE, bool>{static_cast<BYTE>(VK_F3), true}));
    EXPECT_EQ(sent[1], (std::pair<BYTE, bool>{static_cast<BYTE>(VK_F3), false}));
}

TEST_F(Handheld, KeysAndCharactersAreFilteredBeforeTheApplication)
{
    HandheldApp& app = Start(Screen(240, 320, true));
    // Letters, space, apostrophe, 8 and 13 reach the application in the order sent. The digit, the
    // full stop and 233 are dropped.
    for (WPARAM c : {WPARAM('a'), WPARAM('Z'), WPARAM(' '), WPARAM('\''), WPARAM(8), WPARAM('1'), WPARAM('.'),
                     WPARAM(233), WPARAM(13)})
        Send(WM_CHAR, c);
    EXPECT_EQ(app.chars, (std::vector<int>{'a', 'Z', ' ', '\'', 8, 13}));

    // Escape, the modifier keys, the Windows key and the page keys are all consumed before the
    // application maps keys.
    for (UINT vk : {VK_ESCAPE, VK_SHIFT, VK_MENU, VK_LWIN, VK_PRIOR, VK_NEXT})
        Send(WM_KEYDOWN, vk);
    EXPECT_TRUE(app.mapped.empty()) << "these keys never reach the application";

    // The input method's key replaces VK_PROCESSKEY before anything else.
    nullbackend::SetImeKey(VK_LEFT);
    Send(WM_KEYDOWN, VK_PROCESSKEY);
    nullbackend::SetImeKey(0);
    EXPECT_EQ(app.mapped, (std::vector<int>{static_cast<int>(VK_LEFT)}));

    // Each F6 raises both volumes by 5 and each F7 lowers them by 5, kept within 0 to 100. Sound
    // goes 98 to 100, then 95, then 90. Music goes 3 to 8, then 3, then 0.
    app.SetSoundVolume(98);
    app.SetMusicVolume(3);
    Send(WM_KEYDOWN, VK_F6);
    EXPECT_EQ(app.GetSoundVolume(), 100);
    EXPECT_EQ(app.GetMusicVolume(), 8);
    Send(WM_KEYDOWN, VK_F7);
    Send(WM_KEYDOWN, VK_F7);
    EXPECT_EQ(app.GetSoundVolume(), 90);
    EXPECT_EQ(app.GetMusicVolume(), 0);
}

TEST_F(Handheld, FirstActionPressAfterActivationIsSwallowed)
{
    HandheldApp& app = Start(Screen(240, 320, true));
    Recorder screen(app);
    app.SetFocusChild(&screen);
    // Losing activation shows the taskbar, input panel button and start icon again, and regaining
    // it hides all three.
    Send(WM_ACTIVATE, WA_INACTIVE);
    EXPECT_EQ(nullbackend::LastFullScreenState(), SHFS_SHOWTASKBAR | SHFS_SHOWSIPBUTTON | SHFS_SHOWSTARTICON);
    Send(WM_ACTIVATE, WA_ACTIVE);
    EXPECT_EQ(nullbackend::LastFullScreenState(), SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON | SHFS_HIDESTARTICON);
    EXPECT_FALSE(nullbackend::IsInputPanelShown());
    // The first space after activation is eaten, both its press and its release. Only the second
    // press reaches the focused child.
    Send(WM_KEYDOWN, VK_SPACE);
    Send(WM_KEYUP, VK_SPACE);
    EXPECT_TRUE(screen.keys.empty());
    Send(WM_KEYDOWN, VK_SPACE);
    EXPECT_EQ(screen.keys, (std::vector<KeyEvent>{{5, true}}));
}

TEST_F(Handheld, FocusStopsAndRestartsTheFrame)
{
    HandheldApp& app = Start(Screen(480, 640, false));
    Send(WM_KILLFOCUS);
    EXPECT_FALSE(g_timerRunning);
    EXPECT_TRUE(nullbackend::IsGapiSuspended());
    EXPECT_EQ(app.suspends, 1);
    // Cleared first, so the redraw request seen afterwards can only come from WM_SETFOCUS.
    app.ClearFullRedraw();
    Send(WM_SETFOCUS);
    EXPECT_TRUE(g_timerRunning);
    EXPECT_FALSE(nullbackend::IsGapiSuspended());
    EXPECT_TRUE(app.IsFullRedrawRequested());
}

TEST_F(Handheld, NothingRunsWhileSuspendedButTheWindowStillCloses)
{
    HandheldApp& app = Start(Screen(240, 320, true));
    // While suspended, Ticks runs no frame, and Send returns 0 for every message. That is the
    // default handler's answer, so even F4's release posts no quit. WM_DESTROY still posts one.
    g_suspended = true;
    Ticks(100, 30);
    EXPECT_EQ(app.ticks, 0);
    EXPECT_EQ(Send(WM_KEYUP, VK_F4), 0) << "every message goes to the default handler";
    EXPECT_FALSE(nullbackend::IsQuitPosted());
    Send(WM_DESTROY);
    EXPECT_TRUE(nullbackend::IsQuitPosted());
}

TEST_F(Handheld, PowerNotificationsSuspendAndResumeThroughThePauseDialog)
{
    DeviceProfile profile = Screen(240, 320, true);
    profile.minorVersion = 20;
    HandheldApp& app = Start(profile);
    // The watcher raises its thread priority once. The loops here poll every 2 ms, up to about a
    // second, because the watcher's thread works apart from this one.
    StartPowerWatcher();
    EXPECT_EQ(nullbackend::CallCount("SetThreadPriority"), 1);
    // The watcher asks for notifications on its own thread; a transition before that is not its.
    for (int i = 0; i < 500 && nullbackend::CallCount("RequestPowerNotifications") == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    nullbackend::SimulatePowerSuspend();
    for (int i = 0; i < 500 && !g_suspended; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(g_suspended);
    EXPECT_TRUE(g_paintThrough);
    // A power suspend sets g_paintThrough and arms a 500-tick resume countdown. The power coming
    // on clears g_suspended, but frames stay held until that countdown runs out.
    EXPECT_EQ(g_resumeCountdown, 500);
    nullbackend::SimulatePowerOn();
    for (int i = 0; i < 500 && g_suspended; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_FALSE(g_suspended);

    app.ClearFullRedraw();
    Ticks(499, 30);
    EXPECT_EQ(app.ticks, 0) << "no frame until the countdown ends";
    EXPECT_EQ(app.suspends, 0);
    // The tick that ends the countdown calls the application's suspend handling once, asks for a
    // full redraw and arms a 30-tick display recheck. Only the next tick runs a frame.
    Ticks(1, 30);
    EXPECT_EQ(app.suspends, 1);
    EXPECT_TRUE(app.IsFullRedrawRequested());
    EXPECT_EQ(g_displayRecheckCountdown, 30);
    Ticks(1, 30);
    EXPECT_EQ(app.ticks, 1);
    StopPowerWatcher();
    // Stopping the watcher frees every module it loaded.
    EXPECT_EQ(nullbackend::LoadedModuleCount(), 0);
}

TEST_F(Handheld, SleepSeenByThePollingThreadSuspendsAtTheNextFrame)
{
    HandheldApp& app = Start(Screen(240, 320, true));
    int threads = nullbackend::LiveThreadCount();
    StartPowerWatcher();
    // The watcher adds exactly one live thread, and stopping it must bring the count back.
    EXPECT_EQ(nullbackend::LiveThreadCount(), threads + 1);
    ASSERT_TRUE(nullbackend::SimulateSleepGap(2000));
    ASSERT_TRUE(nullbackend::WaitForQueuedMessage(kSleepNoticeMessage, 5000));
    // Handling the sleep notice arms a one-tick delayed suspend and the display recheck, so the
    // suspend runs on the next frame rather than inside the message.
    EXPECT_EQ(Send(kSleepNoticeMessage), 1);
    EXPECT_EQ(g_delayedSuspendCountdown, 1);
    EXPECT_EQ(g_displayRecheckCountdown, 30);
    Ticks(1, 30);
    EXPECT_EQ(app.suspends, 1);

    // Set to -1 so that an unchanged value shows the second notice was ignored.
    g_delayedSuspendCountdown = -1;
    g_displayRecheckCountdown = -1;
    app.RequestQuit(0);
    Send(kSleepNoticeMessage);
    EXPECT_EQ(g_delayedSuspendCountdown, -1) << "a pending quit leaves the notice unanswered";
    EXPECT_EQ(g_displayRecheckCountdown, -1);
    StopPowerWatcher();
    EXPECT_EQ(nullbackend::LiveThreadCount(), threads);
}

TEST_F(Handheld, OpenUrlQuitsOnlyWhenTheBrowserStarted)
{
    HandheldApp& app = Start(Screen(240, 320, true));
    // With process starts failing, OpenUrl leaves the application running. Only a successful
    // browser start asks it to quit, and exactly one process is recorded.
    nullbackend::FailProcessStarts(true);
    OpenUrl("https://example.org/");
    EXPECT_FALSE(app.IsQuitRequested());
    nullbackend::FailProcessStarts(false);
    OpenUrl("https://example.org/");
    EXPECT_TRUE(app.IsQuitRequested());
    EXPECT_EQ(nullbackend::StartedProcesses().size(), 1u);
}

TEST_F(Handheld, WinMainRunsTheFrameAndEndsWithTheRightCode)
{
    RunOptions run;
    run.frameLimit = 20;
    SetRunOptions(run);
    nullbackend::SetClock(5000);
    // A clean run of 20 frames returns 0, clears g_application and leaves the process exit status
    // at 0.
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, SW_SHOW), 0);
    EXPECT_EQ(g_application, nullptr);
    EXPECT_EQ(GetPresentedFrameCount(), 20);
    EXPECT_EQ(ProcessExitStatus(), 0);
    // 800x480 takes the raw frame buffer, whose refreshes by the display count for nothing: the run
    // stops on the program's 20th frame, cleared to (20 x 37, 20 x 11, 255 - 20 x 5) & 255 =
    // (228, 220, 155), in 5:6:5 28 << 11 | 55 << 5 | 19.
    PresentedFrame last;
    ASSERT_TRUE(GetPresentedFrame(&last));
    // 28 << 11 is 0xE000, 55 << 5 is 0x6E0, and adding 19 gives 0xE6F3. The first and last pixel
    // both carry it, which fits a full-screen clear.
    EXPECT_EQ(last.pixels[0], 0xE6F3);
    EXPECT_EQ(last.pixels.back(), 0xE6F3);
    EXPECT_EQ(nullbackend::LoadedModuleCount(), 0);

    // Fresh resets the device and the run options, so this start uses the defaults and not the
    // 20-frame limit.
    Fresh(DeviceProfile());
    SetRunOptions(RunOptions());
    g_failLanguage = true;
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, SW_SHOW), 1) << "a failed start-up shows in the code";
    EXPECT_EQ(ProcessExitStatus(), 1) << "and ends the process as a failure";
    g_failLanguage = false;

    // A quit the application asks for ends the run with its code.
    Fresh(DeviceProfile());
    // String resource 102 is set here and cleared again at the end, so later tests do not inherit
    // it.
    SetStringResource(102, "Quitting_Window");
    // The present hook can run before CreateApplication has made the application, hence the g_made
    // check. Once armed, the application quits with code 3 on its fifth frame.
    struct QuitSoon {
        static void Arm()
        {
            if (g_made)
                static_cast<WinMainApp*>(g_made)->quitAfter = 5;
        }
    };
    SetPresentHook(QuitSoon::Arm);
    // WinMain returns the application's quit code of 3, while the process exit status stays 0.
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, SW_SHOW), 3);
    EXPECT_EQ(ProcessExitStatus(), 0) << "a quit the player asked for is a success to the shell";
    SetPresentHook(nullptr);
    SetStringResource(102, nullptr);
}

TEST_F(Handheld, SecondInstanceEndsWithZero)
{
    // The lock file carries the same name that resource 102 is set to below. Locking it as another
    // program makes this start the second instance.
    std::string lock = std::string(getenv("KELO_SAVE_DIR")) + "/Held_Window.lock";
    int other = open(lock.c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(other, 0);
    ASSERT_TRUE(LockAsAnotherProgram(other));
    SetStringResource(102, "Held_Window");
    nullbackend::ClearMessageBoxes();
    // A second instance ends with 0 before any window is created, and it shows exactly one message
    // box.
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, SW_SHOW), 0);
    EXPECT_TRUE(IsSecondInstance());
    EXPECT_EQ(nullbackend::CallCount("CreateWindowEx"), 0);
    // The holder named no window to bring forward: the start says it ran into the running one.
    ASSERT_EQ(nullbackend::MessageBoxes().size(), 1u);
    EXPECT_NE(nullbackend::MessageBoxes()[0].find("Kelo is already running"), std::string::npos);
    SetStringResource(102, nullptr);
    close(other);
}

// Width and height are read from the PNG header as big-endian words at bytes 16 and 20, after the
// 8-byte signature and the IHDR length and type. They must be the logical 240x320.
TEST_F(Handheld, LastFrameIsWrittenAsPng)
{
    HandheldApp& app = Start(Screen(240, 320, false));
    app.GetScreenSurface()->Clear(255, 0, 0);
    Present();
    std::string path = std::string(getenv("KELO_SAVE_DIR")) + "/shot.png";
    ASSERT_TRUE(WritePresentedFramePng(path.c_str()).ok());
    FILE* file = fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    unsigned char head[24] = {};
    EXPECT_EQ(fread(head, 1, sizeof head, file), sizeof head);
    fclose(file);
    EXPECT_EQ(memcmp(head + 1, "PNG", 3), 0);
    EXPECT_EQ((head[16] << 24) | (head[17] << 16) | (head[18] << 8) | head[19], 240);
    EXPECT_EQ((head[20] << 24) | (head[21] << 16) | (head[22] << 8) | head[23], 320);
    // A folder that does not exist makes the write report a failure and not success.
    EXPECT_TRUE(WritePresentedFramePng("/nonexistent-folder/x.png").failed());
}
