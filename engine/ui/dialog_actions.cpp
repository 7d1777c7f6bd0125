/*
 * Runs a dialog's layout actions, and loads single descriptions and actions from a layout file by
 * name. RunAction creates and closes child widgets step by step. For forward actions it copies
 * each closed widget's placement so PushHistory can record the action for undo. Missing
 * descriptions and widgets are reported up through OnDialogLack and OnWidgetLack, from each dialog
 * to its parent dialog. Both file loaders free what they loaded unless a created widget takes it
 * over.
 */
#include "engine/ui/dialog_widget.h"

#include <memory>
#include <new>

#include "engine/ui/ui_layout.h"
#include "engine/ui/widget_messages.h"

// Layout actions run by a dialog, and descriptions and actions loaded on their own from a file.

namespace {

String Quoted(const char* name)
{
    // The name is wrapped in double quotes, with an empty pair for null; the loaders are given
    // names in this form.
    String out;
    out.Format("\"%s\"", name ? name : "");
    return out;
}

}  // namespace

ChildPlacement MakeFilePlacement(int x, int y, int alignX, int alignY, int alignXInParent, int alignYInParent,
                                 bool fadeIn, Fixed inDelay, Fixed inDuration, bool fadeOut, Fixed outTime,
                                 Fixed outDuration)
{
    // The ints are narrowed to the field widths. The fade fields keep their defaults unless that
    // fade is asked for.
    ChildPlacement placement;
    placement.x = static_cast<int16_t>(x);
    placement.y = static_cast<int16_t>(y);
    placement.alignX = static_cast<uint8_t>(alignX);
    placement.alignY = static_cast<uint8_t>(alignY);
    placement.alignXInParent = static_cast<uint8_t>(alignXInParent);
    placement.alignYInParent = static_cast<uint8_t>(alignYInParent);
    if (fadeIn) {
        placement.fadeIn = true;
        placement.inDelay = inDelay;
        placement.inDuration = inDuration;
    }
    if (fadeOut) {
        placement.fadeOut = true;
        placement.outTime = outTime;
        placement.outDuration = outDuration;
    }
    return placement;
}

ScriptWidget* DialogWidget::CreateChildFromFile(const char* fileName, const char* descName, int x, int y, int alignX,
                                                int alignY, int alignXInParent, int alignYInParent, bool fadeIn,
                                                Fixed inDelay, Fixed inDuration, bool fadeOut, Fixed outTime,
                                                Fixed outDuration)
{
    if (!fileName)
        return nullptr;
    UiLayoutParser parser;
    String quoted = Quoted(descName);
    // The unique_ptr frees the description on every early return.
    std::unique_ptr<WidgetDesc> desc(UiLayout::LoadDescByName(parser, application_, fileName, quoted.CStr()));
    if (!desc)
        return nullptr;
    ChildPlacement placement = MakeFilePlacement(x, y, alignX, alignY, alignXInParent, alignYInParent, fadeIn, inDelay,
                                                 inDuration, fadeOut, outTime, outDuration);
    ScriptWidget* widget = CreateChildPlaced(desc.get(), &placement);
    if (!widget)
        return nullptr;
    // Only a created widget takes the description over, and from then on it owns it.
    desc.release();
    widget->SetOwnsDesc(true);
    return widget;
}

bool DialogWidget::RunActionFromFile(const char* fileName, const char* actionName)
{
    if (!fileName || !*fileName)
        return false;
    UiLayoutParser parser;
    String quoted = Quoted(actionName);
    std::unique_ptr<UiAction> action(UiLayout::LoadActionByName(parser, application_, fileName, quoted.CStr()));
    if (!action)
        return false;
    // The action is freed before the report, and the event is sent whether or not the action ran.
    bool ran = RunAction(action.get());
    String name(actionName);
    action.reset();
    // Nothing of the dialog is touched after the report: a handler may delete it.
    SendEvent(this, kMsgActionRun, name.CStr(), 0);
    return ran;
}

