/*
 * Push buttons and check boxes load their look from a description, take the action key and the
 * pointer, and report a press and then a command or a toggle. The key and pointer handlers set
 * pressed_ and end a completed press in the virtual FinishPress, which CheckBoxWidget turns into a
 * toggle. Drawing picks an image frame from the pressed, focused and enabled state, and moves the
 * image and caption one pixel while pressed. Hit tests and preferred sizes come from the current
 * frame or the caption's measured text. These are centred on a button and anchored at the top-left
 * on a check box.
 */
#include "engine/ui/button_widget.h"

#include <initializer_list>

#include "engine/core/application.h"
#include "engine/core/engine_keys.h"
#include "engine/core/pointer_phase.h"
#include "engine/graphics/font.h"
#include "engine/graphics/resource_entry.h"
#include "engine/graphics/surface.h"
#include "engine/graphics/surface_helpers.h"

bool ButtonWidget::Init()
{
    if (!ScriptWidget::Init())
        return false;
    // A description that is not a ButtonDesc fails the init, as does an image that does not load.
    auto* desc = dynamic_cast<ButtonDesc*>(desc_);
    if (!desc || !Loaded(LoadWidgetImage(application_, image_, desc->image)))
        return false;
    shoulder_ = static_cast<int8_t>(desc->shoulder);
    // The loaded image's own frame count wins over the description's.
    int frames = image_.entry ? image_.GetFrameCount() : desc->image.frameCount;
    // Only counts up to 4 matter to the look; larger ones must not wrap negative.
    frameCount_ = static_cast<int8_t>(frames > 127 ? 127 : frames);
    caption_ = desc->text.caption;
    // The look is applied only when the caption loaded.
    return Loaded(LoadCaptionText(caption_)) && Loaded(look_.Apply(application_, desc->text));
}

bool ButtonWidget::AcceptsInput()
{
    // For a hidden, disabled or blocked button, the key and pointer handlers answer false and take
    // nothing.
    return IsVisible() && enabled_ && !IsInputBlocked();
}

bool ButtonWidget::OnKey(int key, bool down)
{
    if (!AcceptsInput())
        return false;
    // Other keys are claimed but do nothing while the button takes input.
    if (key != kKeyAction)
        return true;
    if (down) {
        pressed_ = true;
        SendEvent(nullptr, kMsgPressed, GetName(), 0);
    } else if (pressed_) {
        pressed_ = false;
        FinishPress();
    }
    return true;
}

void ButtonWidget::FinishPress()
{
    SendEvent(nullptr, kMsgCommand, GetName(), 0);
}

bool ButtonWidget::OnPointer(int x, int y, int kind)
{
    if (!AcceptsInput())
        return false;
    // This is read before a press sets the modal widget, so only moves and releases after a press
    // here count as captured.
    bool captured = application_ && application_->GetModalWidget() == this;
    if (kind == kPointerDown) {
        pressed_ = true;
        if (application_)
            application_->SetModalWidget(this);
        SendEvent(nullptr, kMsgPressed, GetName(), 0);
    } else if (kind == kPointerMove && captured) {
        // Dragging off the button shows it released, and dragging back on shows it pressed.
        pressed_ = HitTest(x, y);
    } else if (kind == kPointerUp && captured) {
        // The capture ends and pressed_ is cleared before FinishPress, so nothing of the button is
        // touched after it.
        application_->ClearModalWidget();
        bool inside = HitTest(x, y);
        pressed_ = false;
        // Releasing outside cancels the press with no command.
        if (inside)
            FinishPress();
    }
    return true;
}

bool ButtonWidget::HitTest(int x, int y)
{
    Point centre;
    GetCenter(centre);
    int w, h;
    // Width and height come from the frame drawn for the current state, else from the caption's
    // text. With neither, nothing hits.
    if (image_.entry) {
        Surface* frame = image_.entry->GetFrame(GetVisualState());
        if (!frame)
            return false;
        w = frame->GetWidth();
        h = frame->GetHeight();
    } else {
        if (caption_.IsEmpty() || !look_.font)
            return false;
        w = look_.font->MeasureText(caption_.CStr());
        h = look_.font->GetLineHeight();
    }
    // The box is half-open about the centre: with centre.x 100 and width 40, x runs from 80 to
    // 119.
    return centre.x - w / 2 <= x && x < centre.x + w / 2 && centre.y - h / 2 <= y && y < centre.y + h / 2;
}

