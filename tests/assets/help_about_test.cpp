// The instructions and the credits on the shipped data at every resolution: their parts lie on
// the screen apart from one another in every language, the demonstrations keep to the screen and
// loop, both exits lead on, the "don't show again" box reaches the options file, and the credits
// scroll, drag and fling. Frames are written to look/help_<W>x<H>_*.png.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/graphics/font.h"
#include "engine/graphics/resource_entry.h"
#include "engine/graphics/resource_list.h"
#include "engine/graphics/surface.h"
#include "engine/graphics/wrapped_text.h"
#include "engine/ui/button_widget.h"
#include "engine/ui/string_table.h"
#include "engine/ui/text_widgets.h"
#include "flows/layout_check.h"
#include "game/app/game_events.h"
#include "game/app/game_keys.h"
#include "game/help/about_screen.h"
#include "game/help/help_scene.h"
#include "game/help/help_screen.h"
#include "shipped_game_app.h"
#include "support/pixel_hash.h"
#include "support/widget_box.h"

namespace {

// Byte index into the saved global.opt that the don't-show test reads; the test first asserts the
// file is longer than this index, then expects the byte there to be 1 once the box is ticked and
// the options are saved.
constexpr int kSkipHelpOffset = 5736;

// The shipped application making the real help and about screens, with the events that reach it.
class HelpApp : public ShippedGameApp {
public:
    // Starts the shipped application from keloui.txt at root_startmenu. The shadow set is loaded
    // here and held until the destructor releases it. A failed find or a failed load leaves
    // shadow_ null, so nothing is released later.
    HelpApp(int width, int height) : ShippedGameApp(width, height, "keloui.txt", "root_startmenu")
    {
        GetProfiles()->mute = true;
        // The loader holds every set; the shadows are only looked at.
        shadow_ = GetSpriteList()->FindByName("BallShadow");
        if (!shadow_ || shadow_->Load().failed())
            shadow_ = nullptr;
    }
    // The screens are destroyed first. The shadow set is released afterwards, and only when the
    // constructor's load succeeded.
    ~HelpApp() override
    {
        DestroyScreens();
        if (shadow_)
            shadow_->Release();
    }
    // The help and about slots are built by GameApp's own NewScreen rather than ShippedGameApp's
    // override, so Help() and About() can cast them to the real screen types. Every other slot
    // goes through ShippedGameApp.
    GameScreen* NewScreen(int slot) override
    {
        if (slot == kSlotHelp || slot == kSlotAbout)
            return GameApp::NewScreen(slot);
        return ShippedGameApp::NewScreen(slot);
    }
    // Records each code at or above kEventPlayLevel in events, in arrival order. Lower codes are
    // not recorded. Every event, recorded or not, is passed on unchanged, and the base's answer is
    // returned.
    bool OnEvent(Widget* sender, int code, const char* name, int param) override
    {
        if (code >= kEventPlayLevel)
            events.push_back(code);
        return ShippedGameApp::OnEvent(sender, code, name, param);
    }
    // Both return null when the slot is empty or holds a screen of another type; the tests assert
    // on that null.
    HelpScreen* Help() const { return dynamic_cast<HelpScreen*>(screens_[kSlotHelp]); }
    AboutScreen* About() const { return dynamic_cast<AboutScreen*>(screens_[kSlotAbout]); }
    // Lets the fade-in run out.
    void Settle()
    {
        // Twelve updates are taken as enough for the fade-in. A test that needs more frames calls
        // Update itself.
        for (int i = 0; i < 12; ++i)
            Update();
    }
    std::string SavePath(const char* file)
    {
        // Joins the save directory and the file name, then converts the result to a host path, so
        // the test can open the options file with std::ifstream.
        return hostpath::ToHost((std::string(GetSaveDirectory().CStr()) + file).c_str());
    }

