/*
 * Runs the on-screen keyboard for a player's name. Init finds the 26 letter keys and the space,
 * OK, backspace and name widgets, fills the field with the current player's name, and sets the
 * captions to capitals. Keyboard characters and key presses both end in OnEvent commands. Letters
 * reach Append, which keeps the name within a length and a pixel width, and Refresh then shows OK
 * only while the name is not empty. Up and down move the focus by the row tables, and Draw adds a
 * blinking caret after the field.
 */
#include "game/screens/name_entry_dialog.h"

#include <cstring>
#include <string>

#include "engine/graphics/fill_lines.h"
#include "engine/graphics/font.h"
#include "engine/graphics/surface.h"
#include "engine/ui/button_widget.h"
#include "engine/ui/text_widgets.h"
#include "game/app/game_app.h"
#include "game/app/game_keys.h"
#include "game/app/profile_store.h"
#include "platform/keys.h"

namespace {

// Name limit in characters, and the name's measured width in the small font must stay below
// kMaxNameWidth pixels.
constexpr int kMaxNameLength = 23;
constexpr int kMaxNameWidth = 101;

// Where up (key 3) and down (key 4) lead from each letter A..Z: a letter, '^' for OK (space
// while OK is hidden), '_' for space and '<' for backspace. They follow the QWERTY rows.
constexpr char kUpFrom[] = "QHFE^RTY^UIOKJ^^^^W^^G^D^S";
constexpr char kDownFrom[] = "Z<_XDCVBKNMM<<LLAFZGJ_S_H_";

}  // namespace

bool NameEntryDialog::Init()
{
    if (!GameDialog::Init())
        return false;
    // Index 3 is overwritten, giving btnA through btnZ in turn.
    char keyName[] = "btnA";
    for (int i = 0; i < 26; ++i) {
        keyName[3] = static_cast<char>('A' + i);
        keys_[i] = RequireWidget<ButtonWidget>(keyName);
        if (!keys_[i])
            return false;
    }
    // The first widget lacking is said; the dialog does not open.
    if (!(space_ = RequireWidget<ButtonWidget>("btnSpace")) || !(nameField_ = RequireWidget<TextWidget>("txtName")) ||
        !(shiftKey_ = RequireWidget<ButtonWidget>("btnShift")) || !(backspace_ = RequireWidget<ButtonWidget>("btnBksp")) ||
        !(ok_ = RequireWidget<ButtonWidget>("btnPlayerOK")))
        return false;
    // The space key is stored after the 26 letters; GetFocusedLetter scans only the letters, so
    // space never counts as one.
    keys_[26] = space_;
    // Typed letters are always stored as capitals, so the shift key is not offered.
    shiftKey_->Hide();
    String name;
    if (auto* app = dynamic_cast<GameApp*>(application_)) {
        if (ProfileStore* profiles = app->GetProfiles())
            profiles->GetPlayerName(profiles->GetCurrentIndex(), name);
    }
    nameField_->SetText(name.CStr());
    Refresh();
    // SetShift returns early when the state is unchanged, so the captions are only rewritten if
    // shift_ was not already on.
    SetShift(true);
    return true;
}

// Never null: an empty string stands in for a missing field or text.
const char* NameEntryDialog::NameText() const
{
    const char* text = nameField_ ? nameField_->GetText().CStr() : nullptr;
    return text ? text : "";
}

String NameEntryDialog::GetName() const
{
    return String(NameText());
}

// The current player is skipped, so keeping one's own name is no clash; the comparison is
// case-sensitive.
bool NameEntryDialog::IsNameInUse() const
{
    auto* app = dynamic_cast<GameApp*>(application_);
    ProfileStore* profiles = app ? app->GetProfiles() : nullptr;
    if (!nameField_ || !profiles)
        return false;
    const char* typed = NameText();
    for (int i = 0; i < profiles->GetPlayerCount(); ++i) {
        if (i == profiles->GetCurrentIndex())
            continue;
        String other;
        profiles->GetPlayerName(i, other);
        if (std::strcmp(other.CStr() ? other.CStr() : "", typed) == 0)
            return true;
    }
    return false;
}

void NameEntryDialog::SetShift(bool on)
{
    if (on == shift_)
        return;
    shift_ = on;
    char caption[2] = {0, 0};
    for (int i = 0; i < 26; ++i) {
        caption[0] = static_cast<char>((on ? 'A' : 'a') + i);
        if (keys_[i])
            keys_[i]->SetCaption(caption);
    }
}

bool NameEntryDialog::CanAppend(const char* candidate) const
{
    // Length is checked first, then width; without a small font only the length limit applies.
    if (std::strlen(candidate) > kMaxNameLength)
        return false;
    auto* app = dynamic_cast<GameApp*>(application_);
    Font* font = app ? app->GetSmallFont() : nullptr;
    return !font || font->MeasureText(candidate) < kMaxNameWidth;
}

void NameEntryDialog::Refresh()
{
    if (!nameField_)
        return;
    nameField_->Relayout();
    if (!ok_)
        return;
    if (*NameText())
        ok_->Show();
    else
        ok_->Hide();
}

void NameEntryDialog::Append(char c)
{
    if (!nameField_)
        return;
    // Since length is at most 22 here, the candidate needs 24 bytes at most, within the 25 of the
    // buffer. "ANN" plus 'B' tries "ANNB".
    size_t length = std::strlen(NameText());
    if (length >= kMaxNameLength)
        return;
    char candidate[kMaxNameLength + 2];
    std::memcpy(candidate, NameText(), length);
    candidate[length] = c;
    candidate[length + 1] = 0;
    if (!CanAppend(candidate))
        return;
    nameField_->SetText(candidate);
    Refresh();
}

