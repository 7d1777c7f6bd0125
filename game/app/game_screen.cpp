/*
 * Implements the game's full-screen base: its fades, its quake and slide fade-ins, its child
 * factory and how missing layout pieces are reported. Init starts a fade-in. A SendEvent with the
 * fade flag parks its event and starts a fade-out. Each update UpdateTransition steps whichever is
 * running, and the end of a fade-out delivers the parked event. DrawTransition draws the screen
 * and then darkens it by fadeLevel_ for plain fades. The quake and slide steps read and change the
 * transition record held by the GameApp, and CreateChild routes each description to a dialog,
 * start-menu, map or generic widget class.
 */
#include "game/app/game_screen.h"

#include <cstdio>
#include <new>

#include "engine/core/file_failures.h"
#include "engine/graphics/fill_lines.h"
#include "engine/graphics/surface.h"
#include "engine/ui/widget_desc.h"
#include "game/app/game_app.h"
#include "game/app/game_dialog.h"
#include "game/app/game_widgets.h"
#include "game/app/players_dialogs.h"
#include "game/screens/graphics_dialog.h"
#include "game/screens/language_dialog.h"
#include "game/screens/map_widgets.h"
#include "game/screens/name_entry_dialog.h"
#include "game/screens/players_dialog.h"
#include "game/screens/start_menu_button.h"
#include "game/screens/temple_complete_screen.h"

namespace {

// A fade moves 32 a step, so going from 0 past 255 takes 8 updates (8 × 32 = 256).
constexpr int kFadeStep = 32;
constexpr int kFadeFull = 255;
// Scales are 16.16 fixed point, so the quake zooms between 1.0 (65536) and 2.0.
constexpr int32_t kZoomOne = 65536;
constexpr int32_t kZoomMax = 2 * 65536;
constexpr int32_t kZoomOutSpeed = -4915;  // 0.075 a step

// One axis of the pan: toward the target by at most the speed. A speed of 0 would never arrive.
Fixed PanToward(Fixed position, Fixed target, Fixed speed)
{
    int32_t difference = target.raw - position.raw;
    // Only the size of the speed counts; the direction comes from the sign of the difference.
    int32_t limit = speed.raw < 0 ? -speed.raw : speed.raw;
    if (limit == 0)
        return target;
    // Example: position 10, target 100, speed 30 gives a difference of 90, clamped to 30, so the
    // result is 40.
    if (difference > limit)
        difference = limit;
    else if (difference < -limit)
        difference = -limit;
    return Fixed::Raw(position.raw + difference);
}

void HideNamed(Widget* widget, const char* name)
{
    // A name that is not found is ignored, so a layout without that button still builds.
    if (ScriptWidget* found = ScriptWidget::FindByName(widget, name))
        found->Hide();
}

}  // namespace

// Any name not listed here gets a plain GameDialog. Each branch uses nothrow new, so a failed
// allocation returns null instead of throwing.
GameDialog* NewScreenDialog(DialogWidget* parent, UiLayout* layout, WidgetDesc* desc, const ChildPlacement* placement)
{
    const char* name = desc->name.CStr();
    if (SameText(name, "dlg_EditPlayer"))
        return new (std::nothrow) NameEntryDialog(parent, layout, desc, placement);
    if (SameText(name, "dlg_players"))
        return new (std::nothrow) PlayersDialog(parent, layout, desc, placement);
    if (SameText(name, "dlg_remove_user"))
        return new (std::nothrow) RemovePlayerDialog(parent, layout, desc, placement);
    if (SameText(name, "dlg_lang"))
        return new (std::nothrow) LanguageDialog(parent, layout, desc, placement);
    if (SameText(name, "dlg_graphics"))
        return new (std::nothrow) GraphicsDialog(parent, layout, desc, placement);
    if (SameText(name, "dlg_temple_complete"))
        return new (std::nothrow) TempleCompleteDialog(parent, layout, desc, placement);
    return new (std::nothrow) GameDialog(parent, layout, desc, placement);
}

