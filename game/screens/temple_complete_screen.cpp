/*
 * Runs the screen shown after a temple is finished, and the guardian dialog on it. Create loads
 * the layout, the frog sprite and a game HUD. The first Update opens the guardian dialog by
 * action. While a slide transition fades the screen in, Draw puts the previous screen's four quake
 * pieces and the frog over it. A press counts only once the dialog is up: it posts the final stage
 * or the adventure map, or, past the last stage, opens the won statistics, whose OK records the
 * score and posts the end. The dialog circles a head and the frog round two layout points and
 * reveals three typewriter phrases in turn.
 */
#include "game/screens/temple_complete_screen.h"

#include <cmath>
#include <new>

#include "engine/core/archive.h"
#include "engine/core/format_text.h"
#include "engine/core/pointer_phase.h"
#include "engine/graphics/resource_entry.h"
#include "engine/graphics/surface.h"
#include "engine/graphics/trig_table.h"
#include "engine/ui/button_widget.h"
#include "engine/ui/string_table.h"
#include "engine/ui/text_widgets.h"
#include "engine/ui/widget_desc.h"
#include "game/app/game_app.h"
#include "game/app/game_events.h"
#include "game/app/game_helpers.h"
#include "game/app/profile_store.h"
#include "game/play/game_hud.h"
#include "game/screens/typewriter_label.h"
#include "game/tables/progression.h"

namespace {

// LoadLayout and every action this screen runs read this one file.
constexpr const char* kLayoutFile = "keloui.txt";
// Turns the progress's totalFrames into seconds for the statistics: 6600 frames show as 200
// seconds.
constexpr int kFramesPerSecond = 33;
// The range handed to GameApp::Random for the tip's row offset from STR_FORTUNES_1.
constexpr int kFortunes = 8;
// Degrees each orbit angle moves per dialog Update, forward for the head and backward for the
// frog.
constexpr int kOrbitStep = 2;
constexpr int kFrogTurn = 210;

// The language table's text for key at the given row offset, or an empty String when there is no
// app or no table.
String LookupText(GameApp* app, const char* key, int offset = 0)
{
    String out;
    if (StringTable* table = app ? app->GetLanguageTable() : nullptr)
        table->LookupOffset(out, key, offset);
    return out;
}

// A missing child, or one that is not a TextWidget, is passed over, so a layout without one label
// still gets the others filled.
void SetLabel(DialogWidget* dialog, const char* name, const String& text)
{
    auto* label = dynamic_cast<TextWidget*>(ScriptWidget::FindByName(dialog, name));
    if (!label)
        return;
    label->SetText(text.CStr());
    label->Relayout();
}

}  // namespace

// Subtracts one because the stage given is the next one, so the finished stage is the one before
// it; a door of 13 gets row 4 rather than a temple row.
int TemplePhraseIndex(int stage)
{
    int door = Adventure::DoorOfStage(stage - 1);
    return door == 13 ? 4 : Adventure::TempleOfDoor(door);
}

// Until Create sees a slide transition, the frog sits at the display's centre, (320, 240) on a
// 640x480 display; with no display it keeps its default.
TempleCompleteScreen::TempleCompleteScreen(GameApp* app) : GameScreen(app)
{
    if (Surface* display = app ? app->GetScreenSurface() : nullptr)
        frogCentre_ = FixedVec2(Fixed::FromInt(display->GetWidth() / 2), Fixed::FromInt(display->GetHeight() / 2));
}

TempleCompleteScreen::~TempleCompleteScreen()
{
    DeleteGameHud(hud_);
    if (GameApp* app = GetGameApp())
        app->ReleaseSprite(frogSet_);
}

