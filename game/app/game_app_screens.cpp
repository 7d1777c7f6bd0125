/*
 * Builds the game's screens on demand, one per slot, and passes the frame update, drawing, pointer
 * and keys to them while keeping a fading screen apart from ordinary input. ShowScreen destroys
 * the screens on show and then makes the one asked for. It calls Create with makingScreen_ raised
 * and spriteFailure_ cleared, and deletes the screen again if Create fails, returning why.
 * ShowGameplay builds on ShowScreen, sizes the board to the display and can start a level under
 * the same bracketing. While the focused screen fades, Update steps its transition and reads the
 * next level's files ahead, Draw draws the transition, and the pointer reaches only the exit
 * button.
 */
#include <new>

#include "engine/core/file_failures.h"
#include "engine/core/options_record.h"
#include "engine/graphics/surface.h"
#include "engine/graphics/surface_turn.h"
#include "engine/ui/dialog_widget.h"
#include "game/app/game_app.h"
#include "game/app/game_dialog.h"
#include "game/app/game_events.h"
#include "game/app/game_keys.h"
#include "game/app/game_screen.h"
#include "game/app/profile_store.h"
#include "game/play/gameplay_screen.h"
#include "game/screens/adventure_map_screen.h"
#include "game/screens/gauntlet_map_screen.h"
#include "game/screens/end_screen.h"
#include "game/help/about_screen.h"
#include "game/help/help_screen.h"
#include "game/screens/loader_screen.h"
#include "game/screens/stage_complete_screen.h"
#include "game/screens/start_menu_screen.h"
#include "game/screens/temple_complete_screen.h"

// The screens are the application's children; this file holds how they are made and how the
// frame, the pen and the keys reach them while they fade.

GameScreen* GameApp::NewScreen(int slot)
{
    // Each screen is given the application as its constructor argument. The nothrow form means a
    // failed allocation yields null here rather than an exception, and ShowScreen reports that
    // null.
    switch (slot) {
    case kSlotGameplay:
        return new (std::nothrow) GameplayScreen(this);
    case kSlotLoader:
        return new (std::nothrow) LoaderScreen(this);
    case kSlotStartMenu:
        return new (std::nothrow) StartMenuScreen(this);
    case kSlotAdventureMap:
        return new (std::nothrow) AdventureMapScreen(this);
    case kSlotGauntletMap:
        return new (std::nothrow) GauntletMapScreen(this);
    case kSlotStageComplete:
        return new (std::nothrow) StageCompleteScreen(this);
    case kSlotTempleComplete:
        return new (std::nothrow) TempleCompleteScreen(this);
    case kSlotEnd:
        return new (std::nothrow) EndScreen(this);
    case kSlotHelp:
        // helpBeforePlay_ is read at the moment of making, so it must already hold the wanted
        // value when ShowScreen(kSlotHelp) runs; flipping it later does not change a help screen
        // that already exists.
        if (helpBeforePlay_)
            return new (std::nothrow) HelpScreenInGame(this);
        return new (std::nothrow) HelpScreen(this);
    case kSlotAbout:
        return new (std::nothrow) AboutScreen(this);
    }
    // A slot no case names ends here with null, which ShowScreen treats exactly like a failed
    // allocation.
    return nullptr;
}

namespace {

// What a screen is called when it could not be made for want of anything but a file of its own.
const char* const kScreenNames[kScreenSlotCount] = {
    "gameplay screen", "start menu", "loading screen", "adventure map", "gauntlet map",
    "stage complete screen", "temple complete screen", "end screen", "instructions", "credits",
};

}  // namespace

// Returns an empty LoadResult on success. On failure it returns a result naming the screen or the
// file that stopped it, and no screen is left current.
LoadResult GameApp::ShowScreen(int slot)
{
    // The check runs before anything is destroyed, so a bad slot leaves the current screen on
    // show; it also keeps the kScreenNames lookups below in range.
    if (slot < 0 || slot >= kScreenSlotCount)
        return LoadResult::Unmade("screen", "no such screen");
    // Runs before the new screen exists, so if anything below fails the old screen does not come
    // back and the caller must show another.
    DestroyScreens();
    // What a level kept is for a board that lays it out again; another screen ends that.
    if (slot != kSlotGameplay)
        levelKeep_.Drop();
    GameScreen* screen = NewScreen(slot);
    // Records only whether the allocation failed; a screen that is made but whose Create fails
    // leaves this false.
    screenUnmade_ = screen == nullptr;
    if (!screen)
        return LoadResult::Unmade(kScreenNames[slot], "it could not be made");
    screens_[slot] = screen;
    // spriteFailure_ is cleared and makingScreen_ raised only around Create, so that a failure
    // stored in spriteFailure_ while the flag is up belongs to this screen alone.
    spriteFailure_ = LoadResult();
    makingScreen_ = true;
    bool made = screen->Create();
    makingScreen_ = false;
    if (made) {
        // It goes on without the set it could not have.
        TellOnce(kLostSpriteSet, spriteFailure_);
        return LoadResult();
    }
    // The reason is chosen in order: the screen's own load result, then a sprite-set failure from
    // Create, then a plain could-not-be-made with the slot's name. Because kept is a reference
    // handed out by the screen, why is copied out of it before the delete below.
    const LoadResult& kept = screen->GetLoadResult();
    LoadResult why = kept.failed()             ? kept
                     : spriteFailure_.failed() ? spriteFailure_
                                               : LoadResult::Unmade(kScreenNames[slot], "it could not be made");
    // A half-built screen must not stay current.
    DetachAndDeleteWidget(screens_[slot]);
    return why;
}