int ButtonWidget::GetVisualState()
{
    int state;
    // Pressed gives 2 with three or more frames, 1 with two and 0 with one. Unpressed, focus gives
    // 1 only where a second frame exists.
    if (pressed_)
        state = frameCount_ >= 3 ? 2 : frameCount_ == 2 ? 1 : 0;
    else
        state = IsOnFocusPath() && frameCount_ >= 2 ? 1 : 0;
    // Disabled overrides both, but only with a fourth frame.
    if (!enabled_ && frameCount_ >= 4)
        state = 3;
    return state;
}

void ButtonWidget::Draw()
{
    // A fully faded button draws neither image nor caption.
    if (effectiveAlpha_ <= 0)
        return;
    DrawImage();
    DrawCaption();
}

void ButtonWidget::DrawImage()
{
    Surface* screen = GetScreen();
    if (!screen || !image_.entry)
        return;
    bool blocked = IsInputBlocked();
    // The frame is chosen apart from GetVisualState. A missing frame or blocked input falls back
    // to frame 0, and no disabled frame is drawn here.
    int frame = pressed_ ? 2 : IsOnFocusPath() ? 1 : 0;
    if (frame >= image_.GetFrameCount() || blocked)
        frame = 0;
    Surface* image = image_.entry->GetFrame(frame);
    if (!image)
        return;
    Point centre;
    GetCenter(centre);
    // Only the check box sets imageShift_, so a plain button's image stays put.
    int shift = pressed_ && imageShift_ && !blocked ? 1 : 0;
    image->Draw(screen, centre.x - image->GetWidth() / 2 + shift, centre.y - image->GetHeight() / 2 + shift,
                image->GetWidth(), image->GetHeight(), 0, ImageAlphaOffset(effectiveAlpha_));
}

void ButtonWidget::DrawCaption()
{
    Surface* screen = GetScreen();
    if (!screen || caption_.IsEmpty() || !look_.font)
        return;
    // The caption moves one pixel down and right with the press unless it is held still.
    int shift = pressed_ && !captionStill_ && !IsInputBlocked() ? 1 : 0;
    Point at = CaptionPlace();
    look_.font->DrawText(screen, at.x + shift, at.y + shift, caption_.CStr(), look_.red, look_.green,
                         look_.blue, look_.effect, TextAlphaByte(effectiveAlpha_), nullptr);
}

Point ButtonWidget::CentredCaption()
{
    Point centre;
    GetCenter(centre);
    Point at;
    // With no font, the centre itself is answered.
    if (!look_.font)
        return centre;
    at.x = centre.x - look_.font->MeasureText(caption_.CStr()) / 2;
    at.y = centre.y - look_.font->GetLineHeight() / 2;
    return at;
}

int ButtonWidget::GetTextPlaces(TextPlace* out, int max)
{
    // The unshifted place is reported.
    return PutTextPlace(out, max, look_.font, CaptionPlace(), caption_.CStr());
}

Size& ButtonWidget::GetPreferredSize(Size& out)
{
    out = Size{width_, height_};
    // An explicit width and height over 1 each are kept. Otherwise the frame of the current state
    // gives the size, or the set values stand when there is no frame.
    if (out.w > 1 && out.h > 1)
        return out;
    if (Surface* frame = image_.entry ? image_.entry->GetFrame(GetVisualState()) : nullptr)
        out = Size{frame->GetWidth(), frame->GetHeight()};
    return out;
}

bool CheckBoxWidget::Init()
{
    if (!ButtonWidget::Init())
        return false;
    auto* desc = dynamic_cast<CheckBoxDesc*>(desc_);
    // The checked image is needed as well.
    if (!desc || !Loaded(LoadWidgetImage(application_, checkedImage_, desc->checkedImage)))
        return false;
    side_ = static_cast<uint8_t>(desc->textAlign);
    textOffset_ = desc->textOffset;
    // The box moves with the press.
    imageShift_ = 1;
    return true;
}

// A release toggles even without a press before it.
bool CheckBoxWidget::OnKey(int key, bool down)
{
    if (!AcceptsInput())
        return false;
    if (key != kKeyAction)
        return true;
    if (down) {
        pressed_ = true;
        SendEvent(nullptr, kMsgPressed, GetName(), 0);
    } else {
        // Every release clears the press and toggles through FinishPress.
        pressed_ = false;
        FinishPress();
    }
    return true;
}

void CheckBoxWidget::FinishPress()
{
    // The state is toggled before the message, so the message carries the new state: 1 for
    // checked, 0 for unchecked.
    checked_ = !checked_;
    SendEvent(nullptr, kMsgCheckToggled, GetName(), checked_ ? 1 : 0);
}