bool TempleCompleteScreen::Create()
{
    GameApp* app = GetGameApp();
    // Any of the three loads failing fails Create; DrawSlide needs the frog sprite.
    if (!app || !LoadLayout(kLayoutFile, "root_temple_complete") || !app->AcquireSprite(frogSet_, "FrogAll"))
        return false;
    // The dialog is placed against the whole display.
    if (Surface* display = app->GetScreenSurface())
        SetRect(0, 0, display->GetWidth(), display->GetHeight());
    const ScreenTransition& transition = app->GetTransition();
    // A slide starts the frog at the position and angle where the previous screen left it, so the
    // two screens join without a jump.
    if (transition.kind == kTransitionSlide) {
        frogCentre_ = transition.start;
        frogAngle_ = transition.angle;
    }
    // The frame, caption and score of the finished game; the bonus the win paid shows with the
    // statistics.
    DeleteGameHud(hud_);
    // Built without throwing, so a failed allocation or a failed Load fails Create.
    hud_ = new (std::nothrow) GameHud(app, nullptr);
    if (!hud_ || !hud_->Load())
        return false;
    hud_->RefreshLabels();
    // Kept for the extra-life label that ShowWonStats fills.
    livesBonus_ = WonLivesBonus(app);
    return true;
}

void TempleCompleteScreen::Update()
{
    GameScreen::Update();
    if (dialogOpened_)
        return;
    // Set before the action runs, so the dialog opens on the first Update only; OnPress ignores
    // presses until this flag is set.
    dialogOpened_ = 1;
    RunActionFromFile(kLayoutFile, "acn_temple_dlg_on");
}

void TempleCompleteScreen::Draw()
{
    GameApp* app = GetGameApp();
    Surface* display = app ? app->GetScreenSurface() : nullptr;
    if (!display)
        return;
    // The slide overlay and the HUD are drawn after the dialog, so they sit on top of it.
    DialogWidget::Draw();
    if (IsScreenFadingIn() && app->GetTransition().kind == kTransitionSlide)
        DrawSlide(display);
    if (hud_)
        hud_->Draw(display);
}

void TempleCompleteScreen::DrawSlide(Surface* display)
{
    GameApp* app = GetGameApp();
    ScreenTransition& transition = app->GetTransition();
    // Four pieces, each at the app's quake position; while the quake countdown runs, each axis
    // takes its own jitter draw.
    for (int i = 0; i < 4; ++i) {
        Surface* piece = app->GetQuakeImage(i);
        if (!piece)
            continue;
        int x = app->QuakePosition(i).x.ToInt(), y = app->QuakePosition(i).y.ToInt();
        if (transition.quakeCountdown > 0) {
            x += app->NextJitter();
            y += app->NextJitter();
        }
        piece->Draw(display, x, y, piece->GetWidth(), piece->GetHeight(), 0, 0);
    }
    Surface* frog = frogSet_ ? frogSet_->GetFrame(0) : nullptr;
    // The frog turns about its own centre, at half its width and half its height, and scales with
    // the transition.
    if (frog && app->GetRenderer())
        app->GetRenderer()->DrawRotatedPivot(frog, display, frogCentre_.x, frogCentre_.y, frogAngle_.raw,
                                             Fixed::FromInt(frog->GetWidth() / 2),
                                             Fixed::FromInt(frog->GetHeight() / 2), transition.scale, 0);
}

DialogWidget* TempleCompleteScreen::WonStats()
{
    ScriptWidget* dialog = FindChildDialog();
    // Only a child dialog named dlg_won_stats counts; any other child dialog gives null.
    return dialog && SameText(dialog->GetName(), "dlg_won_stats") ? dynamic_cast<DialogWidget*>(dialog) : nullptr;
}

bool TempleCompleteScreen::OnKey(int key, bool down)
{
    // While the statistics are up, keys go to the dialog so its OK can be reached; otherwise every
    // key is consumed and only a key down counts as a press.
    if (WonStats())
        return DialogWidget::OnKey(key, down);
    if (down)
        OnPress();
    return true;
}

bool TempleCompleteScreen::OnPointer(int x, int y, int kind)
{
    // Likewise, only the pointer-down phase presses; moves and releases are swallowed until the
    // statistics are up.
    if (WonStats())
        return GameScreen::OnPointer(x, y, kind);
    if (kind == kPointerDown)
        OnPress();
    return true;
}