// Nothing is recorded in this class. RunAction frees the placements once this returns, so anything
// keeping them must copy them.
void DialogWidget::PushHistory(UiAction*, PtrArray&) {}

bool DialogWidget::RunAction(UiAction* action)
{
    if (!action)
        return false;
    // Back actions run their steps in order and record nothing.
    if (action->IsBack()) {
        for (int i = 0; i < action->StepCount(); ++i) {
            UiActionStep* step = action->StepAt(i);
            if (step->kind == kStepCreate)
                RunCreateStep(step);
            else if (step->kind == kStepDestroy)
                RunDestroyStep(step);
        }
        return true;
    }
    PtrArray placements(1);
    bool recordable = true;
    for (int i = 0; i < action->StepCount(); ++i) {
        UiActionStep* step = action->StepAt(i);
        if (step->kind == kStepDestroy) {
            // The placement is copied before the close. A target that is not found leaves the
            // default placement, so there is still one entry per destroy step.
            ScriptWidget* target = FindByName(this, step->target.CStr());
            ChildPlacement* copy = new (std::nothrow) ChildPlacement();
            if (copy && target)
                *copy = target->GetPlacement();
            // A failed allocation or Add makes the action unrecordable, but the step still runs.
            if (!copy || !placements.Add(copy)) {
                delete copy;
                recordable = false;
            }
            RunDestroyStep(step);
        } else if (step->kind == kStepCreate) {
            RunCreateStep(step);
        }
    }
    // Without every placement the undo would put widgets in the wrong places: none is recorded.
    if (recordable)
        PushHistory(action, placements);
    // The placements are freed whether or not they were recorded.
    for (int i = 0; i < placements.Count(); ++i)
        delete static_cast<ChildPlacement*>(placements.At(i));
    // The answer is true for any action given, whatever its steps did.
    return true;
}

void DialogWidget::RunCreateStep(UiActionStep* step)
{
    // A step naming no description of the layout is reported with the layout's shown name and
    // skipped. Without a layout, nothing is reported.
    WidgetDesc* desc = layout_ ? layout_->FindDesc(step->target.CStr()) : nullptr;
    if (!desc) {
        if (layout_)
            OnDialogLack(layout_->shownName.CStr(), step->target.CStr());
        return;
    }
    // Never closes by itself; the fade-out stays for the undo that closes it.
    step->placement.outTime = Fixed::Raw(-256);
    // CreateChild gets the step's own placement, so the outTime set above stays in the action for
    // later runs.
    ScriptWidget* widget = CreateChild(desc, &step->placement);
    if (!widget)
        return;
    // The widget is aligned before its fade starts.
    ApplyAlignment(widget);
    if (step->placement.fadeIn)
        widget->StartFadeIn(step->placement.inDelay, step->placement.inDuration);
}

void DialogWidget::OnDialogLack(const char* file, const char* dialog)
{
    // The report is passed up from dialog to dialog, and ends at a dialog whose parent is not a
    // DialogWidget.
    if (auto* parent = dynamic_cast<DialogWidget*>(parent_))
        parent->OnDialogLack(file, dialog);
}

void DialogWidget::OnWidgetLack(const char* file, DialogWidget* needer, const char* name)
{
    if (auto* parent = dynamic_cast<DialogWidget*>(parent_))
        parent->OnWidgetLack(file, needer, name);
}

void DialogWidget::SayLacking(const char* name)
{
    // A dialog with no layout reports a null file name.
    OnWidgetLack(layout_ ? layout_->shownName.CStr() : nullptr, this, name);
}

void DialogWidget::RunDestroyStep(UiActionStep* step)
{
    ScriptWidget* target = FindByName(this, step->target.CStr());
    // A target that is not found is skipped.
    if (!target)
        return;
    // The close starts now, over the step's fade-out time, or at once when there is no fade-out.
    if (step->placement.fadeOut)
        target->StartClose(Fixed(), step->placement.outDuration);
    else
        target->StartClose(Fixed(), Fixed());
}