// With startLevel false the board is shown, sized and left empty. With startLevel true the level
// is started as well, and a failed start removes the board so no screen stays current.
LoadResult GameApp::ShowGameplay(bool startLevel)
{
    LoadResult shown = ShowScreen(kSlotGameplay);
    if (shown.failed())
        return shown;
    // NewScreen always builds this slot as a GameplayScreen, so the cast matches the object
    // ShowScreen just made.
    auto* gameplay = dynamic_cast<GameplayScreen*>(screens_[kSlotGameplay]);
    // When there is no display surface the board keeps whatever rectangle Create gave it.
    if (Surface* display = GetScreenSurface())
        gameplay->SetRect(0, 0, display->GetWidth(), display->GetHeight());
    if (!startLevel)
        return LoadResult();
    // This is the same bracketing as ShowScreen uses. Here a lost sprite set is told only if the
    // level itself starts; a failed level returns its own result instead.
    spriteFailure_ = LoadResult();
    makingScreen_ = true;
    LoadResult level = gameplay->StartLevel();
    makingScreen_ = false;
    if (level.failed())
        DetachAndDeleteWidget(screens_[kSlotGameplay]);
    else
        TellOnce(kLostSpriteSet, spriteFailure_);
    return level;
}

// Tells the failure each time with the back-at-the-menu ending, then shows the start menu. The
// resume state is saved only when the menu could be shown.
void GameApp::BackToMenu(const BoxText& what, const LoadResult& why)
{
    ReportLoadFailure(what, why, &kThenBackAtTheMenu, Telling::kEachTime);
    if (ShowStartMenu())
        SaveResumeState();
}

// Reports only a failed result, so the empty LoadResult that ShowScreen passes when no sprite set
// was lost says nothing. It uses ReportLoadFailure's default telling, unlike BackToMenu's
// kEachTime.
void GameApp::TellOnce(const BoxText& what, const LoadResult& why)
{
    if (why.failed())
        ReportLoadFailure(what, why);
}

GameScreen* GameApp::GetGameplayScreen() const
{
    return AsGameScreen(screens_[kSlotGameplay]);
}

GameScreen* GameApp::GetStageCompleteScreen() const
{
    return AsGameScreen(screens_[kSlotStageComplete]);
}

GameScreen* GameApp::GetStartMenu() const
{
    return AsGameScreen(screens_[kSlotStartMenu]);
}

// Walks stageOffsets_ in a ring, one entry per call. An out-of-range index restarts at 0. Example
// with kStageOffsetCount 4 and jitterIndex 2: four calls return entries 2, 3, 0 and 1.
int8_t GameApp::NextJitter()
{
    int index = transition_.jitterIndex;
    if (index < 0 || index >= kStageOffsetCount)
        index = 0;
    int8_t value = stageOffsets_[index];
    transition_.jitterIndex = (index + 1) % kStageOffsetCount;
    return value;
}

// Each frame runs in a fixed order: rotation, key repeat, the volume preview countdown, then the
// focused child.
void GameApp::Update()
{
    StepRotation();
    if (repeatEnabled_)
        UpdateKeyRepeat();
    // The countdown stops at 0 and never goes below it.
    if (volumePreviewCountdown_ > 0)
        --volumePreviewCountdown_;
    Widget* focus = focusChild_;
    if (!focus)
        return;
    // A screen does not update itself while it fades; the step may delete it, so it is not
    // touched again either way.
    if (GameScreen* screen = AsGameScreen(focus)) {
        // Read-ahead comes before the transition step, so on the update whose frame is black the
        // last piece is read before the step can replace the screen.
        ReadAheadOfLevel(*screen);
        if (screen->UpdateTransition())
            return;
    }
    // Reached for a focused child that is not a GameScreen, or for a screen whose transition step
    // returned false.
    focus->Update();
}

void GameApp::ReadAheadOfLevel(const GameScreen& screen)
{
    // A fade-out to a level reads the level's files a piece at a time, the last on the update
    // whose frame is black, so that the board the fade brings in finds them kept.
    const int steps = screen.FadeOutStepsLeft();
    // Only a screen fading out with kEventPlayLevel parked reads ahead; other fades and steady
    // screens leave levelKeep_ untouched.
    if (steps == 0 || screen.GetParkedCode() != kEventPlayLevel)
        return;
    const MapInfo* map = CurrentLevelMapInfo(this);
    if (!map)
        return;
    levelKeep_.Choose(*map);
    // A piece is read only while the pieces left are at least the fade steps left. Example, if
    // ReadAhead takes one piece a call: with 3 pieces and 5 steps left nothing is read at 5 or 4
    // steps, then one piece is read at each of 3, 2 and 1.
    if (levelKeep_.PiecesLeft() >= steps)
        levelKeep_.ReadAhead();
}