void TempleCompleteScreen::OnPress()
{
    GameApp* app = GetGameApp();
    ModeProgress* progress = CurrentProgressOf(app);
    // A press while fading would be lost with its post; a second one would post again. One before
    // the guardian's dialog is up would open the statistics under it, out of reach.
    if (!progress || pressed_ || IsScreenFading() || !dialogOpened_)
        return;
    int stage = progress->stage;
    // Past the last stage the adventure is won. The statistics open without setting pressed_, and
    // ShowWonStats refuses to build a second copy. A stage equal to kAdventureStageCount posts the
    // final level; lower stages post the map.
    if (stage > kAdventureStageCount) {
        ShowWonStats();
        return;
    }
    pressed_ = true;
    SendEvent(app, stage == kAdventureStageCount ? kEventPlayLevel : kEventAdventureMap, nullptr, 0, true);
}

void TempleCompleteScreen::ShowWonStats()
{
    // Running the action again would build a second statistics dialog.
    if (ScriptWidget::FindByName(this, "dlg_won_stats"))
        return;
    RunActionFromFile(kLayoutFile, "acn_final_head_2_stats");
    auto* dialog = dynamic_cast<DialogWidget*>(ScriptWidget::FindByName(this, "dlg_won_stats"));
    GameApp* app = GetGameApp();
    ModeProgress* progress = CurrentProgressOf(app);
    // Without the dialog or the progress, the action has run but the labels keep their layout
    // text.
    if (!dialog || !progress)
        return;
    auto number = [](int n) { return FormatText("%d", {n}); };
    SetLabel(dialog, "txt_stats_combos", number(progress->totalCombos));
    SetLabel(dialog, "txt_stats_coins", number(progress->totalCoins));
    SetLabel(dialog, "txt_stats_gaps", number(progress->gapShots));
    SetLabel(dialog, "txt_stats_maxchain", number(progress->bestChain));
    SetLabel(dialog, "txt_stats_maxcombo", number(progress->bestCombo));
    String time;
    FormatTime(time, progress->totalFrames / kFramesPerSecond);
    SetLabel(dialog, "txt_stats_total_time", time);
    if (auto* bonus = dynamic_cast<TextWidget*>(ScriptWidget::FindByName(dialog, "txt_stats_extralife_val"))) {
        WidgetDesc* desc = bonus->GetDesc();
        // The label's own text id, looked up, gives the bonus format; a widget without one falls
        // back to a plain number.
        String format = desc && !desc->txtid.IsEmpty() ? LookupText(app, desc->txtid.CStr()) : String("%d");
        SetLabel(dialog, "txt_stats_extralife_val", FormatText(format.CStr(), {static_cast<int>(livesBonus_)}));
    }
    // The tip label is looked up on the screen, not inside the statistics dialog.
    SetLabel(this, "txt_stats_tip", LookupText(app, "STR_FORTUNES_1", GameApp::Random(kFortunes)));
}

bool TempleCompleteScreen::OnEvent(Widget* sender, int code, const char* name, int param)
{
    // Only the statistics' OK button is handled here; every other event goes to the dialog.
    if (code == kMsgCommand && name && SameText(name, "btn_won_stats_ok")) {
        GameApp* app = GetGameApp();
        ModeProgress* progress = CurrentProgressOf(app);
        ProfileStore* profiles = app ? app->GetProfiles() : nullptr;
        // The won adventure's score, bonus included, goes into the table once.
        if (!scoreRecorded_ && profiles && progress) {
            scoreRecorded_ = true;
            profiles->InsertHighScore(progress->score);
            // The game is over: a record of this screen left behind by a program killed before
            // its deletion no longer stands, so the score cannot be entered twice.
            progress->stage = 0;
            app->SaveOptions();
        }
        // The resume save is deleted on every OK, whether or not the score was recorded by this
        // one.
        if (app)
            app->DeleteResumeSave();
        SendEvent(app, kEventTheEnd, nullptr, 0, true);
        return true;
    }
    return DialogWidget::OnEvent(sender, code, name, param);
}

