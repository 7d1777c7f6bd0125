/*
 * Draws and handles the game's own widgets. Text buttons take caption offsets from the layout and
 * play a sound when pressed, and radios have a selected look. A tiled background dims the screen
 * behind its dialog, a tuner draws a two-colour label, and tick boxes draw a tiled underline.
 * RemappedAlpha is shared by several draws so that controls stay invisible through the first half
 * of a fade. TickBox loads its underline sprites in Init and releases them in its destructor.
 */
#include "game/app/game_widgets.h"

#include "engine/core/options_record.h"
#include "engine/graphics/fill_lines.h"
#include "engine/graphics/font.h"
#include "engine/graphics/resource_entry.h"
#include "engine/graphics/surface.h"
#include "engine/graphics/surface_helpers.h"
#include "engine/ui/dialog_widget.h"
#include "engine/ui/widget_desc.h"
#include "game/app/game_app.h"
#include "game/app/sound_bank.h"

namespace {

GameApp* AsGameApp(Application* app)
{
    return dynamic_cast<GameApp*>(app);
}

int ScreenHeight(Application* app)
{
    Surface* screen = app ? app->GetScreenSurface() : nullptr;
    // Gives 0 without an app or surface, and 0 also passes the "< 480" small-screen checks.
    return screen ? screen->GetHeight() : 0;
}

// A format that takes one integer at most: anything else would read arguments never given.
bool TakesOneInteger(const char* format)
{
    // Examples: "%d%%" and plain text pass, while "%s", "%ld", "%.2d" and "%d of %d" fail. A
    // trailing lone '%' fails at the terminator without reading past it.
    int conversions = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%')
            continue;
        while (*p == '-' || *p == '+' || *p == ' ' || *p == '0' || *p == '#' || (*p >= '0' && *p <= '9'))
            ++p;
        if ((*p != 'd' && *p != 'i') || ++conversions > 1)
            return false;
    }
    return true;
}

}  // namespace

int RemappedAlpha(int32_t effectiveAlpha)
{
    // The alpha byte sits in bits 8 to 15. Below 255, a byte of 128 or less maps to 0 and anything
    // higher is doubled past 128: 192 becomes 128 and 254 becomes 252.
    int a = (effectiveAlpha >> 8) & 255;
    if (a < 255)
        a = a > 128 ? (a - 128) * 2 : 0;
    return a;
}

GameApp* TextButton::GetGameApp() const
{
    return AsGameApp(application_);
}

Point TextButton::CentredCaptionOrigin()
{
    return CentredCaption();
}

bool TextButton::Init()
{
    if (!ButtonWidget::Init())
        return false;
    GameApp* app = GetGameApp();
    // Without a GameApp, the base init alone is enough.
    if (!app)
        return true;
    if (look_.font && look_.font == app->GetMainFont()) {
        captionX_ = GameApp::LayoutInt(app, kLayoutCaptionX);
        captionY_ = GameApp::LayoutInt(app, kLayoutCaptionY);
    }
    auto* desc = dynamic_cast<ButtonDesc*>(desc_);
    // The letter image set overrides the main-font offsets. The small-font nudge applies only when
    // the letter set does not, and adds 2 to whatever offset is already there.
    if (desc && SameText(desc->image.set.CStr(), "btn_letter")) {
        captionX_ = GameApp::LayoutInt(app, kLayoutLetterCaptionX);
        captionY_ = GameApp::LayoutInt(app, kLayoutLetterCaptionY);
    } else if (look_.font && look_.font == app->GetSmallFont() && ScreenHeight(app) < 480) {
        captionX_ += 2;
    }
    return true;
}

void TextButton::Draw()
{
    if (effectiveAlpha_ <= 0)
        return;
    DrawImage();
    DrawCaption();
}

Point TextButton::CaptionPlace()
{
    Point at = CentredCaption();
    at.x += captionX_;
    at.y += captionY_;
    return at;
}

