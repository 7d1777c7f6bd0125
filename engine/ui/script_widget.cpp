/*
 * Gives every layout-built widget its placement, a frame counter and an 8.8 alpha that fades in
 * after a delay and fades out once its life time ends, after which it marks itself finished. Init
 * turns the placement's seconds into frame counts and per-tick steps, and each Update advances the
 * counter and then the fade. UpdateLayout places a widget relative to its parent, and
 * ApplyAlignment then shifts the whole subtree by anchors, parents first. Effective alpha is the
 * widget's own times its script parent's, except at roots and dialogs, and name lookup walks the
 * tree depth-first past a process-wide hook.
 */
#include "engine/ui/script_widget.h"

#include "engine/core/application.h"
#include "engine/core/engine_keys.h"
#include "engine/core/load_result.h"
#include "engine/graphics/font.h"
#include "engine/ui/root_widget.h"
#include "engine/ui/string_table.h"
#include "engine/ui/ui_layout.h"

TextPlace PlaceText(const Font* font, int x, int y, const char* text)
{
    TextPlace place;
    if (!font || !text || !*text)
        return place;
    place.x = x;
    place.y = y;
    place.w = font->MeasureText(text);
    place.h = font->GetLineHeight();
    place.font = font;
    place.text.Assign(text);
    return place;
}

int PutTextPlace(TextPlace* out, int max, const Font* font, Point at, const char* text)
{
    if (!font || !text || !*text)
        return 0;
    // A max of 0 only counts the line: 1 is still returned with nothing written.
    if (max > 0)
        out[0] = PlaceText(font, at.x, at.y, text);
    return 1;
}

int ScriptWidget::GetTextPlaces(TextPlace*, int)
{
    return 0;
}

int32_t SecondsToFrames(Fixed seconds)
{
    // raw*33 is the frame count in 8.8, and dropping 8 bits floors it: 1.5 s (raw 384) gives
    // 12672, so 49 frames.
    int64_t frames8 = (int64_t(seconds.raw) * (kScriptFramesPerSecond * 256)) >> 8;
    return static_cast<int32_t>(frames8 >> 8);
}

int32_t FadeStep(Fixed duration)
{
    int64_t frames8 = (int64_t(duration.raw) * (kScriptFramesPerSecond * 256)) >> 8;
    // Zero or negative durations fade in one step; any positive raw gives at least 33 here, so the
    // divisor below is at least 2.
    if (frames8 < 1)
        return kAlphaOpaque;
    // In effect 65280 over the frame count: 1 s gives 8448, and 1044480 / 528 = 1978 per tick.
    int64_t step = (int64_t(kAlphaOpaque) * 16) / (frames8 >> 4);
    return step < 1 ? kAlphaOpaque : static_cast<int32_t>(step);
}

ScriptWidget::ScriptWidget(Widget* parent, UiLayout* layout, WidgetDesc* desc, const ChildPlacement* placement)
    : Widget(parent, nullptr), layout_(layout), desc_(desc)
{
    // Without a placement only the name is taken from the description; position, alignment and
    // fades stay default.
    if (placement)
        placement_ = *placement;
    else if (desc)
        placement_.name = desc->name;
}

ScriptWidget::~ScriptWidget()
{
    // Deleted while still listed: the parent removes it through its own operation, so a
    // container can refocus and strike it from a walk in progress.
    if (parent_) {
        for (int i = 0; i < parent_->GetChildCount(); ++i) {
            if (parent_->GetChild(i) == this) {
                parent_->RemoveChildAt(i);
                break;
            }
        }
    }
    if (ownsDesc_)
        delete desc_;
    desc_ = nullptr;
}

void ScriptWidget::Update()
{
    ++frameCounter_;
    UpdateFade();
}

void ScriptWidget::Hide()
{
    visible_ = false;
    // A hidden focus holder passes the focus on, as if the down key were pressed in the parent.
    if (parent_ && parent_->GetFocusChild() == this)
        parent_->FocusNext(kKeyDown);
}

bool ScriptWidget::FocusNext(int)
{
    return false;
}

bool ScriptWidget::FocusPrev(int)
{
    return false;
}

