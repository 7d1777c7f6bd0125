/*
 * The help screen of the game: it loads its layout and the "Tap" sprite set, builds one HelpScene
 * per page through RunHelpScript, and each frame builds again any scene that is no longer busy
 * before updating them all, so every page's demonstration loops. Drawing puts the backdrop first,
 * then the scenes, then the other widgets over them. The OK button, or the back key, sends the
 * screen's OkEvent to the application: the start menu here, the level to play for the in-game
 * variant. The "don't show" box mirrors the profile's skipHelp flag in both directions.
 */
#include "game/help/help_screen.h"

#include <new>

#include "engine/graphics/resource_entry.h"
#include "engine/graphics/wrapped_text.h"
#include "engine/ui/button_widget.h"
#include "engine/ui/string_table.h"
#include "engine/ui/text_widgets.h"
#include "game/app/game_app.h"
#include "game/app/game_events.h"
#include "game/app/game_keys.h"
#include "game/app/profile_store.h"
#include "game/help/help_scripts.h"

namespace {

bool Named(const char* name, const char* expected)
{
    // A null name never matches.
    return name && SameText(name, expected);
}

// Every device this game runs on has a touch screen; the keypad wording is never needed.
bool HasTouchScreen()
{
    return true;
}

}  // namespace

HelpScreen::HelpScreen(GameApp* app) : GameScreen(app) {}

HelpScreen::~HelpScreen()
{
    // The scenes go before the tap set is released, since their scripts were handed its first
    // frame as tapImage_.
    for (HelpScene*& scene : scenes_)
        DeleteAndNull(scene);
    if (GameApp* app = GetGameApp())
        app->ReleaseSprite(tapSet_);
    tapImage_ = nullptr;
}

int HelpScreen::OkEvent() const
{
    return kEventStartMenu;
}

int HelpScreenInGame::OkEvent() const
{
    return kEventPlayLevel;
}

bool HelpScreen::Create()
{
    if (!LoadLayout("keloui.txt", "root_help"))
        return false;
    GameApp* app = GetGameApp();
    if (!app || !app->AcquireSprite(tapSet_, "Tap"))
        return false;
    // This first frame of the set is the picture every page's script receives.
    tapImage_ = tapSet_->GetFrame(0);
    if (!tapImage_)
        return false;
    StringTable* table = app->GetLanguageTable();
    // Without a language table the caption is a single space, and BuildPage also passes " " for an
    // empty caption, so the scripts never receive null.
    if (HasTouchScreen() && table)
        table->Lookup(caption_, "STR_TAP");
    else
        caption_.Assign(" ");
    // One page that fails to build fails the whole screen.
    for (int page = 0; page < kHelpPageCount; ++page)
        if (!BuildPage(page))
            return false;
    if (ScriptWidget* ok = ScriptWidget::FindByName(this, "btn_help_ok"))
        focusChild_ = ok;
    auto* box = dynamic_cast<CheckBoxWidget*>(ScriptWidget::FindByName(this, "chk_dontshow"));
    ProfileStore* profiles = app->GetProfiles();
    if (box && profiles)
        box->SetChecked(profiles->skipHelp);
    return true;
}

HelpScene* HelpScreen::GetScene(int page) const
{
    return page >= 0 && page < kHelpPageCount ? scenes_[page] : nullptr;
}

bool HelpScreen::BuildPage(int page)
{
    if (page < 0 || page >= kHelpPageCount)
        return false;
    // The old scene is deleted first, so a rebuild replaces it. A failed allocation leaves the
    // slot null, and Update tries again next frame because a null scene counts as not busy.
    DeleteAndNull(scenes_[page]);
    scenes_[page] = new (std::nothrow) HelpScene(GetGameApp(), page, this, 0, 0);
    if (!scenes_[page])
        return false;
    return RunHelpScript(*scenes_[page], page, tapImage_, caption_.CStr() ? caption_.CStr() : " ");
}

void HelpScreen::Update()
{
    GameScreen::Update();
    // A finished demonstration starts again from the beginning in the next frame.
    for (int page = 0; page < kHelpPageCount; ++page)
        if (!scenes_[page] || !scenes_[page]->IsBusy())
            BuildPage(page);
    // Scenes built this frame are updated in the same frame.
    for (HelpScene* scene : scenes_)
        if (scene)
            scene->Update();
}

void HelpScreen::Draw()
{
    ScriptWidget* backdrop = GetBackgroundWidget();
    if (backdrop)
        backdrop->Draw();
    for (HelpScene* scene : scenes_)
        if (scene)
            scene->Draw();
    DrawChildrenExcept(backdrop);
}

int HelpScreen::GetTextPlaces(TextPlace* out, int max)
{
    int count = 0;
    for (const HelpScene* scene : scenes_) {
        // Only text items yield lines; other items leave the block null and add nothing.
        for (int i = 0; scene && i < scene->GetItemCount(); ++i) {
            auto* caption = dynamic_cast<const HelpTextItem*>(scene->GetItem(i));
            const WrappedText* block = caption ? caption->GetBlock() : nullptr;
            // A line's place is the scene origin plus the item's left and top, then the block's
            // own offset for that line.
            const int x = scene->GetOriginX() + (caption ? caption->left : 0);
            const int y = scene->GetOriginY() + (caption ? caption->top : 0);
            for (int line = 0; block && line < block->GetLineCount(); ++line) {
                const char* text = block->GetLine(line)->CStr();
                if (!text || !*text)
                    continue;
                // Every non-empty line is counted, even past max, but only the first max are
                // written, so the result tells the caller how much room it needed. For example, 3
                // lines with max 2 writes two entries and returns 3.
                if (count < max)
                    out[count] = PlaceText(caption->GetFont(), block->GetLineX(line, x, caption->GetFont()),
                                           block->GetLineY(line, y, caption->GetFont(), 0), text);
                ++count;
            }
        }
    }
    return count;
}

bool HelpScreen::OnKey(int key, bool down)
{
    // While a modal child is open, even the back key goes to the dialog's own handling.
    if (FindModalChild() || key != kKeyBack)
        return DialogWidget::OnKey(key, down);
    // The back key acts as the OK button, on its release.
    if (!down)
        SendEvent(this, kMsgCommand, "btn_help_ok", 0);
    return true;
}

bool HelpScreen::OnEvent(Widget* sender, int code, const char* name, int param)
{
    if (code == kMsgCommand && Named(name, "btn_help_ok")) {
        if (application_)
            SendEvent(application_, OkEvent(), nullptr, 0, true);
        return true;
    }
    if (code == kMsgCheckToggled && Named(name, "chk_dontshow")) {
        GameApp* app = GetGameApp();
        if (ProfileStore* profiles = app ? app->GetProfiles() : nullptr)
            profiles->skipHelp = param != 0;
        return true;
    }
    return DialogWidget::OnEvent(sender, code, name, param);
}
