/*
 * Shows the player list as kPlayerRows buttons. Refresh captions one row per existing player with
 * a name fitted between the ticks, makes the first free row the add row with its layout caption,
 * hides the rest, and shows the delete button only when two or more players exist. Clicking a
 * player row makes that player current. The add row creates a player and opens the name entry,
 * removing the player again if no entry opened. Draw brightens the focused row and puts the tick
 * sprite at both ends of the current player's row. RemovePlayerDialog shows the current name,
 * fitted to one line where the label wraps.
 */
#include "game/screens/players_dialog.h"

#include <cstring>

#include "engine/graphics/fill_lines.h"
#include "engine/graphics/resource_entry.h"
#include "engine/graphics/resource_list.h"
#include "engine/graphics/surface.h"
#include "engine/ui/button_widget.h"
#include "engine/ui/text_widgets.h"
#include "game/app/game_app.h"
#include "game/app/game_screen.h"
#include "game/app/name_fit.h"
#include "game/app/profile_store.h"

namespace {

// How much a focused row is brightened, per channel.
constexpr int kRowLight = 64;

}  // namespace

GameApp* PlayersDialog::GetGameApp() const
{
    return dynamic_cast<GameApp*>(application_);
}

bool PlayersDialog::Init()
{
    if (!GameDialog::Init())
        return false;
    // Index 9 takes one digit per row: btn_user_0, btn_user_1 and so on.
    char rowName[] = "btn_user_0";
    for (int i = 0; i < kPlayerRows; ++i) {
        rowName[9] = static_cast<char>('0' + i);
        rows_[i] = RequireWidget<ButtonWidget>(rowName);
        if (!rows_[i])
            return false;
    }
    GameApp* app = GetGameApp();
    ResourceList* sprites = app ? app->GetSpriteList() : nullptr;
    // The dialog does not open without the tick sprite.
    LoadedValue<ResourceEntry*> tick = sprites ? sprites->Require("tick") : LoadedValue<ResourceEntry*>{};
    tick_ = tick.value;
    if (!Loaded(tick.why) || !tick_)
        return false;
    Refresh();
    return true;
}

int PlayersDialog::NameRoom(ButtonWidget* row) const
{
    Size size;
    row->GetPreferredSize(size);
    Surface* tick = tick_ && tick_->GetFrameCount() > 0 ? tick_->GetFrame(0) : nullptr;
    const int w = tick ? tick->GetWidth() : 0;
    // Width left for the name between the ticks; each end holds a tick plus half a tick of margin,
    // and half a tick more is kept free. A 200-pixel row with 16-pixel ticks leaves 200 - 48 - 8 =
    // 144.
    return size.w - 3 * w - w / 2;
}

void PlayersDialog::Refresh()
{
    GameApp* app = GetGameApp();
    ProfileStore* profiles = app ? app->GetProfiles() : nullptr;
    int count = profiles ? profiles->GetPlayerCount() : 0;
    for (int i = 0; i < kPlayerRows; ++i) {
        ButtonWidget* row = rows_[i];
        if (!row)
            continue;
        if (i < count) {
            String name;
            profiles->GetPlayerName(i, name);
            // An empty name is captioned with a single space.
            row->SetCaption(name.IsEmpty() ? " " : FitName("%s", name.CStr(), row->GetLook().font, NameRoom(row)).CStr());
            row->Show();
        } else if (i == count) {
            // The first free row adds a player: its caption is the layout's own.
            auto* desc = dynamic_cast<ButtonDesc*>(row->GetDesc());
            String caption = desc ? desc->text.caption : String();
            row->GetCaptionText(caption);
            row->SetCaption(caption.CStr());
            row->Show();
        } else {
            row->Hide();
        }
    }
    if (auto* remove = ScriptWidget::FindByName(this, "btn_players_delete")) {
        if (count < 2)
            remove->Hide();
        else
            remove->Show();
    }
    // Every refresh moves the focus back to the first row.
    focusChild_ = rows_[0];
}

int PlayersDialog::GetFocusedRow()
{
    Widget* focus = GetFocusChild();
    for (int i = 0; focus && i < kPlayerRows; ++i)
        if (rows_[i] == focus)
            return i;
    return -1;
}