bool NameEntryDialog::OnChar(int character)
{
    // Every character is consumed. Return confirms, and space and backspace act as if their
    // buttons were pressed; codes 8 and 800 are both taken as backspace.
    if (character == '\r')
        return ConfirmTyped(), true;
    if (character == ' ')
        return OnEvent(this, kMsgCommand, "btnSpace", 0), true;
    if (character == 8 || character == 800)
        return OnEvent(this, kMsgCommand, "btnBksp", 0), true;
    OnEvent(this, kMsgTypedCharacter, nullptr, character);
    return true;
}

bool NameEntryDialog::OnEvent(Widget* sender, int code, const char* name, int param)
{
    if (code == kMsgTypedCharacter) {
        // Digits and capitals are kept as they are, small letters become capitals, and everything
        // else is dropped.
        if ((param >= 'A' && param <= 'Z') || (param >= '0' && param <= '9'))
            Append(static_cast<char>(param));
        else if (param >= 'a' && param <= 'z')
            Append(static_cast<char>(param - 'a' + 'A'));
        return true;
    }
    if (code != kMsgCommand || !name)
        return GameDialog::OnEvent(sender, code, name, param);
    if (SameText(name, "btnShift")) {
        SetShift(!shift_);
        return true;
    }
    for (int i = 0; i < 26; ++i) {
        if (keys_[i] && std::strcmp(name, keys_[i]->GetName()) == 0) {
            Append(static_cast<char>('A' + i));
            return true;
        }
    }
    if (std::strcmp(name, "btnSpace") == 0) {
        Append(' ');
        return true;
    }
    if (std::strcmp(name, "btnBksp") == 0) {
        // Removes the last character; on an empty name nothing changes.
        std::string shorter(NameText());
        if (!shorter.empty() && nameField_) {
            shorter.pop_back();
            nameField_->SetText(shorter.c_str());
            Refresh();
        }
        return true;
    }
    return GameDialog::OnEvent(sender, code, name, param);
}

// Returns the letter's character code ('A'..'Z') for a focused letter key, otherwise -1.
int NameEntryDialog::GetFocusedLetter()
{
    Widget* focus = GetFocusChild();
    if (!focus)
        return -1;
    for (int i = 25; i >= 0; --i)
        if (keys_[i] == focus)
            return 'A' + i;
    return -1;
}

// Only a keyboard sends Return as a character, so the keypad's action key still types the focused
// letter; the key press that came with the character is let go without typing.
void NameEntryDialog::ConfirmTyped()
{
    // Confirms only when OK is shown, not blocked, and this dialog is its parent's modal child.
    if (!ok_ || !ok_->IsVisible() || ok_->IsInputBlocked() || (parent_ && parent_->FindModalChild() != this))
        return;
    if (Widget* focus = GetFocusChild())
        focus->CancelPress();
    OnEvent(ok_, kMsgCommand, ok_->GetName(), 0);
}

ButtonWidget* NameEntryDialog::OkOrSpace() const
{
    return ok_ && ok_->IsVisible() ? ok_ : space_;
}

bool NameEntryDialog::OnKey(int key, bool down)
{
    // A typed space already added its blank; as the action key it would also press the focused key.
    if (key == kKeyAction && application_ && application_->GetLastKey() == VK_SPACE)
        return true;
    if (key != kKeyUp && key != kKeyDown)
        return GameDialog::OnKey(key, down);
    // Only the press moves the focus; the release is consumed.
    if (!down)
        return true;
    Widget* focus = GetFocusChild();
    Widget* target = nullptr;
    int letter = GetFocusedLetter();
    // A focused letter follows its table entry. Otherwise: down from space or backspace goes to OK
    // when shown, and up goes from space to Z, from backspace to M and from OK to space. Any other
    // case falls to the base handling as a press.
    if (letter >= 'A') {
        char to = (key == kKeyUp ? kUpFrom : kDownFrom)[letter - 'A'];
        if (to == '^')
            target = OkOrSpace();
        else if (to == '_')
            target = space_;
        else if (to == '<')
            target = backspace_;
        else
            target = keys_[to - 'A'];
    } else if (key == kKeyDown) {
        if (focus && (focus == space_ || focus == backspace_) && ok_ && ok_->IsVisible())
            target = ok_;
    } else if (focus && focus == space_) {
        target = keys_['Z' - 'A'];
    } else if (focus && focus == backspace_) {
        target = keys_['M' - 'A'];
    } else if (focus && focus == ok_) {
        target = space_;
    }
    if (!target)
        return GameDialog::OnKey(key, true);
    focusChild_ = target;
    return true;
}

void NameEntryDialog::Update()
{
    GameDialog::Update();
    ++frames_;
}

bool NameEntryDialog::IsCaretShown() const
{
    // Bit 16 of the frame counter blinks the caret, 16 frames on and 16 off (frames 16..31 show
    // it, 32..47 do not). It only shows while the dialog is fully opaque.
    return (frames_ & 16) != 0 && nameField_ && (GetEffectiveAlpha() >> 8) > 254;
}

void NameEntryDialog::Draw()
{
    GameDialog::Draw();
    Surface* screen = GetScreen();
    if (!IsCaretShown() || !screen)
        return;
    Rect field;
    nameField_->GetLayoutRect(field);
    // A 6x22 black box starts 2 pixels right of the field, its middle level with the field's, and
    // an orange 2x18 bar sits inside it.
    int left = field.x + field.w + 2;
    int top = field.y + (field.h >> 1) - 11;
    FillRectRotatedBlend(application_, screen, left, top, 6, 22, 0, 0, 0, 255);
    FillRectRotatedBlend(application_, screen, left + 2, top + 2, 2, 18, 255, 96, 0, 255);
}