bool TempleCompleteScreen::Serialize(Stream* stream, bool saving)
{
    // Three 32-bit words, all raw fixed values: centre x, centre y and the angle.
    static_assert(kRecordBytes == 3 * 4, "the three words below");
    Archive archive(stream, saving);
    // Loading reads into a copy, so a centre that fails the check below never reaches frogCentre_;
    // the angle is read straight into frogAngle_.
    FixedVec2 centre = frogCentre_;
    archive.SerializeWord(centre.x.raw);
    archive.SerializeWord(centre.y.raw);
    archive.SerializeWord(frogAngle_.raw);
    // Saving, or a failed read, stops here and answers with the archive's state.
    if (saving || !archive.IsOk())
        return archive.IsOk();
    // Every screen size shares the saves, and the centre says nothing of the size it is in: one off
    // this display is another's, and the frog keeps the place this screen gave it (the display's
    // centre, or where the slide to it began).
    Surface* display = GetGameApp() ? GetGameApp()->GetScreenSurface() : nullptr;
    // With no display, any centre is taken. A centre of (700, 240) saved on 800x480 is dropped on
    // 640x480, since 700 exceeds 640.
    if (!display || (centre.x >= Fixed() && centre.y >= Fixed() && centre.x <= Fixed::FromInt(display->GetWidth()) &&
                     centre.y <= Fixed::FromInt(display->GetHeight())))
        frogCentre_ = centre;
    return true;
}

TempleCompleteDialog::~TempleCompleteDialog()
{
    // The sprites are released only through a GameApp, the same way Init acquires them.
    if (auto* app = dynamic_cast<GameApp*>(application_)) {
        app->ReleaseSprite(headSet_);
        app->ReleaseSprite(frogSet_);
    }
}

bool TempleCompleteDialog::Init()
{
    auto* app = dynamic_cast<GameApp*>(application_);
    if (!app || !GameDialog::Init())
        return false;
    const LayoutTable& table = app->GetLayoutTable();
    // The orbit centres and the radius come from the display mode's layout table; the start angles
    // are random whole degrees.
    centres_[0] = Point{table.ints[kLayoutOrbit1X], table.ints[kLayoutOrbit1Y]};
    centres_[1] = Point{table.ints[kLayoutOrbit2X], table.ints[kLayoutOrbit2Y]};
    radius_ = table.ints[kLayoutOrbitRadius];
    angles_[0] = Fixed::FromInt(GameApp::Random(360));
    angles_[1] = Fixed::FromInt(GameApp::Random(360));
    // A missing sprite, or one with no frames, fails Init; Update and Draw use frame 0 of each.
    if (!app->AcquireSprite(headSet_, "head") || !app->AcquireSprite(frogSet_, "FrogAll") ||
        headSet_->GetFrameCount() < 1 || frogSet_->GetFrameCount() < 1)
        return false;
    PlaceOnOrbit(0);
    PlaceOnOrbit(1);

    ProfileStore* profiles = app->GetProfiles();
    ModeProgress* progress = CurrentProgressOf(app);
    // No progress reads as stage 1, and a row outside 0..4 falls back to row 0.
    int t = TemplePhraseIndex(progress ? progress->stage : 1);
    if (t < 0 || t > 4)
        t = 0;
    // A player who has won the adventure before gets the longer frog line built below.
    bool finishedBefore = profiles && profiles->CurrentPlayer()->adventureFinished;
    String phrases[3];
    // phrases[0] is the guardian's opening line, phrases[2] the frog's reply and phrases[1] the
    // guardian's answer; the indices match the three labels named below.
    phrases[0] = LookupText(app, "STR_TEMPLE_COMPLETE_1_1", t);
    if (!finishedBefore) {
        phrases[2] = LookupText(app, t == 3 ? "STR_RIBBIT_ASK" : "STR_RIBBIT");
    } else {
        // The frog line becomes the head text, a space, then the temple's row of
        // STR_TEMPLE_COMPLETE_F_1.
        String head = LookupText(app, t == 3 ? "STR_RIBBIT_ASK" : "STR_RIBBIT_EXCLAIM");
        String tail = LookupText(app, "STR_TEMPLE_COMPLETE_F_1", t);
        String spaced;
        String::Concat(spaced, head, String(" "));
        String::Concat(phrases[2], spaced, tail);
    }
    // Only the last temple's guardian answers the frog.
    phrases[1] = t == 3 ? LookupText(app, "STR_TEMPLE_COMPLETE_2_4") : String(" ");
    static const char* const kNames[3] = {"txt_temple_phrase1", "txt_temple_phrase2", "txt_temple_phrase3"};
    for (int i = 0; i < 3; ++i) {
        phrases_[i] = dynamic_cast<TypewriterLabel*>(ScriptWidget::FindByName(this, kNames[i]));
        if (!phrases_[i])
            continue;
        // Missing labels are skipped. The first label is shown at once, and the others wait hidden
        // until Update reveals them.
        phrases_[i]->SetText(phrases[i].IsEmpty() ? " " : phrases[i].CStr());
        phrases_[i]->Rewrap();
        if (i == 0)
            phrases_[i]->Show();
        else
            phrases_[i]->Hide();
    }
    return true;
}