GameScreen* AsGameScreen(Widget* widget)
{
    ScriptWidget* script = AsScriptWidget(widget);
    // Only a root script widget counts; a GameScreen that is not a root yields null.
    return script && script->IsRoot() ? dynamic_cast<GameScreen*>(script) : nullptr;
}

GameScreen::GameScreen(GameApp* app) : LayoutRootScreen(app) {}

GameApp* GameScreen::GetGameApp() const
{
    return dynamic_cast<GameApp*>(application_);
}

void GameScreen::OnLayoutLack(const LoadResult& why)
{
    // The failure is always kept. It is told to the player once, and only when the app is not in
    // the middle of making a screen.
    KeepLoadFailure(why);
    GameApp* app = GetGameApp();
    if (app && !app->IsMakingScreen())
        app->TellOnce(kLostScreenLayout, why);
}

const DialogUse* FindPlayersDialog(const char* dialog)
{
    // A linear search of kPlayersDialogs by dialog name; null for a dialog not listed there.
    for (const DialogUse& use : kPlayersDialogs)
        if (SameText(use.dialog, dialog))
            return &use;
    return nullptr;
}

void GameScreen::OnDialogLack(const char* file, const char* dialog)
{
    char reason[120];
    // snprintf cuts a long name to fit the 120 bytes, and a null name prints empty quotes.
    snprintf(reason, sizeof reason, "damaged: it lacks the dialog \"%s\"", dialog ? dialog : "");
    SayDialogLost(LoadResult::Failed(file, reason), dialog);
}

void GameScreen::OnDialogWidgetLack(const LoadResult& why, const char* dialog)
{
    // A dialog built with the screen fails the screen, whose failure says why.
    if (build_) {
        KeepLoadFailure(why);
        return;
    }
    SayDialogLost(why, dialog);
}

void GameScreen::SayDialogLost(const LoadResult& why, const char* dialog)
{
    KeepLoadFailure(why);
    const DialogUse* use = FindPlayersDialog(dialog);
    // A listed players dialog gets its own lost message and is told each time; any other dialog
    // gets kDialogLostOther, told once.
    ReportLoadFailure(use ? *use->lost : kDialogLostOther, why, &kDialogLostKept,
                      use ? Telling::kEachTime : Telling::kOnce);
}

bool GameScreen::OnPointer(int x, int y, int kind)
{
    // Calls DialogWidget's handling directly, so any override between it and this class is
    // skipped.
    return DialogWidget::OnPointer(x, y, kind);
}

bool GameScreen::Init()
{
    if (!RootWidget::Init())
        return false;
    // The fade-in starts only after the base init succeeds; a failed init leaves the flags
    // untouched.
    StartFadeIn();
    return true;
}

void GameScreen::StartFadeIn()
{
    fadingIn_ = true;
    fadeLevel_ = 0;
    fadingOut_ = false;
}

void GameScreen::StartFadeOut()
{
    if (GameApp* app = GetGameApp())
        app->GetTransition().kind = kTransitionFade;
    fadingOut_ = true;
    fadeLevel_ = 0;
    fadingIn_ = false;
}

int GameScreen::FadeOutStepsLeft() const
{
    GameApp* app = GetGameApp();
    if (!fadingOut_ || !app || app->GetTransition().kind != kTransitionFade || fadeLevel_ >= kFadeFull)
        return 0;
    // Rounds up. Example: at level 96, (255 − 96 + 31) / 32 = 5 steps (128, 160, 192, 224, then
    // clamped to 255).
    return (kFadeFull - fadeLevel_ + kFadeStep - 1) / kFadeStep;
}