// Draws each visible child in order. When the application's draw flag or modal_ is set, every
// child is forced to draw this frame and then gets back its own flag.
void GameApp::Draw()
{
    if (!visible_)
        return;
    Surface* display = GetScreenSurface();
    for (int i = 0; i < children_.Count(); ++i) {
        Widget* child = ChildAt(i);
        // The flag is remembered for each child, so a forced draw changes it for this frame only.
        bool remembered = child->GetDrawFlag();
        bool forced = drawFlag_ || modal_;
        if (forced)
            child->SetDrawFlag(true);
        if (child->IsVisible()) {
            GameScreen* screen = AsGameScreen(child);
            // Without a display surface a fading screen falls back to its ordinary Draw.
            if (screen && screen->IsScreenFading() && display)
                screen->DrawTransition(display);
            else
                child->Draw();
        }
        if (forced)
            child->SetDrawFlag(remembered);
    }
}

// While any child fades, the pointer goes only to ServeExitButton and is reported as handled, so
// Application::OnPointer and the children never see it.
bool GameApp::OnPointer(int x, int y, int kind)
{
    for (int i = 0; i < children_.Count(); ++i) {
        GameScreen* screen = AsGameScreen(ChildAt(i));
        if (screen && screen->IsScreenFading()) {
            ServeExitButton(x, y, kind);
            return true;
        }
    }
    return Application::OnPointer(x, y, kind);
}

// Suspending opens the pause dialog only when a gameplay screen exists; other screens are left as
// they are.
void GameApp::OnSuspend()
{
    if (GameScreen* gameplay = GetGameplayScreen())
        gameplay->OpenPauseDialog();
}

// Returns a game key index, or 0 for none. The checks run in order: a digit during name entry,
// then the option record's key codes, then space, then keypad digits turned by rotation. So a
// bound digit still yields 0 while the name entry is open.
int GameApp::MapKey(int virtualKey)
{
    // In the name entry a digit is typed, not a keypad key.
    if (virtualKey >= '0' && virtualKey <= '9' && TakesDigits())
        return 0;
    if (OptionsRecord* options = GetOptions()) {
        // When two indexes share a code, the lower index wins.
        for (int i = kKeyLeft; i <= kGameKeyCount; ++i) {
            if (options->keyCodes[i] == virtualKey)
                return i;
        }
    }
    if (virtualKey == ' ')
        return kKeyAction;
    // Keypad digits by the way the device is held: up, left, right, down, action.
    static const int kByOrientation[3][4] = {{kKeyUp, kKeyLeft, kKeyRight, kKeyDown},
                                             {kKeyRight, kKeyUp, kKeyDown, kKeyLeft},
                                             {kKeyLeft, kKeyDown, kKeyUp, kKeyRight}};
    int orientation = rotation_;
    // Any other rotation leaves the keypad digits unmapped, while option keys and space above
    // still map.
    if (orientation < 0 || orientation > 2)
        return 0;
    switch (virtualKey) {
    case '2': return kByOrientation[orientation][0];
    case '4': return kByOrientation[orientation][1];
    case '6': return kByOrientation[orientation][2];
    case '8': return kByOrientation[orientation][3];
    case '5': return kKeyAction;
    }
    return 0;
}

// forceLandscape_ is set after every call, whatever the base class returns.
bool GameApp::SetScreenRotation(int rotation)
{
    bool result = Application::SetScreenRotation(rotation);
    forceLandscape_ = true;
    return result;
}

// Follows a device turn only when the options' rotation is -2 and the current and new rotations
// are both non-zero and differ. It then switches the screen and stores the new rotation in the
// profiles' autoOrientation.
void GameApp::OnRotationChanged(int rotation)
{
    OptionsRecord* options = GetOptions();
    if (!options || options->rotation != -2 || rotation_ == 0 || rotation == 0 || rotation == rotation_)
        return;
    SwitchScreenRotation(this, rotation);
    if (ProfileStore* profiles = GetProfiles())
        profiles->autoOrientation = rotation;
}

// Looks up the widget named dlg_EditPlayer under the start menu. The result is null when there is
// no start menu, no such widget, or the widget is not a GameDialog.
GameDialog* GameApp::GetNameEntry() const
{
    GameScreen* menu = GetStartMenu();
    return dynamic_cast<GameDialog*>(menu ? ScriptWidget::FindByName(menu, "dlg_EditPlayer") : nullptr);
}

// Characters go only to the name entry; when it is absent they are reported as not handled.
bool GameApp::OnChar(int character)
{
    GameDialog* dialog = GetNameEntry();
    return dialog ? dialog->OnChar(character) : false;
}

// The presence of the name entry is what makes MapKey leave digits to OnChar.
bool GameApp::TakesDigits()
{
    return GetNameEntry() != nullptr;
}