    // Filled only by OnEvent and never cleared, so it spans the whole life of the app. Tests read
    // back() or compare the whole vector.
    std::vector<int> events;

private:
    // Null when the set was not found or its load failed; Release is skipped only then.
    ResourceEntry* shadow_ = nullptr;
};

// True only for a pixel of the display. For example, on a 320x240 display (319, 239) is on the
// screen, while (320, 0) and (0, -1) are off.
bool OnScreen(int x, int y, Surface* display)
{
    return x >= 0 && y >= 0 && x < display->GetWidth() && y < display->GetHeight();
}

// Hashes the visible width and height but steps rows by the raw width, so padding at the end of
// each row does not enter the hash.
uint64_t FrameHash(Surface* display)
{
    return PixelHash(display->GetPixels(), display->GetWidth(), display->GetHeight(), display->GetRawWidth());
}

// Builds KELO_LOOK_DIR/help_<ShippedName>_<what>.png; for example, what = "about_start" gives a
// name ending in _about_start.png.
std::string LookPath(const ShippedResolution& r, const std::string& what)
{
    return std::string(KELO_LOOK_DIR) + "/help_" + ShippedName(r) + "_" + what + ".png";
}

}  // namespace

// For every shipped resolution and language, this checks four things. Each help text, the check
// box and OK lie inside the screen and overlap none of the parts checked before them. Each text
// wraps to one to three lines. The top two texts end above the swap frame. For 420 frames, every
// demonstration caption and sprite stays on the screen.
TEST(ShippedHelp, PartsFitAndTheDemonstrationsKeepToTheScreenAtEveryResolution)
{
    for (const ShippedResolution& r : kShippedResolutions) {
        SCOPED_TRACE(ShippedName(r));
        HelpApp app(r.width, r.height);
        ASSERT_TRUE(app.Ready());
        Surface* display = app.GetScreenSurface();
        Box screen{0, 0, display->GetWidth(), display->GetHeight()};
        StringTable* table = app.GetLanguageTable();
        // The help is opened again for each language, so its texts are laid out afresh in that
        // language before they are measured.
        for (int language = 0; language < table->GetLanguageCount(); ++language) {
            SCOPED_TRACE("language " + std::to_string(language));
            ASSERT_TRUE(table->SelectLanguage(language));
            ASSERT_TRUE(app.ShowHelp().ok());
            app.Settle();
            HelpScreen* help = app.Help();
            ASSERT_NE(help, nullptr);
            // Boxes checked so far. Each new part is compared with every earlier one, so each pair
            // of the seven parts is tested once.
            std::vector<std::pair<ScriptWidget*, Box>> parts;
            for (const char* name : {"txt_help_1_1", "txt_help_2_1", "txt_help_3_1", "txt_help_4_1", "txt_help_5_1",
                                     "chk_dontshow", "btn_help_ok"}) {
                ScriptWidget* part = ScriptWidget::FindByName(help, name);
                ASSERT_NE(part, nullptr) << name;
                Box box = BoxOf(part);
                EXPECT_TRUE(box.Inside(screen)) << name << " " << box.x << "," << box.y << " " << box.w << "x" << box.h;
                for (const auto& [other, otherBox] : parts)
                    EXPECT_FALSE(box.Overlaps(otherBox))
                        << name << " " << box.x << "," << box.y << " " << box.w << "x" << box.h << " covers "
                        << other->GetName() << " " << otherBox.x << "," << otherBox.y << " " << otherBox.w << "x"
                        << otherBox.h;
                parts.emplace_back(part, box);
                if (auto* text = dynamic_cast<TextMultiWidget*>(part)) {
                    EXPECT_GE(text->GetBlock()->GetLineCount(), 1) << name;
                    EXPECT_LE(text->GetBlock()->GetLineCount(), 3) << name << ": " << text->GetText().CStr();
                }
            }
            // The texts under the top windows end above the swap window's frame, a sixteenth of the
            // frog's height above the frog.
            ResourceEntry* frogSet = app.GetSpriteList()->FindByName("Frog");
            ASSERT_TRUE(frogSet && frogSet->Load().ok());
            int frogHeight = frogSet->GetFrame(0)->GetHeight();
            // Worked example: with a swap-frog Y of 100 and a frog height of 32, the frame top is
            // 100 - 16 - 2 = 82, and both texts must end at or above 82.
            int frameTop = app.GetLayoutTable().ints[kLayoutHelpSwapFrogY] - frogHeight / 2 - frogHeight / 16;
            frogSet->Release();
            for (const char* name : {"txt_help_1_1", "txt_help_2_1"}) {
                Box box = BoxOf(ScriptWidget::FindByName(help, name));
                EXPECT_LE(box.y + box.h, frameTop) << name;
            }
            // The captions of the demonstrations fit on the screen wherever they slide, and the
            // screen reads well at every frame that shows one.
            Font* small = app.GetSmallFont();
            // Measured once per language. Each text item's centre must leave half this width on
            // both sides; for example, a caption 60 wide centred at x = 25 fails because 25 - 30 <
            // 0.
            int captionWidth = small->MeasureText(help->GetCaption().CStr());
            for (int frame = 0; frame < 420; ++frame) {
                help->Update();
                // Called with no buffer just for the count. The full layout check runs only on
                // frames where at least one text is placed.
                if (help->GetTextPlaces(nullptr, 0) > 0)
                    ExpectLaidOut(&app, ShippedName(r) + " language " + std::to_string(language) + " frame " +
                                            std::to_string(frame));
                for (int page = 0; page < kHelpPageCount; ++page) {
                    HelpScene* scene = help->GetScene(page);
                    ASSERT_NE(scene, nullptr);
                    for (int i = 0; i < scene->GetItemCount(); ++i) {
                        HelpItem* item = scene->GetItem(i);
                        if (item->Kind() == kHelpItemText) {
                            auto* text = static_cast<HelpTextItem*>(item);
                            int centre = text->left + text->GetBlock()->width / 2;
                            ASSERT_GE(centre - captionWidth / 2, 0) << frame;
                            ASSERT_LE(centre + captionWidth / 2, display->GetWidth()) << frame;
                            // The caption's first line, one small-font line below the item's top,
                            // must land on a screen pixel at the item's centre.
                            ASSERT_TRUE(OnScreen(centre, text->top + small->GetLineHeight(), display)) << frame;
                        } else if (item->Kind() == kHelpItemSprite) {
                            auto* sprite = static_cast<HelpSpriteItem*>(item);
                            // Sprite positions are fixed-point and are truncated by ToInt before
                            // the on-screen test. The message names the page, the item and the
                            // frame.
                            ASSERT_TRUE(OnScreen(sprite->x.ToInt(), sprite->y.ToInt(), display))
                                << page << " " << item->GetName().CStr() << " frame " << frame;
                        }
                    }
                }
            }
        }
    }
}

