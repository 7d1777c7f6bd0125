/*
 * Loads a layout document, builds the screen from one of its root descriptions and aligns the
 * background, keeping the first failure in loadResult_. Lacks reported while dialogs build arrive
 * through OnWidgetLack and DialogSetUpFailed, which split them into the screen's own and a
 * dialog's. PushHistory keeps inverses of actions that created a back-bound widget, and Back pops
 * and runs the latest one.
 */
#include "engine/ui/root_widget.h"

#include <cstdio>
#include <memory>
#include <new>

#include "engine/ui/ui_layout.h"

RootWidget::RootWidget(Widget* parent) : DialogWidget(parent, nullptr, nullptr, nullptr) {}

RootWidget::~RootWidget()
{
    ClearHistory();
    // The children go first: they point into the document.
    DeleteChildren();
    delete layout_;
    layout_ = nullptr;
    desc_ = nullptr;
}

void RootWidget::Update()
{
    // Only the children are updated; the root's own frame counter and fade do not advance here.
    UpdateChildren();
}

bool RootWidget::Init()
{
    // Without a loaded document and root description, Init fails before anything is built.
    if (!layout_ || !desc_)
        return false;
    if (!DialogWidget::Init())
        return false;
    return AlignBackground();
}

bool RootWidget::LoadLayout(const char* fileName, const char* rootName)
{
    // The old tree and its undo records go first, so a failed load leaves an empty screen;
    // loadResult_ restarts so only this load's failures count.
    ClearHistory();
    DeleteChildren();
    loadResult_ = LoadResult();
    if (!fileName)
        return false;
    UiLayout* document = nullptr;
    std::unique_ptr<UiLayout> parsed;
    // The file already held is reused rather than parsed again; if its document is gone, the load
    // fails.
    if (SameText(fileName, fileName_.CStr()) && !fileName_.IsEmpty()) {
        if (!layout_)
            return false;
        document = layout_;
    } else {
        // Nothing may keep pointing into the document that goes.
        delete layout_;
        layout_ = nullptr;
        desc_ = nullptr;
        fileName_.Assign(nullptr);
        UiLayoutParser parser;
        LoadedValue<UiLayout*> loaded = UiLayout::LoadFile(parser, application_, fileName);
        // Until a root is found the new document stays owned here, so a file without that root is
        // freed on return and layout_ stays null.
        parsed.reset(loaded.value);
        if (!parsed) {
            loadResult_ = loaded.why;
            return false;
        }
        document = parsed.get();
    }
    WidgetDesc* root = rootName ? document->FindDesc(rootName) : document->FindFirstRoot();
    if (!root) {
        loadResult_ = LoadResult::Failed(document->shownName.CStr(), rootName
                                                                          ? "damaged: it does not describe the screen asked for"
                                                                          : "damaged: it describes no screen");
        return false;
    }
    if (parsed) {
        layout_ = parsed.release();
        fileName_.Assign(fileName);
    }
    desc_ = root;
    // KeepLoadFailure prefers any failure Init already reported, such as a lacking widget; the
    // document stays loaded.
    if (!Init()) {
        KeepLoadFailure(LoadResult::Failed(document->shownName.CStr(), "a screen it describes cannot be built"));
        DeleteChildren();
        return false;
    }
    return true;
}

void RootWidget::OnWidgetLack(const char* file, DialogWidget* needer, const char* name)
{
    if (!file)
        file = fileName_.CStr();
    // A lack asked for by the root itself, or by no dialog, is the screen's own.
    if (needer == this || !needer) {
        LayoutLacks(file, name);
        return;
    }
    char reason[160];
    snprintf(reason, sizeof reason, "damaged: it lacks \"%s\", which the dialog \"%s\" needs", name ? name : "",
             needer->GetName());
    OnDialogWidgetLack(LoadResult::Failed(file, reason), needer->GetName());
}

void RootWidget::DialogSetUpFailed(const LoadResult& why, DialogWidget* dialog)
{
    if (dialog && dialog != this)
        OnDialogWidgetLack(why, dialog->GetName());
    else
        KeepLoadFailure(why);
}