bool ScriptWidget::Loaded(const LoadResult& why)
{
    if (why.ok())
        return true;
    // The dialog under the screen whose set-up this is, if any, answers for it.
    DialogWidget* dialog = nullptr;
    // Each dialog met overwrites dialog, so the failure is charged to the outermost dialog below
    // the root; a non-dialog widget directly under the root reports the screen's own failure, and
    // with no root above nothing is reported.
    for (Widget* widget = this; widget; widget = widget->GetParent()) {
        if (auto* root = dynamic_cast<RootWidget*>(widget)) {
            root->DialogSetUpFailed(why, dialog);
            break;
        }
        if (auto* inside = dynamic_cast<DialogWidget*>(widget))
            dialog = inside;
    }
    return false;
}

bool ScriptWidget::Init()
{
    UpdateLayout();
    if (IsRoot())
        return true;
    // A fade of no length is given a full step, so it ends at once instead of never.
    if (placement_.fadeIn) {
        fadeInFlag_ = true;
        fadeInStart_ = SecondsToFrames(placement_.inDelay);
        fadeInStep_ = FadeStep(placement_.inDuration);
    }
    if (placement_.fadeOut) {
        lifeFlag_ = true;
        lifeEnd_ = SecondsToFrames(placement_.outTime);
        // Closing may not begin before the fade-in does: inDelay 1 s (33) and outTime 0.5 s (16)
        // give lifeEnd_ 33; an outTime of 0 is left alone, so closing starts at once.
        if (lifeEnd_ > 0 && lifeEnd_ < fadeInStart_)
            lifeEnd_ = fadeInStart_;
        fadeOutStep_ = FadeStep(placement_.outDuration);
    }
    alpha_ = fadeInFlag_ ? 0 : kAlphaOpaque;
    UpdateEffectiveAlpha();
    return true;
}

void ScriptWidget::UpdateLayout()
{
    alignX_ = static_cast<int8_t>(placement_.alignX);
    alignY_ = static_cast<int8_t>(placement_.alignY);
    alignXInParent_ = static_cast<int8_t>(placement_.alignXInParent);
    alignYInParent_ = static_cast<int8_t>(placement_.alignYInParent);
    int x = 0, y = 0;
    // A root sits at 0,0; other widgets are offset from the parent's position, read through
    // GetPosition when the parent is a script widget.
    if (!IsRoot() && parent_) {
        Point origin;
        if (ScriptWidget* parent = AsScriptWidget(parent_))
            parent->GetPosition(origin);
        else
            origin = Point{parent_->GetX(), parent_->GetY()};
        x = origin.x + placement_.x;
        y = origin.y + placement_.y;
    }
    int w = desc_ ? desc_->width : 0;
    int h = desc_ ? desc_->height : 0;
    SetRect(x, y, w < 1 ? 1 : w, h < 1 ? 1 : h);
}

void ScriptWidget::MoveBy(int dx, int dy)
{
    x_ += dx;
    y_ += dy;
}

Point& ScriptWidget::GetPosition(Point& out)
{
    out = Point{x_, y_};
    return out;
}

Size& ScriptWidget::GetPreferredSize(Size& out)
{
    out = Size{width_, height_};
    return out;
}

Rect& ScriptWidget::GetLayoutRect(Rect& out)
{
    Point position;
    Size size;
    GetPosition(position);
    GetPreferredSize(size);
    out = Rect{position.x, position.y, size.w, size.h};
    return out;
}

bool ScriptWidget::IsClosing()
{
    return lifeFlag_ && lifeEnd_ >= 0 && frameCounter_ >= lifeEnd_;
}

bool ScriptWidget::IsFadingIn()
{
    // Closing wins over fading in, and nothing fades before fadeInStart_.
    if (IsClosing() || !fadeInFlag_ || frameCounter_ < fadeInStart_)
        return false;
    return alpha_ < kAlphaOpaque;
}

void ScriptWidget::UpdateFade()
{
    if (!IsClosing()) {
        if (IsFadingIn()) {
            int64_t next = int64_t(alpha_) + fadeInStep_;
            SetAlpha(next > kAlphaOpaque ? kAlphaOpaque : static_cast<int32_t>(next));
        }
        return;
    }
    // Fading out stops at 0, and finished_ is set on the next update that finds alpha already 0,
    // one tick later.
    if (alpha_ > 0) {
        int64_t next = int64_t(alpha_) - fadeOutStep_;
        SetAlpha(next < 0 ? 0 : static_cast<int32_t>(next));
    } else {
        finished_ = true;
    }
}

