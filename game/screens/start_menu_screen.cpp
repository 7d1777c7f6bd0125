/*
 * Runs the start menu. Create loads the sky, sun, glow, eye and eye-mask art and finds the welcome
 * text; Update scrolls the sky and cycles the glow's brightness and turn; Draw layers the sky, the
 * bottom image, the eyes, the glow, the sun and the remaining widgets in that order. While the
 * pointer is held, each eye moves along the line towards it until the mask's alpha stops it.
 * OnEvent ties the layout's buttons and actions to the player list (adding, naming and removing
 * players, and refreshing the greeting) and fills in the adventure or gauntlet continue question
 * from the player's progress and resume record.
 */
#include "game/screens/start_menu_screen.h"

#include "engine/core/format_text.h"
#include "engine/core/main_window.h"
#include "engine/core/pointer_phase.h"
#include "engine/graphics/image_loader.h"
#include "engine/graphics/surface.h"
#include "engine/graphics/trig_table.h"
#include "engine/ui/button_widget.h"
#include "engine/ui/image_widgets.h"
#include "engine/ui/string_table.h"
#include "engine/ui/text_widgets.h"
#include "engine/ui/widget_desc.h"
#include "game/app/game_app.h"
#include "game/app/game_helpers.h"
#include "game/app/name_fit.h"
#include "game/app/profile_store.h"
#include "game/app/sound_bank.h"
#include "game/screens/name_entry_dialog.h"
#include "game/screens/players_dialog.h"
#include "game/tables/display_mode.h"
#include "game/tables/map_info.h"
#include "game/tables/progression.h"

namespace {

constexpr const char* kMenuFile = "keloui.txt";
constexpr const char* kMakerPage = "https://tarvane.example/games";
// The glow's alpha runs between these two bounds, one step a frame each way.
constexpr int kGlowLow = 96;
constexpr int kGlowHigh = 224;
constexpr int kSkyStepRaw = 128;  // half a pixel a frame

// A null name never matches, so messages without a name fall through to the base handler.
bool Named(const char* name, const char* expected)
{
    return name && SameText(name, expected);
}

}  // namespace

StartMenuScreen::StartMenuScreen(GameApp* app) : GameScreen(app)
{
    // The eye mask's screen position; TrackEye adds each eye's centre, given in mask coordinates,
    // to it.
    maskOrigin_.x = GameApp::LayoutInt(application_, kLayoutEyeMaskX);
    maskOrigin_.y = GameApp::LayoutInt(application_, kLayoutEyeMaskY);
}

StartMenuScreen::~StartMenuScreen()
{
    DeleteAndNull(sky_);
    DeleteAndNull(sun_);
    DeleteAndNull(glow_);
    // welcome_ was found in this screen's widget tree, so it is only cleared here, not deleted.
    welcome_ = nullptr;
    DeleteAndNull(leftEyeImage_);
    DeleteAndNull(rightEyeImage_);
    DeleteAndNull(eyeMask_);
}

bool StartMenuScreen::LoadArt(Surface*& slot, const char* colour, const char* alpha)
{
    GameApp* app = GetGameApp();
    if (!app)
        return false;
    // The slot gets an image before anything is read, so a failed load still leaves an object for
    // the destructor to free.
    slot = app->CreateImage();
    if (!slot)
        return Loaded(LoadResult::Unmade(colour ? colour : alpha, "no memory left"));
    String folder = app->GetImageFolder();
    LoadResult why;
    // Either file may be null: the glow and mask load only alpha, the sky only colour. Alpha is
    // read only if the colour load succeeded or was skipped.
    if (colour)
        why = LoadImage(app, Joined(folder, colour).CStr(), slot).why;
    if (why.ok() && alpha)
        why = LoadAlphaImage(app, Joined(folder, alpha).CStr(), slot).why;
    return Loaded(why);
}