void RootWidget::LayoutLacks(const char* file, const char* name)
{
    char reason[120];
    snprintf(reason, sizeof reason, "damaged: it lacks \"%s\", which the screen needs", name ? name : "");
    OnLayoutLack(LoadResult::Failed(file, reason));
}

void RootWidget::KeepLoadFailure(const LoadResult& why)
{
    // Only the first failure since the last reset is kept.
    if (loadResult_.ok())
        loadResult_ = why;
}

void RootWidget::ClearHistory()
{
    // Back to front, each record is unlisted before it is deleted.
    for (int i = history_.Count() - 1; i >= 0; --i) {
        UiAction* action = GetHistoryAt(i);
        history_.RemoveAt(i);
        delete action;
    }
    history_.FreeStorage();
}

bool RootWidget::AlignBackground()
{
    if (!desc_)
        return false;
    if (!background_)
        return true;
    RootDesc* root = dynamic_cast<RootDesc*>(desc_);
    if (!root)
        return true;
    Size outer, inner;
    GetPreferredSize(outer);
    background_->GetPreferredSize(inner);
    // 1 centres and 2 right-aligns: a 320-wide root over a 200-wide background moves it 60 or 120;
    // any other value leaves it.
    if (root->alignBg == 1)
        background_->MoveBy((outer.w - inner.w) >> 1, 0);
    else if (root->alignBg == 2)
        background_->MoveBy(outer.w - inner.w, 0);
    if (root->alignBgV == 1)
        background_->MoveBy(0, (outer.h - inner.h) >> 1);
    else if (root->alignBgV == 2)
        background_->MoveBy(0, outer.h - inner.h);
    return true;
}

// Recorded only when one of the widgets the action created holds a button bound to
// "actionBack": the record is what that button will undo.
void RootWidget::PushHistory(UiAction* action, PtrArray& placements)
{
    if (!action || action->StepCount() == 0 || action->IsBack())
        return;
    bool recordable = false;
    // Create steps are scanned last to first until a created widget under the root has a back
    // binding.
    for (int i = action->StepCount() - 1; i >= 0 && !recordable; --i) {
        UiActionStep* step = action->StepAt(i);
        if (step->kind != kStepCreate)
            continue;
        ScriptWidget* created = FindByName(this, step->target.CStr());
        recordable = created && IsBoundToBack(kActionBack, created);
    }
    if (!recordable)
        return;
    std::unique_ptr<UiAction> undo(new (std::nothrow) UiAction());
    if (!undo)
        return;
    undo->name.Assign(kActionBack);
    int nextPlacement = 0;
    // Steps are inverted in their own order: a create becomes a destroy at its placement, any
    // other step a create at the next recorded placement, which stays default when that entry is
    // null.
    for (int i = 0; i < action->StepCount(); ++i) {
        UiActionStep* step = action->StepAt(i);
        bool create = step->kind == kStepCreate;
        UiActionStep* inverse = undo->AddStep(create ? kStepDestroy : kStepCreate);
        // If a step cannot be added the whole record is dropped and freed.
        if (!inverse)
            return;
        inverse->target = step->target;
        if (create) {
            inverse->placement = step->placement;
        } else if (auto* recorded = static_cast<ChildPlacement*>(placements.Get(nextPlacement++))) {
            inverse->placement = *recorded;
        }
    }
    // The history owns the record only once Add succeeds.
    if (history_.Add(undo.get()))
        undo.release();
}

void RootWidget::Back()
{
    int count = history_.Count();
    if (count == 0)
        return;
    // The latest record is unlisted before it runs and deleted when Back returns, whatever
    // RunAction answers.
    std::unique_ptr<UiAction> action(GetHistoryAt(count - 1));
    history_.RemoveAt(count - 1);
    RunAction(action.get());
}

RootWidget* FindRootChild(Widget* widget)
{
    if (!widget)
        return nullptr;
    for (int i = 0; i < widget->GetChildCount(); ++i) {
        ScriptWidget* child = AsScriptWidget(widget->GetChild(i));
        if (child && child->IsRoot())
            return static_cast<RootWidget*>(child);
    }
    return nullptr;
}