// At 640x480, the swap page (scene 2) keeps the same scene for 127 updates and is then idle, and
// the next update makes it busy again. Over 1500 further frames, scene 0 is never replaced, each
// idle page is busy again one update later, and each busy page keeps its scene.
TEST(ShippedHelp, PagesLoopOnTheirOwnAndTheCoinNeverRestarts)
{
    HelpApp app(640, 480);
    ASSERT_TRUE(app.Ready());
    ASSERT_TRUE(app.ShowHelp().ok());
    HelpScreen* help = app.Help();
    ASSERT_NE(help, nullptr);
    HelpScene* coin = help->GetScene(0);
    HelpScene* swap = help->GetScene(2);
    // There is no Settle here. The count starts at the first update after ShowHelp, so the
    // 127-frame run is measured exactly.
    for (int frame = 1; frame <= 127; ++frame) {
        help->Update();
        ASSERT_EQ(help->GetScene(2), swap) << frame;
    }
    EXPECT_FALSE(swap->IsBusy());
    help->Update();
    EXPECT_TRUE(help->GetScene(2)->IsBusy());
    // The other pages are still on their first run; the coin holds for ever.
    int rebuilds = 0;
    for (int frame = 0; frame < 1500; ++frame) {
        // Taken before each update: the scene each page holds and whether it is idle, for
        // comparison once the update has run.
        HelpScene* before[kHelpPageCount];
        bool idle[kHelpPageCount];
        for (int page = 0; page < kHelpPageCount; ++page) {
            before[page] = help->GetScene(page);
            idle[page] = !before[page]->IsBusy();
        }
        help->Update();
        ASSERT_EQ(help->GetScene(0), coin);
        // A page is built again in the frame after it went idle (a new scene may take the old
        // one's place in memory, so its being busy again tells); a busy page is left alone.
        for (int page = 1; page < kHelpPageCount; ++page) {
            if (idle[page]) {
                ASSERT_TRUE(help->GetScene(page)->IsBusy()) << page << " frame " << frame;
                ++rebuilds;
            } else {
                ASSERT_EQ(help->GetScene(page), before[page]) << page << " frame " << frame;
            }
        }
    }
    // More than ten rebuilds over pages 1 and up, so the looping is seen many times, not just
    // once.
    EXPECT_GT(rebuilds, 10);
}