bool TextButton::HitTest(int x, int y)
{
    // A button without an image is hit by its own rectangle, but only when it is larger than 1×1.
    if (!image_.entry && width_ > 1 && height_ > 1)
        return PointInRect(x, y, Rect{x_, y_, width_, height_});
    return ButtonWidget::HitTest(x, y);
}

bool TextButton::SendEvent(Widget* target, int code, const char* name, int param, bool fade)
{
    // The sound plays before the event is passed on; a missing sound bank is skipped.
    if (code == kMsgPressed) {
        GameApp* app = GetGameApp();
        if (SoundBank* bank = app ? app->GetSoundBank() : nullptr)
            bank->Play(kButtonSound);
    }
    return ButtonWidget::SendEvent(target, code, name, param, fade);
}

Point ControlRadio::CaptionPlace()
{
    // A selected radio ignores the layout offsets and centres its caption.
    return selected_ ? CentredCaption() : TextButton::CaptionPlace();
}

void ControlRadio::Draw()
{
    if (!selected_) {
        TextButton::Draw();
        return;
    }
    Surface* screen = GetScreen();
    if (!screen || effectiveAlpha_ <= 0)
        return;
    int alpha = RemappedAlpha(effectiveAlpha_);
    Point centre;
    GetCenter(centre);
    if (image_.entry) {
        // The selected look uses frame 2 when the image has more than two frames, otherwise frame
        // 0.
        int frame = image_.GetFrameCount() > 2 ? 2 : 0;
        if (Surface* image = image_.entry->GetFrame(frame))
            image->Draw(screen, centre.x - image->GetWidth() / 2, centre.y - image->GetHeight() / 2,
                        image->GetWidth(), image->GetHeight(), 0, alpha - 255);
    }
    if (caption_.IsEmpty() || !look_.font)
        return;
    // A pressed caption moves 1 pixel down and right unless input is blocked.
    int shift = pressed_ && !IsInputBlocked() ? 1 : 0;
    const char* text = caption_.CStr();
    int r = pressed_ ? 255 : 254, g = pressed_ ? 249 : 155, b = pressed_ ? 202 : 0;
    Point at = CaptionPlace();
    look_.font->DrawText(screen, at.x + shift, at.y + shift, text, r, g, b, look_.effect, alpha, nullptr);
}

bool GameTiledBg::IsDialogBackground()
{
    auto* dialog = dynamic_cast<DialogWidget*>(parent_);
    auto* desc = dialog ? dynamic_cast<DialogDesc*>(dialog->GetDesc()) : nullptr;
    // True only when the parent dialog's description names this widget as its background.
    return desc && desc_ && !desc->background.IsEmpty() && SameText(desc->background.CStr(), desc_->name.CStr());
}

void GameTiledBg::Draw()
{
    Surface* screen = GetScreen();
    if (screen && IsDialogBackground()) {
        int level = TextAlphaByte(effectiveAlpha_);
        // The whole screen is dimmed in black, fading with the widget's alpha but never darker
        // than 128. The tiles are drawn on top.
        FillRectRotatedBlend(application_, screen, 0, 0, screen->GetWidth(), screen->GetHeight(), 0, 0, 0,
                             level < 128 ? level : 128);
    }
    DrawTiles();
}

bool GameTuner::Init()
{
    if (!TunerWidget::Init())
        return false;
    // Sound and music tuners are marked so that Draw can dim them when the options say mute.
    volume_ = SameText(GetName(), "tuner_Sound") || SameText(GetName(), "tuner_Music");
    return true;
}

void GameTuner::SetLabels(const char* format, const char* zeroLabel)
{
    labelFormat_.Assign(format);
    zeroLabel_.Assign(zeroLabel);
}