bool StartMenuScreen::Create()
{
    if (!LoadLayout(kMenuFile, "root_startmenu"))
        return false;
    // Any load failure ends Create at once; surfaces already made are left for the destructor.
    if (!LoadArt(sky_, "ui\\startmenu\\startmenu_sky", nullptr) ||
        !LoadArt(sun_, "ui\\startmenu\\mmsun", "ui\\startmenu\\mmsun_a"))
        return false;
    sunCentre_.x = GameApp::LayoutInt(application_, kLayoutSunX);
    sunCentre_.y = GameApp::LayoutInt(application_, kLayoutSunY);
    if (!LoadArt(glow_, nullptr, "ui\\startmenu\\mmsunglow_a"))
        return false;
    // The glow starts at its dimmest and brightening.
    glowAlpha_ = Fixed::FromInt(kGlowLow);
    glowStep_ = Fixed::FromInt(1);
    if (!LoadArt(leftEyeImage_, "ui\\startmenu\\mmeyeleft", "ui\\startmenu\\mmeyeleft_a") ||
        !LoadArt(rightEyeImage_, "ui\\startmenu\\mmeyeright", "ui\\startmenu\\mmeyeright_a"))
        return false;
    leftEye_ = Point{GameApp::LayoutInt(application_, kLayoutLeftEyeX),
                     GameApp::LayoutInt(application_, kLayoutLeftEyeY)};
    rightEye_ = Point{GameApp::LayoutInt(application_, kLayoutRightEyeX),
                      GameApp::LayoutInt(application_, kLayoutRightEyeY)};
    if (!LoadArt(eyeMask_, nullptr, "ui\\startmenu\\mmeyemask_a"))
        return false;
    // Only the mask's alpha is ever read.
    eyeMask_->FreePixels();

    GameApp* app = GetGameApp();
    // The 240x240 display mode uses its own welcome text widget.
    const char* welcomeName = app && app->GetLayoutIdCached() == kDisplayMode240x240 ? "txt_welcome240_2" : "txt_welcome";
    welcome_ = dynamic_cast<TextWidget*>(ScriptWidget::FindByName(this, welcomeName));
    UpdateWelcomeText();
    // The adventure button holds the focus when the menu opens, if the layout has one.
    if (auto* adventure = dynamic_cast<ButtonWidget*>(ScriptWidget::FindByName(this, "btn_sm_adventure")))
        SetFocusChildDirect(adventure);
    // Runs after the welcome is set up, so a first launch with no players opens the name entry
    // over the menu.
    EnsurePlayer();
    if (SoundBank* bank = app ? app->GetSoundBank() : nullptr)
        bank->PlayMusic();
    return true;
}

void StartMenuScreen::UpdateWelcomeText()
{
    GameApp* app = GetGameApp();
    ProfileStore* profiles = app ? app->GetProfiles() : nullptr;
    if (!welcome_ || !profiles)
        return;
    String format;
    // The caption holds the format with a place for the name; when the widget has none, the
    // caption from its description is used.
    welcome_->GetCaptionText(format);
    if (format.IsEmpty()) {
        if (const TextSpec* spec = GetTextSpec(welcome_->GetDesc()))
            format = spec->caption;
    }
    String name;
    profiles->GetPlayerName(profiles->GetCurrentIndex(), name);
    // A greeting without a name reads as a fault ("Welcome, !"): it waits for the first name.
    const bool named = !name.IsEmpty();
    // An empty name is formatted as a single space and the widget is then hidden, so the text is
    // set but not seen.
    if (!named)
        name.Assign(" ");
    // A greeting the layout gives a width keeps to one line of it: a long name is cut.
    const char* greeting = format.CStr() ? format.CStr() : "";
    auto* block = dynamic_cast<TextMultiWidget*>(welcome_);
    // A multi-line block fits the name onto one line of its width; a plain text widget takes the
    // whole name formatted in.
    welcome_->SetText(block ? FitNameOnOneLine(greeting, name.CStr(), block).CStr() : FormatText(greeting, {name}).CStr());
    welcome_->Relayout();
    if (named)
        welcome_->Show();
    else
        welcome_->Hide();
}

void StartMenuScreen::EnsurePlayer()
{
    GameApp* app = GetGameApp();
    ProfileStore* profiles = app ? app->GetProfiles() : nullptr;
    // Runs only when there are no players: one is added, made current and asked for a name.
    if (!profiles || profiles->GetPlayerCount() >= 1)
        return;
    int index = app->AddPlayer();
    // AddPlayer gives a negative index when no player could be added, and nothing else happens
    // then.
    if (index < 0)
        return;
    profiles->SetCurrentIndex(index);
    // A layout without the name entry opens nothing; the welcome then stays hidden.
    RunActionFromFile(kMenuFile, "acn_show_edit");
    if (auto* entry = dynamic_cast<NameEntryDialog*>(ScriptWidget::FindByName(this, "dlg_EditPlayer")))
        entry->Refresh();
}