// Two fresh 320x240 apps each draw and hash frames 30, 60 and 90. The two runs must match hash for
// hash, while neighbouring hashes within one run must differ.
TEST(ShippedHelp, FramesRepeatRunByRunAndMove)
{
    std::vector<uint64_t> runs[2];
    for (auto& hashes : runs) {
        HelpApp app(320, 240);
        ASSERT_TRUE(app.Ready());
        ASSERT_TRUE(app.ShowHelp().ok());
        HelpScreen* help = app.Help();
        for (int frame = 1; frame <= 90; ++frame) {
            help->Update();
            if (frame % 30 == 0) {
                help->Draw();
                hashes.push_back(FrameHash(app.GetScreenSurface()));
            }
        }
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_NE(runs[0][0], runs[0][1]);
    EXPECT_NE(runs[0][1], runs[0][2]);
}

TEST(ShippedHelp, OkAndBackLeadToTheMenuOrTheStage)
{
    // All four cases are covered: help before a stage or from the menu, left either by the back
    // key or by tapping OK.
    for (bool beforePlay : {false, true}) {
        for (bool byKey : {false, true}) {
            SCOPED_TRACE(std::to_string(beforePlay) + std::to_string(byKey));
            HelpApp app(640, 480);
            ASSERT_TRUE(app.Ready());
            ASSERT_TRUE((beforePlay ? app.ShowHelpBeforePlay() : app.ShowHelp()).ok());
            app.Settle();
            HelpScreen* help = app.Help();
            ASSERT_NE(help, nullptr);
            // The help is a HelpScreenInGame only when it is shown before play.
            EXPECT_EQ(dynamic_cast<HelpScreenInGame*>(help) != nullptr, beforePlay);
            if (byKey) {
                // The press alone does nothing; the release acts.
                EXPECT_TRUE(help->OnKey(kKeyBack, true));
                // Settling between press and release gives any press-time action frames to reach
                // events before the check that events is still empty.
                app.Settle();
                EXPECT_TRUE(app.events.empty());
                EXPECT_TRUE(help->OnKey(kKeyBack, false));
            } else {
                Box ok = BoxOf(ScriptWidget::FindByName(help, "btn_help_ok"));
                // Two pointer calls at OK's centre, with codes 1 and then 2; the same pair makes
                // every tap in these tests.
                app.OnPointer(ok.x + ok.w / 2, ok.y + ok.h / 2, 1);
                app.OnPointer(ok.x + ok.w / 2, ok.y + ok.h / 2, 2);
            }
            app.Settle();
            ASSERT_FALSE(app.events.empty());
            // Before play the exit must end with kEventPlayLevel; from the menu it must end with
            // kEventStartMenu, and then a start menu must exist.
            EXPECT_EQ(app.events.back(), beforePlay ? kEventPlayLevel : kEventStartMenu);
            if (!beforePlay) {
                EXPECT_NE(app.GetStartMenu(), nullptr);
            }
        }
    }
}

TEST(ShippedHelp, TheMenusInstructionsAndAboutButtonsOpenTheirScreens)
{
    HelpApp app(320, 240);
    ASSERT_TRUE(app.Ready());
    ASSERT_TRUE(app.ShowStartMenu());
    app.Settle();
    // The menu's buttons are driven as kMsgCommand events named after the buttons rather than by
    // taps. The events vector must end up holding exactly the instructions and about codes, in
    // that order.
    app.OnEvent(&app, kMsgCommand, "btn_help_instructions", 0);
    app.Settle();
    EXPECT_NE(app.Help(), nullptr);
    EXPECT_EQ(dynamic_cast<HelpScreenInGame*>(app.Help()), nullptr);
    ASSERT_TRUE(app.ShowStartMenu());
    app.Settle();
    app.OnEvent(&app, kMsgCommand, "btn_help_about", 0);
    app.Settle();
    EXPECT_NE(app.About(), nullptr);
    EXPECT_EQ(app.events, (std::vector<int>{kEventInstructions, kEventAbout}));
}

TEST(ShippedHelp, TheDontShowBoxIsStoredAtOnceAndReachesTheOptionsFile)
{
    HelpApp app(400, 240);
    ASSERT_TRUE(app.Ready());
    ASSERT_FALSE(app.GetProfiles()->skipHelp);
    ASSERT_TRUE(app.ShowHelpBeforePlay().ok());
    app.Settle();
    auto* box = dynamic_cast<CheckBoxWidget*>(ScriptWidget::FindByName(app.Help(), "chk_dontshow"));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->IsChecked());
    Box at = BoxOf(box);
    // Taps four pixels inside the box's left edge, at mid height, rather than at the widget's
    // centre.
    app.OnPointer(at.x + 4, at.y + at.h / 2, 1);
    app.OnPointer(at.x + 4, at.y + at.h / 2, 2);
    EXPECT_TRUE(box->IsChecked());
    // The profile flag is already set by the tick alone, before SaveOptions runs.
    EXPECT_TRUE(app.GetProfiles()->skipHelp);
    ASSERT_TRUE(app.SaveOptions());
    std::ifstream file(app.SavePath("global.opt"), std::ios::binary);
    // Reads the whole options file into memory; the size check below guards the index read.
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), static_cast<size_t>(kSkipHelpOffset));
    EXPECT_EQ(bytes[kSkipHelpOffset], 1);

    // The next help shows the box ticked.
    ASSERT_TRUE(app.ShowHelp().ok());
    // Looked up again after the second ShowHelp rather than reusing the earlier pointer.
    box = dynamic_cast<CheckBoxWidget*>(ScriptWidget::FindByName(app.Help(), "chk_dontshow"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsChecked());
}