void ScriptWidget::UpdateEffectiveAlpha()
{
    ScriptWidget* parent = AsScriptWidget(parent_);
    // Roots, dialogs and widgets without a script parent use their own alpha, so a dialog is not
    // dimmed by what holds it.
    if (IsRoot() || IsDialog() || !parent) {
        effectiveAlpha_ = alpha_;
        return;
    }
    int32_t inherited = parent->effectiveAlpha_;
    // 65280 is not 1.0 in a 16-bit product: 65280 * 65280 >> 16 is 65025, so two opaque alphas are
    // kept opaque by hand; half alpha 32640 under opaque gives 32512.
    if (alpha_ == kAlphaOpaque && inherited == kAlphaOpaque)
        effectiveAlpha_ = kAlphaOpaque;
    else
        effectiveAlpha_ = static_cast<int32_t>((int64_t(alpha_) * inherited) >> 16);
}

void ScriptWidget::SetAlpha(int32_t alpha)
{
    alpha_ = alpha;
    UpdateEffectiveAlpha();
    for (int i = 0; i < children_.Count(); ++i) {
        if (ScriptWidget* child = AsScriptWidget(ChildAt(i)))
            child->UpdateEffectiveAlpha();
    }
    if (desc_ && desc_->type == kDescDialog) {
        if (ScriptWidget* background = GetBackgroundWidget())
            background->SetAlpha(alpha);
    }
}

void ScriptWidget::SetAlphaTree(int32_t alpha)
{
    alpha_ = alpha;
    UpdateEffectiveAlpha();
    for (int i = 0; i < children_.Count(); ++i) {
        // Every script descendant gets the same own alpha, not a multiplied one.
        if (ScriptWidget* child = AsScriptWidget(ChildAt(i))) {
            child->SetAlphaTree(alpha);
            child->UpdateEffectiveAlpha();
        }
    }
    if (desc_ && desc_->type == kDescDialog) {
        if (ScriptWidget* background = GetBackgroundWidget())
            background->SetAlphaTree(alpha);
    }
}

void ScriptWidget::Relayout()
{
    UpdateLayout();
    ApplyAlignment(this);
}

void ScriptWidget::DeleteChildren()
{
    // Back to front, each child is unlisted before it is deleted, so its destructor finds itself
    // in no list and calls no RemoveChildAt.
    for (int i = children_.Count() - 1; i >= 0; --i) {
        Widget* child = GetChild(i);
        if (!child)
            continue;
        RemoveChild(child);
        delete child;
    }
}

void ScriptWidget::StartFadeIn(Fixed delay, Fixed duration)
{
    if (delay.raw == 0 && duration.raw == 0)
        return;
    fadeInFlag_ = true;
    fadeInStart_ = frameCounter_ + SecondsToFrames(delay);
    if (duration.raw > 0)
        fadeInStep_ = FadeStep(duration);
    // With no duration alpha jumps to opaque, so IsFadingIn stays false and the delay only keeps
    // input blocked through WaitsForFadeIn until it passes.
    SetAlpha(duration.raw > 0 ? 0 : kAlphaOpaque);
}

void ScriptWidget::StartClose(Fixed time, Fixed duration)
{
    if (time.raw == 0 && duration.raw == 0) {
        finished_ = true;
        return;
    }
    lifeEnd_ = frameCounter_ + SecondsToFrames(time);
    fadeOutStep_ = FadeStep(duration);
    lifeFlag_ = true;
}

