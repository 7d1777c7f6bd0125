// The program's save for a session that ends where no close can run.
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/handheld_internal.h"
#include "platform/internal.h"
#include "platform/window.h"

namespace {

// How long a thread that met the lost display leaves the main thread to take up the save, and then
// to finish it, before it ends the process itself: the main thread comes back to its messages
// within a frame or a level's loading, and a save takes some milliseconds.
constexpr auto kSaveStartWait = std::chrono::seconds(3);
constexpr auto kSaveWait = std::chrono::seconds(3);
constexpr auto kWaitStep = std::chrono::milliseconds(5);

bool (*g_save)() = nullptr;
// The display is gone: no box is shown and nothing is pushed to the desktop's events.
std::atomic<bool> g_lost{false};
// A signal asked for the close: boxes go to stderr only.
std::atomic<bool> g_closing{false};
// The main thread has taken up the session's save.
std::atomic<bool> g_saving{false};
std::atomic<int> g_awaiting{0};

// The main thread's end of the session: the save, once, then the process ends at once.
[[noreturn]] void SaveAndEnd()
{
    g_lost = true;
    // Once only: a save that met the loss again ends here without saving twice.
    const char* outcome = "";
    if (!g_saving.exchange(true) && g_save)
        outcome = g_save() ? "; the game is saved as a close saves it" : "; the game could not be saved";
    platform_internal::Warn("the display was lost%s", outcome);
    _exit(platform_internal::kDisplayLostStatus);
}

// Waits up to `time` for the flag, true when it came.
bool WaitFor(const std::atomic<bool>& flag, std::chrono::steady_clock::duration time)
{
    auto end = std::chrono::steady_clock::now() + time;
    while (!flag) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(kWaitStep);
    }
    return true;
}

}  // namespace

void SetSessionEndSave(bool (*save)())
{
    g_save = save;
}

namespace platform_internal {

bool SessionEnded()
{
    return g_lost;
}

void NoteSessionClosing()
{
    g_closing = true;
}

bool SessionClosing()
{
    return g_closing;
}

// SDL shows a box in a child forked from the program, which waits for it. Only a child running the
// program's own image is such a box; a page opened through xdg-open, whatever it became, is the
// desktop's and is left alone.
bool IsBoxOf(long child, long program)
{
    char path[64], stat[512];
    snprintf(path, sizeof path, "/proc/%ld/stat", child);
    FILE* file = fopen(path, "re");
    if (!file)
        return false;
    size_t got = fread(stat, 1, sizeof stat - 1, file);
    fclose(file);
    stat[got] = 0;
    // The name in parentheses may hold anything; the parent follows the last ')' and the state.
    const char* named = strrchr(stat, ')');
    char state = 0;
    long parent = 0;
    if (!named || sscanf(named + 1, " %c %ld", &state, &parent) != 2 || parent != program)
        return false;
    char image[PATH_MAX], own[PATH_MAX];
    snprintf(path, sizeof path, "/proc/%ld/exe", program);
    ssize_t length = readlink(path, own, sizeof own);
    snprintf(path, sizeof path, "/proc/%ld/exe", child);
    return length > 0 && length < static_cast<ssize_t>(sizeof own) && readlink(path, image, sizeof image) == length &&
           memcmp(image, own, static_cast<size_t>(length)) == 0;
}

void EndBoxes()
{
    DIR* processes = opendir("/proc");
    if (!processes)
        return;
    pid_t program = getpid();
    while (dirent* entry = readdir(processes)) {
        pid_t pid = static_cast<pid_t>(atoi(entry->d_name));
        if (pid > 0 && pid != program && IsBoxOf(pid, program))
            kill(pid, SIGTERM);
    }
    closedir(processes);
}

void EndSessionWithoutDisplay()
{
    if (OnMainThread())
        SaveAndEnd();
    // Another thread (one that woke the main thread's wait) must not save beside the main thread,
    // nor end the process under its save. A box ends, so a main thread waiting on it comes back to
    // its messages, where it saves; a main thread that meets the loss itself saves there.
    g_lost = true;
    ++g_awaiting;
    EndBoxes();
    bool taken = WaitFor(g_saving, kSaveStartWait);
    if (taken)
        std::this_thread::sleep_for(kSaveWait);
    Warn("the display was lost; the game %s", taken ? "was still being saved" : "could not be saved in time");
    _exit(kDisplayLostStatus);
}

void EndSessionIfDisplayLost()
{
    if (g_lost && OnMainThread())
        SaveAndEnd();
}

int ThreadsAwaitingTheSave()
{
    return g_awaiting;
}

}  // namespace platform_internal