bool GameScreen::SendEvent(Widget* target, int code, const char* name, int param, bool fade)
{
    // During any fade, events are dropped but reported as handled, so a second press cannot queue
    // a second screen change.
    if (fadingIn_ || fadingOut_)
        return true;
    if (!fade)
        return Widget::SendEvent(target, code, name, param, false);
    // The event waits until the fade-out reaches full and UpdateTransition delivers it.
    ParkEvent(target, code, name, param);
    StartFadeOut();
    return true;
}

bool GameScreen::MovePieces()
{
    GameApp* app = GetGameApp();
    Surface* display = app ? app->GetScreenSurface() : nullptr;
    // Without an app or display, the pieces count as gone so the transition can finish.
    if (!app || !display)
        return true;
    bool done = true;
    for (int i = 0; i < 4; ++i) {
        Surface* piece = app->GetQuakeImage(i);
        if (!piece)
            continue;
        FixedVec2& position = app->QuakePosition(i);
        position.AddAssign(app->QuakeSpeed(i));
        int x = position.x.ToInt(), y = position.y.ToInt();
        // A piece is gone only when it lies wholly outside the display. Example: a 100-wide piece
        // at x = −100 still touches column 0; at x = −101 it is gone.
        bool gone = x + piece->GetWidth() < 0 || x >= display->GetWidth() || y + piece->GetHeight() < 0 ||
                    y >= display->GetHeight();
        if (!gone)
            done = false;
    }
    return done;
}

bool GameScreen::UpdateTransition()
{
    GameApp* app = GetGameApp();
    if (!app)
        return false;
    ScreenTransition& transition = app->GetTransition();
    if (fadingOut_) {
        int kind = transition.kind;
        // For these kinds the parked event is delivered on the first update, with no darkening
        // steps.
        const bool atOnce = kind == kTransitionNone || kind == kTransitionQuake || kind == kTransitionSlide;
        if (atOnce || fadeLevel_ >= kFadeFull) {
            fadingOut_ = false;
            // Delivery may delete this screen: nothing of it is touched afterwards.
            SendParkedEvent();
            return true;
        }
        fadeLevel_ += kFadeStep;
        // The level is clamped at 255, so the next update takes the delivery branch.
        if (fadeLevel_ > kFadeFull)
            fadeLevel_ = kFadeFull;
        return true;
    }
    if (!fadingIn_)
        return false;
    switch (transition.kind) {
    case kTransitionSlide: {
        // The slide shrinks the scale by the rate down to 0. It ends only when the pieces are gone
        // and the rate is spent.
        bool done = MovePieces();
        if (transition.rate.raw > 0) {
            transition.scale.raw -= transition.rate.raw;
            if (transition.scale.raw <= 0) {
                transition.scale.raw = 0;
                transition.rate.raw = 0;
            }
            done = false;
        }
        if (done)
            fadingIn_ = false;
        return true;
    }
    case kTransitionQuake: {
        // The quake waits out its countdown one update at a time before anything moves.
        if (transition.quakeCountdown > 0) {
            --transition.quakeCountdown;
            return true;
        }
        transition.quake = false;
        OnQuakeBreaking();
        bool done = MovePieces();
        // Three phases, one per update: zoom in to 2.0 while the rate is positive, then pan start
        // toward end on each axis, then zoom back out to 1.0. Each phase keeps done false.
        if (transition.rate.raw > 0) {
            transition.scale.raw += transition.rate.raw;
            if (transition.scale.raw >= kZoomMax) {
                transition.scale.raw = kZoomMax;
                transition.rate.raw = 0;
            }
            done = false;
        } else if (!(transition.start == transition.end)) {
            transition.start.x = PanToward(transition.start.x, transition.end.x, transition.steps.x);
            transition.start.y = PanToward(transition.start.y, transition.end.y, transition.steps.y);
            done = false;
        } else if (transition.scale.raw > kZoomOne) {
            // Zooming out from 2.0 takes 14 steps: (131072 − 65536) / 4915 ≈ 13.3, and the last
            // step is clamped to 65536.
            transition.rate.raw = kZoomOutSpeed;
            transition.scale.raw += transition.rate.raw;
            if (transition.scale.raw <= kZoomOne) {
                transition.scale.raw = kZoomOne;
                transition.rate.raw = 0;
            }
            done = false;
        }
        if (done)
            fadingIn_ = false;
        return true;
    }
    default:
        // A plain fade-in ends after 8 steps, when the level reaches 256.
        fadeLevel_ += kFadeStep;
        if (fadeLevel_ >= kFadeFull)
            fadingIn_ = false;
        return true;
    }
}