// For every resolution, this checks the about screen's window and its credits. The hidden window
// widget sets the clip width, and every credits line fits that width. The scroll starts one window
// height below zero, crawls, follows a drag, springs back after an overpull, runs to its maximum
// on the down key, and OK returns to the menu.
TEST(ShippedAbout, TheCreditsCrawlThroughTheWindowAndFollowTheStylus)
{
    for (const ShippedResolution& r : kShippedResolutions) {
        SCOPED_TRACE(ShippedName(r));
        HelpApp app(r.width, r.height);
        ASSERT_TRUE(app.Ready());
        ASSERT_TRUE(app.ShowAbout().ok());
        AboutScreen* about = app.About();
        ASSERT_NE(about, nullptr);
        Surface* display = app.GetScreenSurface();
        ScriptWidget* window = ScriptWidget::FindByName(about, "img_dummy");
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(window->IsVisible());
        const Rect& clip = about->GetClip();
        EXPECT_EQ(clip.w, BoxOf(window).w);
        EXPECT_TRUE(Box({clip.x, clip.y, clip.w, clip.h}).Inside(Box{0, 0, display->GetWidth(), display->GetHeight()}));
        ASSERT_NE(about->GetCredits(), nullptr);
        // Every line fits the window's width, and there is more than one window of text.
        for (int i = 0; i < about->GetCredits()->GetLineCount(); ++i) {
            const String* line = about->GetCredits()->GetLine(i);
            if (line->CStr()) {
                EXPECT_LE(app.GetSmallFont()->MeasureText(line->CStr()), clip.w) << line->CStr();
            }
        }
        CreditsScroll& scroll = about->GetScroll();
        EXPECT_GT(scroll.maximum.raw, 0);
        // Worked example: a clip 100 high starts the position at -100, so the text begins just
        // below the window and rises into it.
        EXPECT_EQ(scroll.position, Fixed::FromInt(-clip.h));
        app.Settle();
        // The first lines rising into the window.
        for (int frame = 0; frame < clip.h / 2; ++frame)
            app.Update();
        app.Draw();
        EXPECT_TRUE(WriteScreenPng(display, LookPath(r, "about_start")));
        // The crawl runs at half a pixel a frame below 480 high.
        for (int frame = 0; frame < 2 * clip.h + 40; ++frame)
            app.Update();
        EXPECT_GT(scroll.position.raw, 0);
        app.Draw();
        EXPECT_TRUE(WriteScreenPng(display, LookPath(r, "about_middle")));

        // A drag over the backdrop moves the text with the stylus.
        int x = clip.x + clip.w / 2, y = clip.y + 10;
        app.OnPointer(x, y, 1);
        // Touching down stops the automatic crawl, so the position changes only by the drag from
        // here on.
        EXPECT_FALSE(scroll.autoScroll);
        // Set by hand so the drag's effect is a known number: moving the stylus 10 pixels down
        // brings 10 back to 0.
        scroll.position = Fixed::FromInt(10);
        app.OnPointer(x, y + 10, 3);
        EXPECT_EQ(scroll.position.raw, 0);
        // Pulled past the top, the text is held there and pulled back once let go.
        app.OnPointer(x, y + 10 + clip.h / 3, 3);
        EXPECT_EQ(scroll.position, Fixed::FromInt(-(clip.h / 3)));
        app.Update();
        app.Draw();
        EXPECT_TRUE(WriteScreenPng(display, LookPath(r, "about_pulled")));
        app.OnPointer(x, y + 10 + clip.h / 3, 2);
        for (int frame = 0; frame < 60; ++frame)
            app.Update();
        // Sixty frames after the release must bring the position back into the range from 0 to
        // maximum.
        EXPECT_GE(scroll.position.raw, 0);
        EXPECT_LE(scroll.position, scroll.maximum);

        // The down key runs to the end and stops there.
        EXPECT_TRUE(about->OnKey(kKeyDown, true));
        // Capped at 2000 frames, and it stops as soon as the maximum is reached, so a stuck scroll
        // fails the equality below instead of hanging.
        for (int frame = 0; frame < 2000 && scroll.position < scroll.maximum; ++frame)
            app.Update();
        EXPECT_EQ(scroll.position, scroll.maximum);
        EXPECT_TRUE(about->OnKey(kKeyDown, false));

        // The OK button leads back to the menu.
        Box ok = BoxOf(ScriptWidget::FindByName(about, "btn_help_ok"));
        app.OnPointer(ok.x + ok.w / 2, ok.y + ok.h / 2, 1);
        app.OnPointer(ok.x + ok.w / 2, ok.y + ok.h / 2, 2);
        app.Settle();
        ASSERT_FALSE(app.events.empty());
        EXPECT_EQ(app.events.back(), kEventStartMenu);
    }
}

