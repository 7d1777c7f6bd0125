/*
 * Runs the shipped program in-process on the null back end and plays it like a player, only
 * through injected input and the test clock. Start resets the handheld, points the program at its
 * save folder and starts it with BeginRun; Step and RunFor then advance the clock, dispatch the
 * queued messages, pump the sound device and check the board, and every input helper injects one
 * event and runs a frame after it. The readers find the application through g_application, so they
 * give null whenever running_ is false. Message boxes are checked as they appear through a watcher
 * set in Start. The destructor ends the program, reports what went wrong, keeps seeds and figures,
 * and puts every global back for the next game.
 */
#include "scripted_game.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <regex>
#include <sstream>
#include <thread>

#include "contact_sheet.h"
#include "looked_up.h"
#include "engine/core/box_text.h"
#include "engine/core/display.h"
#include "engine/core/frame_shot.h"
#include "engine/core/main_window.h"
#include "engine/ui/button_widget.h"
#include "engine/ui/script_widget.h"
#include "engine/ui/text_widgets.h"
#include "game/app/game_screen.h"
#include "game/app/profile_store.h"
#include "game/play/gameplay_screen.h"
#include "platform/capture.h"
#include "platform/clock.h"
#include "platform/crt.h"
#include "platform/device.h"
#include "platform/null/sound_hooks.h"
#include "platform/null/test_hooks.h"
#include "platform/null/window_hooks.h"
#include "platform/window.h"
#include "tests/game/play/board_valid.h"
#include "tests/support/handheld_fixture.h"
#include "tests/support/pixel_hash.h"

// The program under test is the shipped one: its factory makes the real application.
Application* CreateApplication()
{
    // The std::nothrow form gives null instead of throwing when the allocation fails.
    return new (std::nothrow) GameApp();
}

// The flow tests are instanced over these sizes; FlowSizeName turns {800, 480} into "800x480".
const std::vector<FlowSize> kFlowSizes = {{800, 480}, {640, 480}, {320, 320}, {400, 240}, {320, 240}, {240, 240}};