void PlayersDialog::OpenNameEntry()
{
    GameApp* app = GetGameApp();
    if (GameScreen* menu = app ? app->GetStartMenu() : nullptr)
        menu->RunActionFromFile("keloui.txt", "acn_players_2_edit");
}

bool PlayersDialog::OnEvent(Widget* sender, int code, const char* name, int param)
{
    GameApp* app = GetGameApp();
    ProfileStore* profiles = app ? app->GetProfiles() : nullptr;
    if (code == kMsgCommand && name && profiles) {
        int count = profiles->GetPlayerCount();
        // Only rows holding a player select one; the add row is checked separately below.
        for (int i = 0; i < count && i < kPlayerRows; ++i) {
            if (rows_[i] && std::strcmp(name, rows_[i]->GetName()) == 0) {
                profiles->SetCurrentIndex(i);
                return true;
            }
        }
        if (count < kPlayerRows && rows_[count] && std::strcmp(name, rows_[count]->GetName()) == 0) {
            const int previous = profiles->GetCurrentIndex();
            int index = app->AddPlayer();
            // When AddPlayer fails the click falls through to the rename check and then to the
            // base handler.
            if (index >= 0) {
                profiles->SetCurrentIndex(index);
                OpenNameEntry();
                // A name entry that cannot open (and says why) leaves no nameless player behind.
                if (!app->GetNameEntry()) {
                    app->DeletePlayer(index);
                    profiles->SetCurrentIndex(previous);
                }
                return true;
            }
        }
        if (std::strcmp(name, "btn_players_rename") == 0) {
            int current = profiles->GetCurrentIndex();
            // Renaming needs a valid current player.
            if (current >= 0 && current < profiles->GetPlayerCount())
                OpenNameEntry();
            return true;
        }
    }
    return GameDialog::OnEvent(sender, code, name, param);
}

void PlayersDialog::Draw()
{
    GameDialog::Draw();
    Surface* screen = GetScreen();
    if (!screen)
        return;
    Rect rect;
    int focused = GetFocusedRow();
    if (focused >= 0) {
        rows_[focused]->GetLayoutRect(rect);
        // Additive fill, so the focused row's colours brighten by kRowLight per channel.
        FillRectRotatedAdditive(application_, screen, rect.x, rect.y, rect.w, rect.h, kRowLight, kRowLight,
                                kRowLight);
    }
    GameApp* app = GetGameApp();
    ProfileStore* profiles = app ? app->GetProfiles() : nullptr;
    int current = profiles ? profiles->GetCurrentIndex() : -1;
    Surface* tick = tick_ && tick_->GetFrameCount() > 0 ? tick_->GetFrame(0) : nullptr;
    if (current < 0 || current >= kPlayerRows || !rows_[current] || !tick)
        return;
    rows_[current]->GetLayoutRect(rect);
    int w = tick->GetWidth(), h = tick->GetHeight();
    // Ticks are centred vertically; the left one starts half a tick in from the row's left edge,
    // the right one the same distance in from the right edge.
    int y = rect.y + rect.h / 2 - h / 2;
    tick->Draw(screen, rect.x + w / 2, y, w, h, 0, 0);
    tick->Draw(screen, rect.x + rect.w - w - w / 2, y, w, h, 0, 0);
}

bool RemovePlayerDialog::Init()
{
    if (!GameDialog::Init())
        return false;
    auto* label = RequireWidget<TextWidget>("txt_remove_name");
    if (!label)
        return false;
    String name;
    if (auto* app = dynamic_cast<GameApp*>(application_)) {
        // The name shown is the current player's, that is, the one being removed.
        if (ProfileStore* profiles = app->GetProfiles())
            profiles->GetPlayerName(profiles->GetCurrentIndex(), name);
    }
    // Laid out with the dialog, which aligns its children after this. A label the layout gives a
    // width keeps to one line of it.
    if (auto* block = dynamic_cast<TextMultiWidget*>(label)) {
        label->SetText(FitNameOnOneLine("%s", name.CStr(), block).CStr());
        block->Rewrap();
    } else {
        label->SetText(name.CStr());
    }
    return true;
}