String GameTuner::GetLabel() const
{
    String label;
    // Order: the zero label at value 0, then the format filled with the value, then the format
    // text as it is. Example: "%d%%" with value 40 gives "40%".
    if (GetValue() == 0 && !zeroLabel_.IsEmpty())
        label = zeroLabel_;
    else if (!labelFormat_.IsEmpty() && TakesOneInteger(labelFormat_.CStr()))
        label.Format(labelFormat_.CStr(), GetValue());
    else if (!labelFormat_.IsEmpty())
        label = labelFormat_;
    return label;
}

void GameTuner::Draw()
{
    Surface* screen = GetScreen();
    // Nothing is drawn until the alpha byte passes 128, matching where RemappedAlpha starts above
    // 0.
    if (!screen || ((effectiveAlpha_ >> 8) & 255) <= 128)
        return;
    int alpha = RemappedAlpha(effectiveAlpha_);
    int trackFrame = 0, handleFrame = 0;
    // Dragging uses track frame 1 and handle frame 2, focus uses frame 1 for both, and otherwise
    // both use frame 0.
    if (dragging_) {
        trackFrame = 1;
        handleFrame = 2;
    } else if (parent_ && parent_->GetFocusChild() == this) {
        trackFrame = handleFrame = 1;
    }
    int adjust = alpha - 255;
    OptionsRecord* options = application_ ? application_->GetOptions() : nullptr;
    if (volume_ && options && options->mute)
        adjust -= 128;
    int fill = offsetLeft_ + handlePosition_;
    // At −255 or below the track and handle are skipped, but the label is still drawn.
    if (adjust > -255) {
        if (Surface* track = track_.entry ? track_.entry->GetFrame(trackFrame) : nullptr)
            track->Draw(screen, x_, y_, track->GetWidth(), track->GetHeight(), 0, adjust);
        if (Surface* handle = handle_.entry ? handle_.entry->GetFrame(handleFrame) : nullptr) {
            // The handle centre sits at offset plus position along the slider's axis and at half
            // the thickness across it.
            int cx = vertical_ ? x_ + thickness_ / 2 : x_ + fill;
            int cy = vertical_ ? y_ + fill : y_ + thickness_ / 2;
            handle->Draw(screen, cx - handle->GetWidth() / 2, cy - handle->GetHeight() / 2, handle->GetWidth(),
                         handle->GetHeight(), 0, adjust);
        }
    }
    GameApp* app = AsGameApp(application_);
    Font* font = app ? app->GetSmallFont() : nullptr;
    String label = GetLabel();
    if (!font || label.IsEmpty())
        return;
    Point at = LabelOrigin(font, label);
    // The filled part's label is yellow, the rest grey; the clip sizes are fixed numbers.
    int split = x_ + fill;
    // The left clip covers x below the split and the right clip covers the rest, so the label
    // changes colour at the handle.
    Rect left{0, 0, split, 320}, right{split, 0, 480 - split, 320};
    font->DrawText(screen, at.x, at.y, label.CStr(), 255, 255, 128, 0, alpha, &left);
    font->DrawText(screen, at.x, at.y, label.CStr(), 224, 224, 224, 0, alpha, &right);
}

Point GameTuner::LabelOrigin(const Font* font, const String& label) const
{
    // Centring uses the width of the format text when there is one, so the position does not move
    // as the value changes.
    int w = labelFormat_.IsEmpty() ? 0 : font->MeasureText(labelFormat_.CStr());
    if (w == 0)
        w = font->MeasureText(label.CStr());
    Point at;
    at.x = x_ + width_ / 2 - w / 2;
    at.y = y_ + 15;
    return at;
}

int GameTuner::GetTextPlaces(TextPlace* out, int max)
{
    GameApp* app = AsGameApp(application_);
    Font* font = app ? app->GetSmallFont() : nullptr;
    String label = GetLabel();
    if (!font || label.IsEmpty())
        return 0;
    // Reports the same label and origin that Draw uses, or 0 places when there is no font or
    // label.
    return PutTextPlace(out, max, font, LabelOrigin(font, label), label.CStr());
}