bool StartMenuScreen::StoreTypedName()
{
    auto* entry = dynamic_cast<NameEntryDialog*>(ScriptWidget::FindByName(this, "dlg_EditPlayer"));
    GameApp* app = GetGameApp();
    ProfileStore* profiles = app ? app->GetProfiles() : nullptr;
    // Without the dialog or the profiles there is nothing to store, and returning true lets the
    // dialog close.
    if (!entry || !profiles)
        return true;
    if (entry->IsNameInUse()) {
        // The entry stays open under the message, the name unstored.
        RunActionFromFile(kMenuFile, "acn_show_same_name");
        // Returning false stops OnEvent from passing the command on, so the entry dialog stays
        // open.
        return false;
    }
    profiles->SetPlayerName(profiles->GetCurrentIndex(), entry->GetName());
    // A new player reaches global.opt before its first saved game does, so a program killed in
    // between never leaves that game under the key of no player.
    app->SaveOptions();
    UpdateWelcomeText();
    return true;
}

void StartMenuScreen::RemoveCurrentPlayer()
{
    GameApp* app = GetGameApp();
    ProfileStore* profiles = app ? app->GetProfiles() : nullptr;
    int current = profiles ? profiles->GetCurrentIndex() : -1;
    // The last player is never removed.
    if (!profiles || current < 0 || current >= profiles->GetPlayerCount() || profiles->GetPlayerCount() <= 1)
        return;
    // After the deletion, the player list dialog, if present, is refreshed and given the focus.
    app->DeletePlayer(current);
    if (auto* list = dynamic_cast<PlayersDialog*>(ScriptWidget::FindByName(this, "dlg_players"))) {
        list->Refresh();
        SetFocusChildDirect(list);
    }
}

void StartMenuScreen::Update()
{
    GameScreen::Update();
    if (sky_) {
        // The sky moves right half a pixel a frame. Once its offset reaches 0 it is pulled back by
        // one image width, so drawing always starts at or left of the screen's edge. Example:
        // width 512, offset -0.5 plus 0.5 gives 0, which becomes -512.
        skyOffset_ = Fixed::Raw(skyOffset_.raw + kSkyStepRaw);
        if (skyOffset_.raw >= 0)
            skyOffset_ = Fixed::SubtractInt(skyOffset_, sky_->GetWidth());
    }
    // The alpha rises and falls by one a frame between kGlowLow and kGlowHigh, taking about 128
    // frames each way.
    glowAlpha_ += glowStep_;
    if (glowAlpha_.GreaterThanInt(kGlowHigh)) {
        glowAlpha_ = Fixed::FromInt(kGlowHigh);
        glowStep_ = Fixed::FromInt(-1);
    } else if (glowAlpha_.LessThanInt(kGlowLow)) {
        glowAlpha_ = Fixed::FromInt(kGlowLow);
        glowStep_ = Fixed::FromInt(1);
    }
    // The glow turns one degree a frame, kept within 0 to 360.
    glowAngle_ = Fixed::SubtractInt(glowAngle_, 1);
    if (glowAngle_.LessThanInt(0))
        glowAngle_ = glowAngle_ + Fixed::FromInt(360);
}

void StartMenuScreen::DrawSky(Surface* display)
{
    int width = sky_->GetWidth();
    int x = skyOffset_.ToInt();
    // The do-while draws at least one tile, and more follow until the screen's width is covered; a
    // zero-width sky stops after one.
    do {
        sky_->Draw(display, x, 0, width, sky_->GetHeight(), 0, 0);
        x += width;
    } while (x < display->GetWidth() && width > 0);
}

void StartMenuScreen::DrawCentred(Surface* image, Surface* display, Point centre)
{
    // The point given is the image's centre, as TrackEye computes it for the eyes.
    if (image)
        image->Draw(display, centre.x - image->GetWidth() / 2, centre.y - image->GetHeight() / 2, image->GetWidth(),
                    image->GetHeight(), 0, 0);
}

