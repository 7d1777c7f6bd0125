/*
 * Creates and drives the program's main window. A start is refused when a window of the same class
 * and title exists or when the instance lock is blocked; otherwise the class is registered with
 * WindowProc and the window is shown. A one-millisecond timer drives frames, and StartTimer and
 * StopTimer keep g_timerRunning in step so that the timer is neither set nor killed twice. The
 * full-screen helpers hide or show the shell's taskbar, input panel button and start icon, and
 * suspend or resume the display API and key capture in mirrored order.
 */
#include "engine/core/main_window.h"

#include "engine/core/application.h"
#include "engine/core/display.h"
#include "engine/core/file_failures.h"
#include "engine/core/power_watcher.h"
#include "engine/core/tell_player.h"
#include "engine/sound/sound_manager.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/display_settings.h"
#include "platform/gapi.h"
#include "platform/gdi.h"
#include "platform/keys.h"
#include "platform/module.h"
#include "platform/process.h"
#include "platform/shell.h"
#include "platform/threads.h"
#include "platform/window.h"

Application* g_application = nullptr;
HWND g_mainWindow = nullptr;
HINSTANCE g_instance = nullptr;
// True exactly while timer 1 is set on the main window.
bool g_timerRunning = false;
std::atomic<bool> g_suspended{false};
std::atomic<bool> g_paintThrough{false};
std::atomic<int> g_resumeCountdown{0};
int g_displayRecheckCountdown = -1;
int g_delayedSuspendCountdown = -1;
uint32_t g_lastFrameTick = 0;
bool g_quitPosted = false;

namespace {
// Set by CreateMainWindow when it finds another window, and read through IsSecondInstance.
bool g_secondInstance = false;

constexpr DWORD kHideAll = SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON | SHFS_HIDESTARTICON;
constexpr DWORD kShowAll = SHFS_SHOWTASKBAR | SHFS_SHOWSIPBUTTON | SHFS_SHOWSTARTICON;
}  // namespace

void StartTimer()
{
    if (g_mainWindow && !g_timerRunning) {
        SetTimer(g_mainWindow, 1, 1, nullptr);
        g_timerRunning = true;
    }
}

void StopTimer()
{
    if (g_timerRunning) {
        KillTimer(g_mainWindow, 1);
        g_timerRunning = false;
    }
}

// g_quitPosted records that the quit message has been posted.
void StopTimerAndQuit()
{
    StopTimer();
    PostQuitMessage(0);
    g_quitPosted = true;
}

bool IsSecondInstance()
{
    return g_secondInstance;
}

bool CreateMainWindow(HINSTANCE instance, int show)
{
    char className[100] = "Tarvane_Engine_Window";
    char title[100] = "Tarvane Engine 2.5";
    // Where the module has these string resources, they replace the literal names.
    LoadString(instance, 102, className, sizeof className);
    LoadString(instance, 103, title, sizeof title);

    // Reset first so that a repeated call reports only its own finding.
    g_secondInstance = false;
    if (HWND found = FindWindow(className, title)) {
        // A start from a launcher that brings nothing forward must not pass in silence.
        if (!SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(found) | 1)))
            TellPlayer("Kelo is already running on the same saves, and its window cannot be brought forward from "
                       "here: it may run without one, not have one yet, or show on another display. Only one Kelo "
                       "runs on a save folder at a time; switch to that one.");
        g_secondInstance = true;
        return false;
    }
    char lock[2 * MAX_PATH];
    const char* standing = nullptr;
    const char* reason = nullptr;
    // Fills lock with the path. A set reason means the lock file could not be opened; otherwise
    // standing names the kind of thing occupying that path.
    if (InstanceLockBlocked(lock, sizeof lock, &standing, &reason)) {
        if (reason) {
            TellPlayerHow(Telling::kOnce, reason,
                          "Kelo cannot start: it cannot open %s, where it marks that it is running, so it cannot "
                          "tell whether Kelo already runs on the same saves (a run as another user may have left "
                          "that file, or it was made read-only). Where no Kelo runs on these saves, remove that file "
                          "and start Kelo again; the saves are kept.",
                          ShownName(lock).CStr());
        } else {
            TellPlayer("Kelo cannot start: a %s stands at %s, where Kelo marks that it is running, so it cannot "
                       "tell whether Kelo already runs on the same saves. Remove that %s and start Kelo again; the "
                       "saves are kept.",
                       standing, ShownName(lock).CStr(), standing);
        }
        return false;
    }

    WNDCLASS windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIcon(instance, 101);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = className;
    RegisterClass(&windowClass);

    g_mainWindow = CreateWindowEx(0, className, title, WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (!g_mainWindow)
        return false;
    ShowWindow(g_mainWindow, show);
    UpdateWindow(g_mainWindow);
    return true;
}

void EnterFullScreen(HWND window)
{
    SIPINFO sip;
    sip.cbSize = sizeof sip;
    // The input panel is lowered only when its state could be read, and its other flags are kept.
    if (SipGetInfo(&sip)) {
        sip.fdwFlags &= ~SIPF_ON;
        SipSetInfo(&sip);
    }
    SHFullScreen(window, kHideAll);
    // FALSE means no repaint here; the move to cover the screen comes after the shell parts are
    // hidden.
    MoveWindow(window, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), FALSE);
}

void LeaveFullScreen()
{
    // The display API is suspended only when it is open and not drawing to the raw frame buffer.
    // ResumeFullScreen resumes it under the same test, so the two calls stay paired.
    if (g_gapiOpen && !g_rawFrameBuffer)
        GXSuspend();
    AllKeys(FALSE);
    SHFullScreen(g_mainWindow, kShowAll);
    RECT work;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    // Back to the work area and repainted, so the window sits between the shell's bars.
    MoveWindow(g_mainWindow, work.left, work.top, work.right - work.left, work.bottom - work.top, TRUE);
}

void ResumeFullScreen()
{
    // Mirrors LeaveFullScreen in reverse order: the screen first, then the display API, then the
    // keys.
    EnterFullScreen(g_mainWindow);
    if (g_gapiOpen && !g_rawFrameBuffer)
        GXResume();
    AllKeys(TRUE);
}

void PassTalkKeyToSystem()
{
    // The desktop is brought forward first so that the synthesized F3 press and release reach the
    // system rather than this window.
    if (HWND desktop = GetDesktopWindow())
        SetForegroundWindow(desktop);
    keybd_event(static_cast<BYTE>(VK_F3), 0, 0, 0);
    keybd_event(static_cast<BYTE>(VK_F3), 0, KEYEVENTF_KEYUP, 0);
}

void OpenUrl(const char* url)
{
    if (!url)
        return;
    PROCESS_INFORMATION info;
    // The URL becomes the new process's command line; if the process fails to start, the program
    // keeps running.
    if (!CreateProcess("iexplore.exe", url, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info))
        return;
    if (info.hProcess)
        CloseHandle(info.hProcess);
    if (info.hThread)
        CloseHandle(info.hThread);
    // Both handles are closed at once because the process is not waited on; the program then asks
    // to quit.
    if (g_application)
        g_application->RequestQuit(0);
}