void TempleCompleteDialog::PlaceOnOrbit(int which)
{
    // (0, radius) turned by the angle about the orbit's centre.
    double radians = angles_[which].ToDouble() * 3.14159265358979 / 180.0;
    // Angle 0 puts the sprite one radius below the centre. With centre (100, 100) and radius 20,
    // 90 degrees gives (80, 100).
    double x = centres_[which].x - radius_ * std::sin(radians);
    double y = centres_[which].y + radius_ * std::cos(radians);
    positions_[which] = FixedVec2(Fixed::FromDouble(x), Fixed::FromDouble(y));
}

void TempleCompleteDialog::Update()
{
    DialogWidget::Update();
    if (!headSet_ || !frogSet_)
        return;
    // Angles stay whole degrees in 0..359. The head goes forward, 359 to 1; the frog goes back, 1
    // to 359, with 360 added so the value is non-negative before the modulo.
    angles_[0] = Fixed::FromInt((angles_[0].ToInt() + kOrbitStep) % 360);
    angles_[1] = Fixed::FromInt((angles_[1].ToInt() + 360 - kOrbitStep) % 360);
    PlaceOnOrbit(0);
    PlaceOnOrbit(1);
    // The frog answers once the guardian has spoken, and the guardian once more after it.
    if (phrases_[2] && phrases_[2]->IsDone() && phrases_[1])
        phrases_[1]->Show();
    if (phrases_[0] && phrases_[0]->IsDone() && phrases_[2])
        phrases_[2]->Show();
}

void TempleCompleteDialog::Draw()
{
    GameDialog::Draw();
    auto* app = dynamic_cast<GameApp*>(application_);
    Surface* display = app ? app->GetScreenSurface() : nullptr;
    Surface* head = headSet_ ? headSet_->GetFrame(0) : nullptr;
    Surface* frog = frogSet_ ? frogSet_->GetFrame(0) : nullptr;
    if (!display || !head || !frog || !app->GetRenderer())
        return;
    // An effective alpha of 255 << 8 gives a change of 0; any lower alpha gives a negative change,
    // which fades both sprites with the dialog.
    int change = (GetEffectiveAlpha() >> 8) - 255;
    TrigTable* renderer = app->GetRenderer();
    renderer->DrawRotatedAlpha(head, display, positions_[0].x, positions_[0].y, 0, Fixed16::FromInt(1), change);
    renderer->DrawRotatedAlpha(frog, display, positions_[1].x, positions_[1].y, kFrogTurn * 256, Fixed16::FromInt(1),
                               change);
}