void GameScreen::DrawTransition(Surface* surface)
{
    Draw();
    // The screen is always drawn; the overlay is added only during a fade of the fade kind.
    if (!(fadingIn_ || fadingOut_) || !surface)
        return;
    GameApp* app = GetGameApp();
    if (!app || app->GetTransition().kind != kTransitionFade)
        return;
    // A fade-out darkens as the level rises, while a fade-in's black overlay clears from 255
    // toward 0.
    int alpha = fadingOut_ ? fadeLevel_ : kFadeFull - fadeLevel_;
    FillRectRotatedBlend(app, surface, 0, 0, surface->GetWidth(), surface->GetHeight(), 0, 0, 0, alpha);
}

bool GameScreen::IsStartMenuButton(const WidgetDesc* desc)
{
    return desc->type == kDescButton && SameText(GetName(), "root_startmenu") &&
           !SameText(desc->name.CStr(), "btn_get_more_games");
}

bool GameScreen::IsMapScreen()
{
    return SameText(GetName(), "root_gauntlet") || SameText(GetName(), "root_adventure");
}

ScriptWidget* GameScreen::NewMapWidget(WidgetDesc* desc, const ChildPlacement* placement)
{
    const char* name = desc->name.CStr();
    // On a map screen every button becomes a MapButton. A null result lets CreateChild fall back
    // to the generic leaf.
    if (desc->type == kDescButton && IsMapScreen())
        return new (std::nothrow) MapButton(this, layout_, desc, placement);
    if (desc->type == kDescCheckBox && (SameText(name, "rad_survival") || SameText(name, "rad_practice")))
        return new (std::nothrow) GauntletModeRadio(this, layout_, desc, placement);
    if (desc->type == kDescCheckBox && SameText(name, "chk_gaunt_switch"))
        return new (std::nothrow) GauntletModeSwitch(this, layout_, desc, placement);
    return nullptr;
}

ScriptWidget* GameScreen::CreateChild(WidgetDesc* desc, const ChildPlacement* placement)
{
    if (!desc)
        return nullptr;
    // Only dialogs and the game's leaf types are built here; anything else goes to DialogWidget's
    // factory.
    if (desc->type != kDescDialog && !IsGameLeafType(desc->type))
        return DialogWidget::CreateChild(desc, placement);
    ScriptWidget* widget = nullptr;
    if (desc->type == kDescDialog)
        widget = NewScreenDialog(this, layout_, desc, placement);
    else if (IsStartMenuButton(desc))
        widget = new (std::nothrow) StartMenuButton(this, layout_, desc, placement);
    else if (ScriptWidget* map = NewMapWidget(desc, placement))
        widget = map;
    else
        widget = NewGameLeaf(this, layout_, desc, placement, bgCenterTilesX_, bgCenterTilesY_);
    // Both the allocation and FinishGameChild may give null, which is passed on as null.
    widget = FinishGameChild(this, widget);
    if (!widget)
        return nullptr;
    // The test buttons of the help and pause dialogs stay out of sight.
    if (SameText(widget->GetName(), "dlg_help")) {
        HideNamed(widget, "btn_beta_unlock_all");
    } else if (SameText(widget->GetName(), "dlg_pause")) {
        HideNamed(widget, "btn_beta_win_level");
        HideNamed(widget, "btn_beta_lose_level");
    }
    return widget;
}