void ScriptWidget::ApplyAlignment(Widget* widget)
{
    if (!widget)
        return;
    ScriptWidget* self = AsScriptWidget(widget);
    if (self && !self->IsRoot()) {
        Size size;
        self->GetPreferredSize(size);
        // Own anchor: alignment 1 is the centre, 2 the far edge, anything else the near edge.
        int ox = self->alignX_ == 1 ? size.w >> 1 : self->alignX_ == 2 ? size.w : 0;
        int oy = self->alignY_ == 1 ? size.h >> 1 : self->alignY_ == 2 ? size.h : 0;
        if (Widget* parent = widget->GetParent()) {
            Size outer;
            if (ScriptWidget* scriptParent = AsScriptWidget(parent))
                scriptParent->GetPreferredSize(outer);
            else
                parent->GetSize(outer);
            // Subtracting the parent's anchor: a 100-wide child centred in a 320-wide parent gets
            // ox 50 - 160 = -110 and moves right 110.
            ox -= self->alignXInParent_ == 1 ? outer.w >> 1 : self->alignXInParent_ == 2 ? outer.w : 0;
            oy -= self->alignYInParent_ == 1 ? outer.h >> 1 : self->alignYInParent_ == 2 ? outer.h : 0;
        }
        self->MoveBy(-ox, -oy);
    }
    // Children are aligned after their parent has moved; non-script widgets are passed through to
    // reach theirs.
    for (int i = 0; i < widget->GetChildCount(); ++i)
        ApplyAlignment(widget->GetChild(i));
}

namespace {

void (*g_lookupHook)(const char* name) = nullptr;

ScriptWidget* FindUnder(Widget* widget, const char* name)
{
    ScriptWidget* self = AsScriptWidget(widget);
    // Only a widget with a description can match; its subtree is searched either way, and
    // non-script widgets are searched through.
    if (self && self->GetDesc() && SameText(self->GetDesc()->name.CStr(), name))
        return self;
    for (int i = 0; i < widget->GetChildCount(); ++i) {
        if (ScriptWidget* found = FindUnder(widget->GetChild(i), name))
            return found;
    }
    return nullptr;
}

}  // namespace

ScriptWidget* ScriptWidget::FindByName(Widget* widget, const char* name)
{
    if (!widget || !name)
        return nullptr;
    if (g_lookupHook)
        g_lookupHook(name);
    return FindUnder(widget, name);
}

void ScriptWidget::SetLookupHook(void (*hook)(const char* name))
{
    g_lookupHook = hook;
}

const char* ScriptWidget::GetName() const
{
    const char* name = desc_ ? desc_->name.CStr() : nullptr;
    return name ? name : "";
}

void ScriptWidget::GetCaptionText(String& out) const
{
    if (!application_ || !desc_ || desc_->txtid.IsEmpty())
        return;
    if (StringTable* table = application_->GetLanguageTable())
        table->Lookup(out, desc_->txtid.CStr());
}

LoadResult ScriptWidget::LoadCaptionText(String& out) const
{
    if (!application_ || !desc_ || desc_->txtid.IsEmpty())
        return LoadResult();
    StringTable* table = application_->GetLanguageTable();
    return table ? table->Require(out, desc_->txtid.CStr()) : LoadResult();
}

bool ScriptWidget::IsInputBlocked()
{
    // Any script ancestor closing, fading in or waiting to start its fade-in blocks input; the
    // walk stops at the first non-script parent.
    for (ScriptWidget* w = this; w; w = AsScriptWidget(w->parent_)) {
        if (w->IsClosing() || w->IsFadingIn() || w->WaitsForFadeIn())
            return true;
    }
    return false;
}

bool ScriptWidget::IsAnyBusy()
{
    // Unlike IsInputBlocked, a fade-in still waiting for its start does not count, and the walk
    // goes down through script children only.
    if (IsClosing() || IsFadingIn())
        return true;
    for (int i = 0; i < children_.Count(); ++i) {
        if (ScriptWidget* child = AsScriptWidget(ChildAt(i)); child && child->IsAnyBusy())
            return true;
    }
    return false;
}

Point& ScriptWidget::GetCenter(Point& out)
{
    Size size;
    GetPosition(out);
    GetPreferredSize(size);
    // A 101 by 50 widget at 10,10 has its centre at 60,35.
    out.x += size.w >> 1;
    out.y += size.h >> 1;
    return out;
}

bool ScriptWidget::IsOnFocusPath()
{
    Widget* branch = this;
    for (Widget* parent = parent_; parent; branch = parent, parent = parent->GetParent()) {
        // The walk ends true at the application, or at a widget without parent.
        if (parent->GetFocusChild() != branch)
            return false;
        if (parent == application_)
            break;
    }
    return true;
}

Surface* ScriptWidget::GetScreen() const
{
    return application_ ? application_->GetScreenSurface() : nullptr;
}