void StartMenuScreen::Draw()
{
    GameApp* app = GetGameApp();
    Surface* display = app ? app->GetScreenSurface() : nullptr;
    if (!display)
        return;
    if (sky_)
        DrawSky(display);
    // With an img_startmenu_bottom widget, it is drawn first, then the eyes, glow and sun over it,
    // and the other children last. Without it, all children are drawn before the eyes and sun.
    auto* bottom = dynamic_cast<ImageWidget*>(ScriptWidget::FindByName(this, "img_startmenu_bottom"));
    if (bottom)
        bottom->Draw();
    else
        DialogWidget::Draw();
    DrawCentred(leftEyeImage_, display, leftEye_);
    DrawCentred(rightEyeImage_, display, rightEye_);
    // The glow is skipped at alpha 0 or below, or when there is no renderer; it turns about the
    // sun's centre at scale 1.
    if (glow_ && glowAlpha_.raw > 0) {
        if (TrigTable* renderer = app->GetRenderer())
            renderer->DrawRotatedTinted(glow_, display, Fixed::FromInt(sunCentre_.x), Fixed::FromInt(sunCentre_.y),
                                        glowAngle_.raw, Fixed16::FromInt(1), 255, 255, 0, glowAlpha_.ToInt() - 255);
    }
    DrawCentred(sun_, display, sunCentre_);
    if (bottom)
        DrawChildrenExcept(bottom);
}

bool StartMenuScreen::OnPointer(int x, int y, int kind)
{
    // A press or drag holds the pointer and any other kind releases it; while released, the eyes
    // stay where they were.
    pointerHeld_ = kind == kPointerDown || kind == kPointerMove;
    UpdateEyes(x, y);
    // Children are tried topmost first. A modal child takes every pointer event, hit or not, and
    // gets the focus; events that reach no child are still consumed.
    for (int i = children_.Count() - 1; i >= 0; --i) {
        Widget* child = ChildAt(i);
        if (!child->IsVisible() || !(child->HitTest(x, y) || child->IsModal()))
            continue;
        SetFocusChild(child);
        return child->OnPointer(x, y, kind);
    }
    return true;
}

void StartMenuScreen::UpdateEyes(int x, int y)
{
    if (!pointerHeld_)
        return;
    Point pointer{x, y};
    // Each eye uses its own centre in mask coordinates from the layout, with the shared mask and
    // origin.
    TrackEye(eyeMask_, leftEyeImage_,
             Point{GameApp::LayoutInt(application_, kLayoutLeftEyeCentreX),
                   GameApp::LayoutInt(application_, kLayoutLeftEyeCentreY)},
             maskOrigin_, pointer, leftEye_);
    TrackEye(eyeMask_, rightEyeImage_,
             Point{GameApp::LayoutInt(application_, kLayoutRightEyeCentreX),
                   GameApp::LayoutInt(application_, kLayoutRightEyeCentreY)},
             maskOrigin_, pointer, rightEye_);
}