std::string FlowSizeName(const FlowSize& size)
{
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

namespace {

// Only its address is used: Start hands it to BeginRun as the instance handle.
int g_module;  // the program's instance handle points here

// 22050 Hz, 16-bit, mono: what the game's sound service opens the device with.
constexpr uint32_t kSoundBytesPerSecond = 22050 * 2;
// The upper bound for SetCatchUp, matching the engine's six updates per draw.
constexpr int kMostCatchUp = 6;

// mkdtemp rewrites its pattern in place, so each pattern keeps its own array. The memory pattern
// is tried only when asked for, and /tmp is used when it fails. When both fail the result is
// empty, which the constructors and Start treat as having no folder.
std::string MakeTempFolder(bool inMemory = false)
{
    char pattern[] = "/tmp/kelo_flow_XXXXXX";
    char memoryPattern[] = "/dev/shm/kelo_flow_XXXXXX";
    const char* made = inMemory ? mkdtemp(memoryPattern) : nullptr;
    if (!made)
        made = mkdtemp(pattern);
    return made ? made : "";
}

// "Sizes/FirstStart" -> "first_start".
std::string RunningSuiteName()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // With no test running, the name is "flow".
    std::string suite = info ? info->test_suite_name() : "flow";
    // Parameterised suites are named "Prefix/Suite", and only the part after the last slash is
    // kept.
    size_t slash = suite.rfind('/');
    if (slash != std::string::npos)
        suite = suite.substr(slash + 1);
    std::string out;
    for (char c : suite) {
        if (std::isupper(static_cast<unsigned char>(c))) {
            if (!out.empty())
                out += '_';
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else {
            out += c;
        }
    }
    return out;
}

// Only differences of this value are used, so the steady clock's arbitrary epoch does not matter.
double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The status line reads like "VmHWM:   51234 kB"; strtol skips the spaces and stops at " kB". The
// result is 0 when the file or the line is missing.
long PeakResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

// Appends one line in a single write, so that flows running side by side do not mix their lines.
void AppendLine(const std::string& path, const std::string& line)
{
    // O_APPEND puts each write at the current end of the file, even while other processes append
    // to it.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0)
        return;
    std::string text = line + "\n";
    ssize_t written = write(fd, text.data(), text.size());
    (void)written;
    close(fd);
}

// A String with no characters gives an empty std::string instead of a null pointer.
std::string Text(const String& text)
{
    return text.CStr() ? text.CStr() : "";
}

// A widget counts as visible only when it and every ancestor are visible. For null the loop does
// not run and the answer is false.
bool Visible(Widget* widget)
{
    for (Widget* w = widget; w; w = w->GetParent()) {
        if (!w->IsVisible())
            return false;
    }
    return widget != nullptr;
}

// The lead byte gives the number of continuation bytes. Stray continuation bytes and sequences cut
// short by the end of the text are skipped one byte at a time. For "é" (C3 A9): extra is 1, the
// lead keeps 0xC3 & 0x1F = 3, and 3 << 6 | 0x29 gives 0xE9.
std::vector<uint32_t> DecodeUtf8(const std::string& text)
{
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        int extra = byte < 0x80 ? 0 : byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : -1;
        // For example, a two-byte lead as the last byte gives i + 1 == size, so it is dropped.
        if (extra < 0 || (extra > 0 && i + static_cast<size_t>(extra) >= text.size())) {
            ++i;
            continue;
        }
        uint32_t cp = extra == 0 ? byte : byte & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k)
            cp = cp << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// Polls real time, not the test clock, for state another thread sets: at most 2500 sleeps of 2 ms,
// about five seconds. The answer is done() as it stands after the last poll.
template <class Done>
bool WaitReal(Done done)
{
    for (int i = 0; i < 2500 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return done();
}

}  // namespace

// When the folder cannot be made, the path stays empty and the destructor removes nothing.
FlowFolder::FlowFolder(bool inMemory) : path_(MakeTempFolder(inMemory)) {}

FlowFolder::~FlowFolder()
{
    std::error_code ignored;
    if (!path_.empty())
        std::filesystem::remove_all(path_, ignored);
}

std::string FlowFolder::Read(const std::string& name) const
{
    std::ifstream in(path_ + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The file is replaced whole. The result is the stream's state right after the write.
bool FlowFolder::Write(const std::string& name, const std::string& bytes) const
{
    std::ofstream out(path_ + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// The flow name comes from the test running at construction. ownsFolder_ is set only for a folder
// made here, so a folder that was passed in is never removed.
ScriptedGame::ScriptedGame(int width, int height, std::string saveFolder)
    : flow_(RunningSuiteName()), width_(width), height_(height), saveFolder_(std::move(saveFolder))
{
    if (saveFolder_.empty()) {
        saveFolder_ = MakeTempFolder();
        ownsFolder_ = !saveFolder_.empty();
    }
}

ScriptedGame::~ScriptedGame()
{
    // The program is ended first, so boxes shown while it ends are still checked.
    if (running_)
        EndProgram(MSG());
    // The watcher captures this, so it is removed before the object goes away.
    nullbackend::WatchMessageBoxes(nullptr);
    for (const std::string& fault : boxFaults_)
        ADD_FAILURE() << fault;
    if (started_) {
        std::vector<std::string> boxes = MessageBoxes();
        // gtest builds this message only on failure, so front() is read only when the list is not
        // empty.
        EXPECT_TRUE(boxes.empty()) << "the program showed a message box no step answered: " << boxes.front();
        // Seeds are copied before the folder is removed at the end of the destructor.
        if (keepRecords_) {
            KeepSavedFiles();
            WriteFigures();
        }
    }
    // Every global the run touched is set back, so the next ScriptedGame in the process starts as
    // a fresh process would.
    SetRunOptions(RunOptions());
    SetDeviceProfile(DeviceProfile());
    nullbackend::ResetHandheld();
    nullbackend::SetSoundDeviceCount(1);
    nullbackend::ClearMessageBoxes();
    nullbackend::ClearCapturedSound();
    ResetHandheldGlobals();
    std::error_code ignored;
    if (ownsFolder_)
        std::filesystem::remove_all(saveFolder_, ignored);
}

std::string ScriptedGame::SizeName() const
{
    return FlowSizeName(FlowSize{width_, height_});
}

bool ScriptedGame::Start()
{
    // A second call, or a game whose folder could not be made, does not start.
    if (started_ || saveFolder_.empty())
        return false;
    setenv("KELO_SAVE_DIR", saveFolder_.c_str(), 1);
    // A fresh handheld, as a new process finds it.
    DeviceProfile profile;
    profile.screenWidth = width_;
    profile.screenHeight = height_;
    profile.rawFrameBuffer = true;
    profile.minorVersion = 20;  // the system sends power notices
    SetRunOptions(RunOptions());
    SetDeviceProfile(profile);
    nullbackend::ResetHandheld();
    nullbackend::SetSoundDeviceCount(soundDevice_ ? 1 : 0);
    nullbackend::ClearMessageBoxes();
    nullbackend::ClearCapturedSound();
    ResetHandheldGlobals();
    // The clock starts at zero and the C runtime's generator is seeded with 1, so the same script
    // meets the same times and the same random draws.
    nullbackend::SetClock(0);
    crt::srand(1);
    SetStringResource(102, "Kelo_Window");
    SetStringResource(103, "Kelo");
    startSeconds_ = WallSeconds();
    started_ = true;
    // The watcher is set before BeginRun, so boxes shown during the start are held to the rules
    // too.
    nullbackend::WatchMessageBoxes([this](const std::string& text) { CheckBox(text); });
    running_ = BeginRun(&g_module, SW_SHOW);
    ended_ = !running_;
    // A failed start still records the exit status the process would have.
    if (!running_)
        quitCode_ = ProcessExitStatus();
    return running_;
}

bool ScriptedGame::MenuAtRest() const
{
    GameScreen* screen = CurrentScreen();
    GameApp* app = App();
    // The front screen must be the start menu's slot, with its adventure button visible.
    return screen && app && screen == app->GetScreen(kSlotStartMenu) && !screen->IsScreenFading() &&
           OpenDialog() == nullptr && Shows("btn_sm_adventure");
}

bool ScriptedGame::ReachMenu(const std::string& firstName)
{
    // The name entry counts as open once both the dialog and its A button show.
    auto entryOpen = [this] { return Shows("dlg_EditPlayer") && Shows("btnA"); };
    // Up to 2000 periods for the loader to finish, then 300 more for the menu to settle.
    if (!WaitUntil([&] { return MenuAtRest() || entryOpen(); }, 2000))
        return false;
    if (entryOpen()) {
        Wait(12);
        Type(firstName);
        if (!TapWidget("btnPlayerOK"))
            return false;
    }
    return WaitUntil([this] { return MenuAtRest(); }, 300);
}

GameApp* ScriptedGame::App() const
{
    // dynamic_cast gives null if the global application is not a GameApp.
    return running_ ? dynamic_cast<GameApp*>(g_application) : nullptr;
}

GameScreen* ScriptedGame::CurrentScreen() const
{
    GameApp* app = App();
    if (!app)
        return nullptr;
    // Scanned from the last child, so the screen in front wins over those behind it.
    for (int i = app->GetChildCount() - 1; i >= 0; --i) {
        if (GameScreen* screen = AsGameScreen(app->GetChild(i)))
            return screen;
    }
    return nullptr;
}

ScriptWidget* ScriptedGame::OpenDialog() const
{
    Widget* at = CurrentScreen();
    ScriptWidget* dialog = nullptr;
    // Follows modal children down from the screen for as long as each is a ScriptWidget, and keeps
    // the deepest. A modal child that is not a script widget stops the walk.
    while (at) {
        Widget* modal = at->FindModalChild();
        ScriptWidget* next = AsScriptWidget(modal);
        if (!next)
            break;
        dialog = next;
        at = next;
    }
    return dialog;
}

BoardScreen* ScriptedGame::Board() const
{
    GameApp* app = App();
    return app ? app->GetBoardScreen() : nullptr;
}

ProfileStore* ScriptedGame::Profiles() const
{
    GameApp* app = App();
    return app ? app->GetProfiles() : nullptr;
}

PlayerRecord* ScriptedGame::Player() const
{
    ProfileStore* profiles = Profiles();
    return profiles ? profiles->CurrentPlayer() : nullptr;
}

ScriptWidget* ScriptedGame::Find(const char* name) const
{
    PlayersLookup reading;
    // The dialog is searched first, so a name found in both the dialog and the screen resolves to
    // the dialog's widget.
    if (ScriptWidget* dialog = OpenDialog()) {
        if (ScriptWidget* found = ScriptWidget::FindByName(dialog, name))
            return found;
    }
    GameScreen* screen = CurrentScreen();
    return screen ? ScriptWidget::FindByName(screen, name) : nullptr;
}

bool ScriptedGame::Shows(const char* name) const
{
    return Visible(Find(name));
}

std::string ScriptedGame::TextOf(const char* name) const
{
    ScriptWidget* widget = Find(name);
    if (!widget)
        return "";
    // Text widgets give their text and buttons their caption; any other widget gives its generic
    // caption.
    if (auto* text = dynamic_cast<TextWidget*>(widget))
        return Text(text->GetText());
    if (auto* button = dynamic_cast<ButtonWidget*>(widget))
        return Text(button->GetCaption());
    String caption;
    widget->GetCaptionText(caption);
    return Text(caption);
}

bool ScriptedGame::IsTicked(const char* name) const
{
    auto* box = dynamic_cast<CheckBoxWidget*>(Find(name));
    return box && box->IsChecked();
}

void ScriptedGame::CheckBox(const std::string& text)
{
    // Between start and end the box stands over the screen the player is on, drawn and still;
    // without one only as the run ends.
    GameScreen* screen = CurrentScreen();
    // While running, a box over a fading screen is a fault. With no screen at all, a box is a
    // fault unless the application has already asked to quit.
    if (running_ && (screen ? screen->IsScreenFading() : !App()->IsQuitRequested()))
        boxFaults_.push_back("a box shown over " + std::string(screen ? "a fading screen" : "no screen") + ": " + text);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        size_t columns = 0;
        // Counts code points: every byte except UTF-8 continuation bytes (10xxxxxx), so "é" takes
        // one column.
        for (char c : line)
            columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        if (columns > static_cast<size_t>(kBoxColumns))
            boxFaults_.push_back("a line of " + std::to_string(columns) + " columns in a box: " + line);
        // Newlines were split off by getline, so any byte below 0x20 left here, tabs included, is
        // a fault.
        if (std::any_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
            boxFaults_.push_back("a control byte in a box: " + line);
        // A box says what is wrong in words; the value's range, an offset and a save's or a pack's
        // full path are for the stderr line.
        static const std::regex kForStderr(R"(-?\d+\.\.-?\d+|\boffset\b|/[^ /]+\.(opt|dat|pak)\b)");
        // For example, "1..99", "offset" as a whole word, or "/saves/global.opt" match; a bare
        // "global.opt" with no slash before it does not.
        if (std::regex_search(line, kForStderr))
            boxFaults_.push_back("a range, an offset or a full path in a box: " + line);
    }
}

std::vector<std::string> ScriptedGame::MessageBoxes() const
{
    // Reading does not clear the boxes; only AnswerMessageBoxes does.
    std::vector<std::string> boxes = nullbackend::MessageBoxes();
    for (std::string& box : boxes)
        std::replace(box.begin(), box.end(), '\n', ' ');
    return boxes;
}

std::vector<std::string> ScriptedGame::AnswerMessageBoxes()
{
    std::vector<std::string> boxes = MessageBoxes();
    nullbackend::ClearMessageBoxes();
    return boxes;
}

std::string ScriptedGame::AnswerMessageBoxesText()
{
    std::string said;
    for (const std::string& box : AnswerMessageBoxes())
        said += box + "\n";
    return said;
}

int ScriptedGame::FramePeriod() const
{
    GameApp* app = App();
    return app ? app->GetFrameInterval() : 30;
}

void ScriptedGame::RunFor(uint32_t milliseconds)
{
    // end is measured on the test clock, not on wall time.
    DWORD end = GetTickCount() + milliseconds;
    while (running_) {
        // Queued messages are dispatched even after end has passed, so input injected within a
        // frame is never left waiting.
        bool queued = !nullbackend::QueuedMessages().empty() || nullbackend::IsQuitPosted();
        // The difference is taken as signed, so a tick count that wraps past 2^32 still gives the
        // time left.
        auto left = static_cast<int32_t>(end - GetTickCount());
        if (!queued) {
            if (left <= 0)
                break;
            // Nothing could come: a wait now would only end in the back end's give-up.
            if (nullbackend::TimerCount() == 0) {
                nullbackend::AdvanceClock(static_cast<DWORD>(left));
                break;
            }
        }
        MSG msg;
        // GetMessage returns false on the quit message, and the loop's end is handled as WinMain
        // would handle it.
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            EndProgram(msg);
            break;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // After the program ends, the clock is still moved to end, so every call advances time by the
    // full amount.
    if (!running_) {
        auto left = static_cast<int32_t>(end - GetTickCount());
        if (left > 0)
            nullbackend::AdvanceClock(static_cast<DWORD>(left));
    }
    PumpSound(milliseconds);
}

// Turns milliseconds into bytes at 44100 bytes per second, carrying the part of a byte below a
// millisecond to the next call. For 33 ms: 33 × 44100 = 1455300, which gives 1455 bytes with a
// remainder of 300; the count is then rounded down to the even 1454, so only whole 16-bit samples
// are pumped.
void ScriptedGame::PumpSound(uint32_t milliseconds)
{
    uint64_t scaled = static_cast<uint64_t>(milliseconds) * kSoundBytesPerSecond + soundRemainder_;
    soundRemainder_ = static_cast<uint32_t>(scaled % 1000);
    auto bytes = static_cast<size_t>(scaled / 1000) & ~size_t{1};
    if (!running_ || bytes == 0 || !nullbackend::PumpSound(bytes))
        return;
    const std::vector<uint8_t>& played = nullbackend::CapturedSound();
    for (uint8_t b : played)
        audible_ += b != 0;
    for (size_t i = 0; i + 1 < played.size(); i += 2) {
        // Samples are little-endian: the low byte comes first.
        const int v = static_cast<int16_t>(played[i] | played[i + 1] << 8);
        ++sound_.samples;
        // Only the two extreme values count, which is where the mixer's clamp leaves a sample.
        sound_.fullScale += v == 32767 || v == -32768;
        sound_.peak = std::max(sound_.peak, std::abs(v));
        sound_.squares += static_cast<double>(v) * v;
    }
    nullbackend::ClearCapturedSound();
}

void ScriptedGame::Step(int periods)
{
    if (!running_)
        return;
    // For Step(6) with a 30 ms period, the clock jumps by 150 ms at once and the loop then runs 30
    // ms, so the engine sees the whole gap at a single draw.
    int period = FramePeriod();
    // The clock jumps all but the last period at once: the engine's fixed step catches up with
    // one update per period missed, at most six per draw.
    if (periods > 1)
        nullbackend::AdvanceClock(static_cast<DWORD>((periods - 1) * period));
    RunFor(static_cast<uint32_t>(period));
    // framesRun_ counts periods, not draws.
    framesRun_ += periods;
    CheckBoard();
}

void ScriptedGame::CheckBoard()
{
    auto* board = dynamic_cast<GameplayScreen*>(Board());
    // Only a GameplayScreen board is checked. After the first fault no more checks are made, so a
    // broken board fails the flow once, not every frame.
    if (!board || boardFaultSeen_)
        return;
    const ::testing::AssertionResult valid = BoardValid(*board);
    if (valid)
        return;
    boardFaultSeen_ = true;
    ADD_FAILURE() << FlowName() << " at " << SizeName() << ", frame " << framesRun_ << ": " << valid.message();
}

void ScriptedGame::Frame()
{
    Step(1);
}

void ScriptedGame::Frames(int count)
{
    for (int i = 0; i < count && running_; ++i)
        Step(1);
}

// For Wait(14) with a catch-up of 6, the steps are 6, 6 and 2.
void ScriptedGame::Wait(int frames)
{
    while (frames > 0 && running_) {
        int n = std::min(frames, catchUp_);
        Step(n);
        frames -= n;
    }
}

bool ScriptedGame::WaitUntil(const std::function<bool()>& done, int maxFrames)
{
    // done() is checked before each step. The last step is cut short so that no more than
    // maxFrames periods pass; with maxFrames 300 and a catch-up of 6, that is 50 steps.
    for (int waited = 0; waited < maxFrames; waited += catchUp_) {
        if (done())
            return true;
        if (!running_)
            return false;
        Step(std::min(catchUp_, maxFrames - waited));
    }
    return done();
}

bool ScriptedGame::WaitUntilEachFrame(const std::function<bool()>& done, int maxFrames)
{
    for (int waited = 0; waited < maxFrames && running_; ++waited) {
        if (done())
            return true;
        Frame();
    }
    return done();
}

void ScriptedGame::SetCatchUp(int updates)
{
    catchUp_ = std::clamp(updates, 1, kMostCatchUp);
}

void ScriptedGame::GameToDisplay(int x, int y, int* displayX, int* displayY) const
{
    GameApp* app = App();
    // With no application, game and display coordinates are taken as the same.
    if (!app) {
        *displayX = x;
        *displayY = y;
        return;
    }
    const GameArea& area = app->GetGameArea();
    int rotation = app->GetRotation();
    // Undone in the order the application's pointer code does it: borders, turn, scale, offset.
    if (rotation == 0) {
        x += app->GetBorderWidth();
        y += app->GetBorderHeight();
    } else {
        y += app->GetBorderWidth();
        x += app->GetBorderHeight();
    }
    // Rotation 1 maps (x, y) to (y, gameHeight-1-x); rotation 2 maps it to (gameWidth-1-y, x).
    int dx = x, dy = y;
    if (rotation == 1) {
        dx = y;
        dy = area.gameHeight - 1 - x;
    } else if (rotation == 2) {
        dx = area.gameWidth - 1 - y;
        dy = x;
    }
    if (area.scaled && area.gameWidth > 0 && area.gameHeight > 0) {
        // Lands on the display pixel under the centre of the game pixel. With gameWidth 240 and
        // drawWidth 480, x = 10 gives 21 × 480 / 480 = 21, the second of the display pixels 20 and
        // 21.
        dx = static_cast<int>((2LL * dx + 1) * area.drawWidth / (2LL * area.gameWidth));
        dy = static_cast<int>((2LL * dy + 1) * area.drawHeight / (2LL * area.gameHeight));
    }
    // A negative offset is not subtracted; it is treated as 0.
    dx += std::max(area.offsetX, 0);
    dy += std::max(area.offsetY, 0);
    *displayX = dx << g_halfResShift;
    *displayY = dy << g_halfResShift;
}

void ScriptedGame::Stylus(int kind, int x, int y)
{
    int dx, dy;
    GameToDisplay(x, y, &dx, &dy);
    // Each injection runs a frame, so the program takes the event before the next one is injected.
    nullbackend::InjectStylus(kind, dx, dy);
    Frame();
}

void ScriptedGame::Press(int x, int y)
{
    Stylus(1, x, y);
}

void ScriptedGame::Drag(int x, int y)
{
    Stylus(3, x, y);
}

void ScriptedGame::Release(int x, int y)
{
    Stylus(2, x, y);
}

void ScriptedGame::Tap(int x, int y)
{
    Press(x, y);
    Release(x, y);
}

bool ScriptedGame::CanTap(const char* name) const
{
    ScriptWidget* widget = Find(name);
    // Visible(null) is false, so IsInputBlocked is never called on a missing widget.
    if (!Visible(widget) || widget->IsInputBlocked())
        return false;
    GameScreen* screen = CurrentScreen();
    if (screen && screen->IsScreenFading())
        return false;
    ScriptWidget* dialog = OpenDialog();
    // With a dialog open, the widget must be the dialog itself or lie below it in the tree.
    for (Widget* w = widget; dialog && w; w = w->GetParent()) {
        if (w == dialog)
            return true;
    }
    return dialog == nullptr;
}

bool ScriptedGame::TapWidget(const char* name)
{
    // Waits frame by frame so that the tap lands on the first frame it can, without overshooting.
    if (!WaitUntilEachFrame([&] { return CanTap(name); }, 60))
        return false;
    // The widget is looked up again after the wait, since the one found earlier may have been
    // replaced.
    ScriptWidget* widget = Find(name);
    Point centre;
    widget->GetCenter(centre);
    Tap(centre.x, centre.y);
    return true;
}

void ScriptedGame::Key(unsigned virtualKey)
{
    KeyDown(virtualKey);
    KeyUp(virtualKey);
}

void ScriptedGame::KeyDown(unsigned virtualKey)
{
    nullbackend::InjectKey(virtualKey, true);
    Frame();
}

void ScriptedGame::KeyUp(unsigned virtualKey)
{
    nullbackend::InjectKey(virtualKey, false);
    Frame();
}

void ScriptedGame::Type(const std::string& utf8)
{
    // One character per frame. Bytes that do not decode are dropped.
    for (uint32_t character : DecodeUtf8(utf8)) {
        nullbackend::InjectChar(character);
        Frame();
    }
}

void ScriptedGame::Focus(bool gained)
{
    nullbackend::InjectFocus(gained);
    Frame();
}

void ScriptedGame::Close()
{
    nullbackend::InjectClose();
    Frame();
}

bool ScriptedGame::Suspend()
{
    // The watcher asks for notices on its own thread; a notice sent before that is not its.
    if (!WaitReal([] { return nullbackend::CallCount("RequestPowerNotifications") > 0; }))
        return false;
    nullbackend::SimulatePowerSuspend();
    // g_suspended is an atomic set by the program's watcher thread, so real time is polled for it.
    return WaitReal([] { return g_suspended.load(); });
}

bool ScriptedGame::PowerOn()
{
    nullbackend::SimulatePowerOn();
    return WaitReal([] { return !g_suspended.load(); });
}

uint64_t ScriptedGame::FrameHash() const
{
    PresentedFrame frame;
    // A hash of 0 means no frame has been presented yet.
    if (!GetPresentedFrame(&frame))
        return 0;
    return PixelHash(frame.pixels.data(), frame.pixels.size());
}

bool ScriptedGame::MatchesStoredHash(const std::string& checkpoint) const
{
    if (width_ != 800 || height_ != 480)
        return true;
    std::string path = std::string(KELO_TEST_DATA) + "/flow_hashes.txt";
    // The trailing space keeps a checkpoint named "menu" from matching "menu_2".
    std::string key = "flow hash " + flow_ + " " + checkpoint + " ";
    char hex[17];
    snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(FrameHash()));
    const char* record = getenv("KELO_RECORD_HASHES");
    if (record && std::string(record) == "1") {
        // Flows record side by side: the file is rewritten under a lock.
        int fd = open(path.c_str(), O_RDWR | O_CREAT, 0644);
        if (fd < 0)
            return false;
        // The exclusive lock covers both the read and the rewrite, so flows recording at the same
        // time do not lose each other's lines. Any old line with the same key is dropped, and the
        // new one is appended.
        flock(fd, LOCK_EX);
        std::ifstream in(path);
        std::string line, kept;
        while (std::getline(in, line)) {
            if (line.rfind(key, 0) != 0)
                kept += line + "\n";
        }
        kept += key + hex + "\n";
        std::ofstream out(path, std::ios::trunc);
        out << kept;
        bool ok = static_cast<bool>(out);
        out.close();
        flock(fd, LOCK_UN);
        close(fd);
        return ok;
    }
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // The first line with the key decides the answer.
        if (line.rfind(key, 0) == 0)
            return line.substr(key.size()) == hex;
    }
    // A missing key fails the test and names the switch that records it.
    ADD_FAILURE() << "no stored hash for " << flow_ << " " << checkpoint << " (record with KELO_RECORD_HASHES=1)";
    return false;
}

bool ScriptedGame::Shot(const std::string& name)
{
    std::string folder = KELO_LOOK_DIR;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    std::string stem = folder + "/flow_" + flow_ + "_" + SizeName();
    if (WritePresentedFramePng((stem + "_" + name + ".png").c_str()).failed())
        return false;
    PresentedFrame frame;
    if (!GetPresentedFrame(&frame))
        return false;
    // One sheet per flow and size for the whole process: a flow that starts the program again
    // goes on filling the same sheet.
    static std::map<std::string, ContactSheet> sheets;
    // The sheet is written again after every shot, so the file always holds all the shots so far.
    ContactSheet& sheet = sheets[stem];
    sheet.Add(frame.pixels.data(), frame.width, frame.height);
    return sheet.Write(stem + "_sheet.png");
}

int ScriptedGame::Quit()
{
    if (running_) {
        // The menu's quit where the menu is at rest; anywhere else the window's close.
        WaitUntil([this] { return MenuAtRest() || !running_; }, 300);
        if (!MenuAtRest() || !TapWidget("btn_sm_quit"))
            Close();
        WaitUntil([this] { return !running_; }, 600);
    }
    // The answer is -1 when the program is still running after 600 more periods.
    return running_ ? -1 : ProcessExitStatus();
}

void ScriptedGame::EndProgram(const MSG& quit)
{
    // The flags are set before EndRun, so the readers already see the program as gone.
    running_ = false;
    ended_ = true;
    quitCode_ = EndRun(quit);
}

void ScriptedGame::KeepSavedFiles()
{
    std::string seeds = KELO_FUZZ_SEEDS;
    std::error_code ignored;
    std::filesystem::create_directories(seeds, ignored);
    for (const char* name : {"global.opt", "saveresume.dat"}) {
        std::filesystem::path from = std::filesystem::path(saveFolder_) / name;
        if (std::filesystem::exists(from, ignored))
            std::filesystem::copy_file(from, seeds + "/" + flow_ + "_" + SizeName() + "_" + name,
                                       std::filesystem::copy_options::overwrite_existing, ignored);
    }
}

void ScriptedGame::WriteFigures()
{
    char line[200];
    // The line reads like "first_start 800x480 51234 900 3.21": the flow, the size, the peak
    // resident size in kB, the periods run and the wall seconds since Start.
    snprintf(line, sizeof line, "%s %s %ld %lld %.2f", flow_.c_str(), SizeName().c_str(), PeakResidentKb(),
             static_cast<long long>(framesRun_), WallSeconds() - startSeconds_);
    AppendLine(std::string(KELO_DATA_DIR) + "/flow-figures.txt", line);
}