GameApp* TickBox::GetGameApp() const
{
    return AsGameApp(application_);
}

TickBox::~TickBox()
{
    // Releases the two sprites Init acquired; without a GameApp nothing is released.
    if (GameApp* app = GetGameApp()) {
        app->ReleaseSprite(underline_);
        app->ReleaseSprite(underlineEnd_);
    }
}

bool TickBox::Init()
{
    if (!CheckBoxWidget::Init())
        return false;
    GameApp* app = GetGameApp();
    // Init fails unless both sprites load and come back non-null.
    return app && Loaded(app->RequireSprite(underline_, "tick_ul_1")) && underline_ &&
           Loaded(app->RequireSprite(underlineEnd_, "tick_ul_2")) && underlineEnd_;
}

void TickBox::Draw()
{
    Surface* screen = GetScreen();
    if (!screen || effectiveAlpha_ <= 0)
        return;
    bool blocked = IsInputBlocked();
    int shift = pressed_ && !blocked ? 1 : 0;
    int boxX = 0, boxY = 0;
    DrawBox(screen, blocked, boxX, boxY);
    if (caption_.IsEmpty() || !look_.font)
        return;
    const char* text = caption_.CStr();
    Point at = CaptionPlace();
    look_.font->DrawText(screen, at.x + shift, at.y + shift, text, look_.red, look_.green, look_.blue, look_.effect,
                         TextAlphaByte(effectiveAlpha_), nullptr);
    int left = 0, right = 0, top = 0;
    // GetUnderline fails without a tile, caption or font, and then only the caption is drawn.
    if (!GetUnderline(left, right, top))
        return;
    // The underline is drawn opaque whatever the fade: its tiles up to the end piece, then that.
    Surface* tile = underline_->GetFrame(0);
    Surface* end = underlineEnd_ ? underlineEnd_->GetFrame(0) : nullptr;
    const int tilesEnd = right - (end ? end->GetWidth() : 0);
    // Tiles repeat from left until they reach the end piece's start, which is right minus the end
    // piece's width.
    for (int tx = left; tx < tilesEnd; tx += tile->GetWidth())
        tile->Draw(screen, tx, top, tile->GetWidth(), tile->GetHeight(), 0, 0);
    if (end)
        end->Draw(screen, tilesEnd, top, end->GetWidth(), end->GetHeight(), 0, 0);
}

bool TickBox::GetUnderline(int& left, int& right, int& top)
{
    Surface* tile = underline_ ? underline_->GetFrame(0) : nullptr;
    if (!tile || tile->GetWidth() <= 0 || caption_.IsEmpty() || !look_.font)
        return false;
    // From the box's top right corner, or the widget's place without a box.
    int ux = x_, uy = y_, boxX = 0, boxY = 0;
    // BoxFrame also reports the box's position, which places the underline at the box's top right.
    if (Surface* box = BoxFrame(IsInputBlocked(), boxX, boxY)) {
        ux = boxX + box->GetWidth();
        uy = boxY;
    }
    left = ux - GameApp::LayoutInt(GetGameApp(), kLayoutUnderlineLead);
    const int textEnd = CaptionPlace().x + look_.font->MeasureText(caption_.CStr());
    int tx = left;
    // Whole tiles are added until they pass the text. Example: left 100, tile 16, text end 150
    // gives tx 164, so four tiles are drawn and the end piece goes at 164.
    while (tx < textEnd)
        tx += tile->GetWidth();
    Surface* end = underlineEnd_ ? underlineEnd_->GetFrame(0) : nullptr;
    right = tx + (end ? end->GetWidth() : 0);
    top = uy;
    return true;
}

Point TickBox::CaptionPlace()
{
    Point at = CheckBoxWidget::CaptionPlace();
    if (underline_ && look_.font)
        at.y -= ScreenHeight(application_) < 480 ? 2 : look_.font->GetLineHeight() / 2;
    return at;
}