bool StartMenuScreen::TrackEye(const Surface* mask, const Surface* eye, Point centre, Point origin, Point pointer,
                               Point& out)
{
    if (!mask || !eye)
        return false;
    FixedVec2 c(Fixed::FromInt(centre.x), Fixed::FromInt(centre.y));
    // c is the eye's centre in the mask and s the same point on screen; d is the unit direction
    // from s to the pointer.
    FixedVec2 s(Fixed::FromInt(origin.x + centre.x), Fixed::FromInt(origin.y + centre.y));
    FixedVec2 d(Fixed::FromInt(pointer.x) - s.x, Fixed::FromInt(pointer.y) - s.y);
    d.Normalize();
    const Fixed tenth = Fixed::FromDouble(0.1);
    // When neither component is over 0.1, the direction is too small to follow and the eye keeps
    // its position.
    if (Fixed::Abs(d.x) <= tenth && Fixed::Abs(d.y) <= tenth)
        return false;
    const uint8_t* alpha = mask->GetAlpha();
    if (!alpha)
        return false;
    int width = mask->GetWidth(), height = mask->GetHeight();
    int i = 0;
    // Walks from the centre one pixel a step along d until it leaves the mask or meets alpha over
    // 128; i is then the free distance.
    for (;; ++i) {
        Fixed qx = c.x + Fixed::MultiplyInt(d.x, i), qy = c.y + Fixed::MultiplyInt(d.y, i);
        if (qx.raw < 0 || qy.raw < 0 || qx.GreaterOrEqualInt(width) || qy.GreaterOrEqualInt(height))
            break;
        int px = qx.ToInt(), py = qy.ToInt();
        // Mask coordinates are converted to the surface's stored layout, whose rows are
        // GetRawWidth apart.
        ToSurfaceCoords(mask, px, py);
        if (alpha[static_cast<size_t>(py) * static_cast<size_t>(mask->GetRawWidth()) + static_cast<size_t>(px)] > 128)
            break;
    }
    // The eye stops half its height plus one short of the wall, and never behind the centre.
    // Example: a wall after 20 steps and an eye 16 high give r = 20 - 8 - 1 = 11.
    int r = i - eye->GetHeight() / 2 - 1;
    if (r < 0)
        r = 0;
    // The result is a screen position, which DrawCentred uses as the eye's centre.
    out.x = (s.x + Fixed::MultiplyInt(d.x, r)).ToInt();
    out.y = (s.y + Fixed::MultiplyInt(d.y, r)).ToInt();
    return true;
}

// The saves of a player put in use are judged as the start judges them.
void StartMenuScreen::JudgePlayerInUse()
{
    if (GameApp* app = GetGameApp())
        app->JudgePlayerInUse();
}

namespace {

// What Continue brings of an adventure whose record stands at no stage.
const char* ContinueBringsKey(const GameApp::ResumeInfo& info)
{
    // An unreadable record says so. Otherwise the key follows the screen the record was left on,
    // and any other screen is read as resuming where the player left off.
    if (!info.readable)
        return "STR_CONTINUE_UNREADABLE";
    switch (info.screen) {
    case kScreenIdStageComplete: return "STR_CONTINUE_WON_DOOR";
    case kScreenIdTempleComplete: return "STR_CONTINUE_WON_TEMPLE";
    case kScreenIdEnd: return "STR_CONTINUE_WON_END";
    default: return "STR_CONTINUE_WHERE_LEFT";
    }
}

}  // namespace

bool StartMenuScreen::FillContinueText(TextMultiWidget* text, int mode)
{
    GameApp* app = GetGameApp();
    ProfileStore* profiles = app ? app->GetProfiles() : nullptr;
    StringTable* table = app ? app->GetLanguageTable() : nullptr;
    if (!text || !profiles || !table)
        return false;
    WidgetDesc* desc = text->GetDesc();
    // The widget's txtid names the format in the language table. A widget without one, or a
    // missing format, is left unchanged and false is returned.
    if (!desc || desc->txtid.IsEmpty())
        return false;
    String format;
    table->Lookup(format, desc->txtid.CStr());
    if (format.IsEmpty())
        return false;
    const ModeProgress& progress = profiles->CurrentPlayer()->progress[mode];
    GameApp::ResumeInfo info;
    // Without a saved record, the level comes from the player's progress.
    const bool saved = app->ReadResumeInfo(mode, info);
    if (!saved)
        info.level = progress.stage;
    // A held record is never played: the question says it is held, not a place or score it will
    // not show. An adventure's record of no stage (a won game's door, temple or end screen, or one
    // that cannot be read) has no place to show either: the question says what Continue brings.
    auto* held = dynamic_cast<TextMultiWidget*>(ScriptWidget::FindByName(this, "txt_continue_held"));
    Widget* labels = ScriptWidget::FindByName(this, mode == 0 ? "txt_continue_adventure_labels"
                                                               : "txt_continue_gauntlet_labels");
    // Only an adventure with a saved record can be at no stage: a level outside 1 to
    // kAdventureStageCount then means a finished screen's record or an unreadable one.
    const bool noStage = saved && mode == 0 && (info.level < 1 || info.level > kAdventureStageCount);
    if (held && (info.held || noStage)) {
        String said;
        // A held record takes precedence over the no-stage text.
        table->Lookup(said, info.held ? "STR_CONTINUE_HELD" : ContinueBringsKey(info));
        held->SetText(said.CStr());
        held->Rewrap();
        held->Show();
        if (labels)
            labels->Hide();
        // The labels and the main text are hidden so that only the message shows.
        text->Hide();
        return true;
    }
    if (held)
        held->Hide();
    const int level = info.level;
    // The record's running score is added to the progress score without overflowing.
    const int32_t score = SaturatedAdd(progress.score, info.running);
    String mapName;
    String content;
    if (mode == 0) {
        // This check is also reached without a record, when the progress stage lies outside the
        // adventure.
        if (level < 1 || level > kAdventureStageCount)
            return false;
        MapDisplayName(mapName, app, AdventureStageMaps[level - 1]);
        // The adventure format takes the door, the stage within the door, the map name and the
        // score; level 5, for example, gives DoorOfStage(5) and StageInDoor(5).
        content = FormatText(format.CStr(), {Adventure::DoorOfStage(level), Adventure::StageInDoor(level), mapName,
                                             static_cast<int>(score)});
    } else {
        // The level and its rank of four, so the name and score fall where the text shows them.
        MapDisplayName(mapName, app, progress.gauntletMap);
        content = FormatText(format.CStr(),
                             {level, Gauntlet::RankOfLevel(level) + 1, mapName, static_cast<int>(score)});
    }
    text->SetText(content.CStr());
    text->Rewrap();
    return true;
}