bool CheckBoxWidget::HitTest(int x, int y)
{
    Size size;
    GetPreferredSize(size);
    // The area is anchored at x_, y_ over the preferred size, not centred like a button.
    return PointInRect(x, y, Rect{x_, y_, size.w, size.h});
}

int CheckBoxWidget::GetTextGap()
{
    // A set offset wins. Side 1 puts one space's width between box and caption, and other sides
    // put none.
    if (textOffset_ != kTextOffsetUnset)
        return textOffset_;
    if (side_ == 1)
        return look_.font ? look_.font->MeasureText(" ") : 0;
    return 0;
}

Size CheckBoxWidget::GetBoxSize()
{
    Surface* normal = image_.entry ? image_.entry->GetFrame(0) : nullptr;
    Surface* checked = checkedImage_.entry ? checkedImage_.entry->GetFrame(0) : nullptr;
    Size box;
    // The larger of each side over both images is taken, so the box keeps its size when it
    // toggles.
    for (Surface* image : {normal, checked}) {
        if (!image)
            continue;
        if (image->GetWidth() > box.w)
            box.w = image->GetWidth();
        if (image->GetHeight() > box.h)
            box.h = image->GetHeight();
    }
    return box;
}

Size& CheckBoxWidget::GetPreferredSize(Size& out)
{
    out = Size{width_, height_};
    if (out.w >= 2 && out.h >= 2)
        return out;
    Size box = GetBoxSize();
    Size caption{1, 1};
    if (look_.font) {
        // The caption width is the text plus the gap. Without a font, the caption counts as 1 by
        // 1.
        caption.w = (caption_.IsEmpty() ? 0 : look_.font->MeasureText(caption_.CStr())) + GetTextGap();
        caption.h = look_.font->GetLineHeight();
    }
    out.h = box.h > caption.h ? box.h : caption.h;
    // Take a 16x16 box and a caption 40 wide with gap 5 and line height 12. Side 1 sets them side
    // by side, giving 61x16. Any other side takes the larger, giving 45x16.
    out.w = side_ == 1 ? box.w + caption.w : (box.w > caption.w ? box.w : caption.w);
    return out;
}

void CheckBoxWidget::Draw()
{
    Surface* screen = GetScreen();
    if (!screen || effectiveAlpha_ <= 0)
        return;
    bool blocked = IsInputBlocked();
    // The caption here moves with the press whatever SetCaptionStill set, since DrawCaption is not
    // used.
    int shift = pressed_ && !blocked ? 1 : 0;
    int boxX = 0, boxY = 0;
    DrawBox(screen, blocked, boxX, boxY);
    if (caption_.IsEmpty() || !look_.font)
        return;
    Point at = CaptionPlace();
    look_.font->DrawText(screen, at.x + shift, at.y + shift, caption_.CStr(), look_.red, look_.green, look_.blue,
                         look_.effect, TextAlphaByte(effectiveAlpha_), nullptr);
}

Point CheckBoxWidget::CaptionPlace()
{
    Point at = CentredCaption();
    // Side 1 puts the caption just right of the box and keeps the centred y.
    if (side_ == 1)
        at.x = x_ + GetBoxSize().w;
    // The gap is added on every side.
    at.x += GetTextGap();
    return at;
}

Surface* CheckBoxWidget::DrawBox(Surface* screen, bool blocked, int& x, int& y)
{
    Surface* image = BoxFrame(blocked, x, y);
    if (!image)
        return nullptr;
    int shift = pressed_ && !blocked ? 1 : 0;
    image->Draw(screen, x + shift, y + shift, image->GetWidth(), image->GetHeight(), 0,
                ImageAlphaOffset(effectiveAlpha_));
    return image;
}

Surface* CheckBoxWidget::BoxFrame(bool blocked, int& x, int& y)
{
    // The checked state picks the image set, and GetVisualState picks the frame within it.
    const ImageRef& set = checked_ ? checkedImage_ : image_;
    if (!set.entry)
        return nullptr;
    int state = GetVisualState();
    // The frame is capped at the last one, so state 3 on a two-frame set draws frame 1.
    if (state > set.GetFrameCount() - 1)
        state = set.GetFrameCount() - 1;
    // Blocked input, or a set with no frames (a cap of -1), goes to frame 0.
    if (blocked || state < 0)
        state = 0;
    Surface* image = set.entry->GetFrame(state);
    if (!image)
        return nullptr;
    Point centre;
    GetCenter(centre);
    // Side 1 stands the box at the widget's top-left; other sides centre it.
    x = side_ == 1 ? x_ : centre.x - image->GetWidth() / 2;
    y = side_ == 1 ? y_ : centre.y - image->GetHeight() / 2;
    return image;
}