// Writes the help frames, the before-stage help and one other language's help for every
// resolution. mkdir's result is not checked, so an existing directory does not stop the test.
TEST(ShippedHelp, LookAtEveryResolution)
{
    mkdir(KELO_LOOK_DIR, 0755);
    for (const ShippedResolution& r : kShippedResolutions) {
        SCOPED_TRACE(ShippedName(r));
        HelpApp app(r.width, r.height);
        ASSERT_TRUE(app.Ready());
        ASSERT_TRUE(app.ShowHelp().ok());
        HelpScreen* help = app.Help();
        Surface* display = app.GetScreenSurface();
        // Seeded frames: 60 the swap's tap caption and the aim's red shot in flight; 80 the chain
        // opening under its shot; 95 the chain exploding; 140 the second chain.
        int frame = 0;
        // frame carries over from shot to shot, so each shot only advances by the gap since the
        // last one.
        for (int shot : {60, 80, 95, 140}) {
            while (frame < shot) {
                help->Update();
                ++frame;
            }
            help->Draw();
            EXPECT_TRUE(WriteScreenPng(display, LookPath(r, "frame" + std::to_string(shot))));
        }
        // The before-play help is opened in the same app and drawn after 40 updates.
        ASSERT_TRUE(app.ShowHelpBeforePlay().ok());
        for (int i = 0; i < 40; ++i)
            app.Update();
        app.Draw();
        EXPECT_TRUE(WriteScreenPng(display, LookPath(r, "before_stage")));
        // Only the 240-wide resolution also selects language 1, opens the help again and writes it
        // after 60 updates.
        if (r.width == 240) {
            ASSERT_TRUE(app.GetLanguageTable()->SelectLanguage(1));
            ASSERT_TRUE(app.ShowHelp().ok());
            for (int i = 0; i < 60; ++i)
                app.Update();
            app.Draw();
            EXPECT_TRUE(WriteScreenPng(display, LookPath(r, "deDE")));
        }
    }
}