bool StartMenuScreen::OnEvent(Widget* sender, int code, const char* name, int param)
{
    if (code == kMsgCommand) {
        // Each named button here consumes the command. The player buttons below pass it on to the
        // base handler, so the layout's binding can close their dialog.
        if (Named(name, "btn_sm_help")) {
            RunActionFromFile(kMenuFile, "acn_help_full_on");
            return true;
        }
        if (Named(name, "btn_help_support")) {
            RunActionFromFile(kMenuFile, "acn_helpfull_2_support");
            return true;
        }
        if (Named(name, "btn_sm_quit")) {
            // A chosen quit is no failure.
            if (application_)
                application_->RequestQuit(0);
            return true;
        }
        if (Named(name, "btn_get_more_games")) {
            OpenUrl(kMakerPage);
            return true;
        }
        if (Named(name, "btnPlayerOK")) {
            // Only a stored name goes on to judging the player's saves and closing the dialog.
            if (!StoreTypedName())
                return true;
            JudgePlayerInUse();
        } else if (Named(name, "btn_players_ok")) {
            UpdateWelcomeText();
            JudgePlayerInUse();
        } else if (Named(name, "btn_remove_yes")) {
            // Removal is refused for the last player, but the command is still passed on below.
            RemoveCurrentPlayer();
        }
        // The binding closes the dialog once its work above is done.
        return DialogWidget::OnEvent(sender, code, name, param);
    }
    if (code == kMsgActionRun) {
        bool adventure = Named(name, "acn_confirm_adventure");
        if (adventure || Named(name, "acn_confirm_gauntlet")) {
            // Mode 0 fills the adventure question and mode 1 the gauntlet's; the action is
            // consumed either way.
            auto* text = dynamic_cast<TextMultiWidget*>(ScriptWidget::FindByName(this, "txt_continue_2"));
            // Only the adventure's question goes without the text it cannot fill.
            if (!FillContinueText(text, adventure ? 0 : 1) && text && adventure)
                text->Hide();
            return true;
        }
        return DialogWidget::OnEvent(sender, code, name, param);
    }
    if (code == kMsgChildClosed) {
        // The button that opened the closed dialog gets the focus back: options and gauntlet by
        // name, anything else the adventure button. This is skipped while a modal child holds the
        // focus.
        const char* opener = Named(name, "dlg_options")             ? "btn_sm_options"
                             : Named(name, "dlg_continue_gauntlet") ? "btn_sm_gauntlet"
                                                                    : "btn_sm_adventure";
        auto* button = dynamic_cast<ButtonWidget*>(ScriptWidget::FindByName(this, opener));
        if (button && (!focusChild_ || !focusChild_->IsModal()))
            SetFocusChild(button);
    }
    // Closed-child messages and all other messages still reach the base handler.
    return DialogWidget::OnEvent(sender, code, name, param);
}
