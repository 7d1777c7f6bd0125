// The start menu's dialogs open over a plain backdrop at every resolution and in every language:
// each passes the layout check, and the saved game's table keeps its four rows with any map's
// name. English frames
// of each dialog are written to look/menu_<dialog>_<W>x<H>.png, German ones at 240x240 too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/format_text.h"
#include "engine/graphics/font.h"
#include "engine/graphics/wrapped_text.h"
#include "engine/ui/button_widget.h"
#include "engine/ui/string_table.h"
#include "engine/ui/text_widgets.h"
#include "flows/layout_check.h"
#include "game/app/name_fit.h"
#include "shipped_game_app.h"
#include "support/widget_box.h"

namespace {

// Pairs an action run from menu_dialogs.txt with the name of the dialog widget that action is
// expected to open.
struct Opening {
    const char* action;
    const char* dialog;
};
// Each opening is tried in every language at every resolution, and the dialog is looked up by name
// after its action runs.
const Opening kOpenings[] = {{"acn_help_full_on", "dlg_help"},
                             {"acn_helpfull_2_support", "dlg_support"},
                             {"acn_options_on", "dlg_options"},
                             {"acn_confirm_adventure", "dlg_continue_adventure"},
                             {"acn_confirm_gauntlet", "dlg_continue_gauntlet"},
                             {"acn_show_same_name", "dlg_same_name"},
                             {"acn_show_edit", "dlg_EditPlayer"},
                             {"acn_players_on", "dlg_players"},
                             {"acn_remove_on", "dlg_remove_user"},
                             {"acn_options_2_graphics", "dlg_graphics"},
                             {"acn_options_2_lang", "dlg_lang"},
                             {"acn_pause_on", "dlg_pause"}};

// Map names tried in the saved game's table: indices 0 to 22, used as offsets from
// STR_DISPLAY_NAME_1.
constexpr int kMapNames = 23;

// The saved game's table as the menu fills it, with a map's name and a long score.
void FillSavedGame(ShippedGameApp& app, TextMultiWidget* values, int map)
{
    String format, name;
    // The format comes from the widget's own text id, so the table is filled exactly as its
    // description asks.
    app.GetLanguageTable()->Lookup(format, values->GetDesc()->txtid.CStr());
    app.GetLanguageTable()->LookupOffset(name, "STR_DISPLAY_NAME_1", map);
    // The four values fill the format in order; 9876540 stands in for a long score, so the widest
    // number is tried with each name.
    values->SetText(FormatText(format.CStr(), {12, 4, name, 9876540}).CStr());
    // The text is laid out again so that GetBlock's line count reflects the new text rather than
    // the old one.
    values->Relayout();
}

}  // namespace

TEST(ShippedStartMenuLook, DialogsFitAndReadAtEveryResolutionInEveryLanguage)
{
    // The directory may already exist; the result of mkdir is not checked, and a failed write
    // shows up later in WriteScreenPng.
    mkdir(KELO_LOOK_DIR, 0755);
    for (const ShippedResolution& r : kShippedResolutions) {
        SCOPED_TRACE(ShippedName(r));
        ShippedGameApp app(r.width, r.height, "menu_dialogs.txt", "root_menu_look");
        ASSERT_TRUE(app.Ready());
        // The build texts are fixed, so the drawn frames do not vary with the build.
        app.SetBuildTexts("1.0.3", "Dec  9 2026");
        app.GetProfiles()->mute = true;
        StringTable* table = app.GetLanguageTable();
        // Each language in the table is then selected in turn, so at least four must be present.
        ASSERT_GE(table->GetLanguageCount(), 4);
        for (int language = 0; language < table->GetLanguageCount(); ++language) {
            ASSERT_TRUE(table->SelectLanguage(language));
            SCOPED_TRACE("language " + std::to_string(language));
            for (const Opening& opening : kOpenings) {
                SCOPED_TRACE(opening.dialog);
                // The start menu is shown again for each opening, so each action runs on the menu
                // as ShowScreen leaves it, not over the previous dialog.
                ASSERT_TRUE(app.ShowScreen(kSlotStartMenu).ok());
                GameScreen* screen = app.GetStartMenu();
                ASSERT_NE(screen, nullptr);
                EXPECT_TRUE(screen->RunActionFromFile("menu_dialogs.txt", opening.action));
                ScriptWidget* dialog = ScriptWidget::FindByName(screen, opening.dialog);
                ASSERT_NE(dialog, nullptr);

                // Only saved-game dialogs have this table; elsewhere the cast yields null and the
                // table checks are skipped.
                auto* values = dynamic_cast<TextMultiWidget*>(ScriptWidget::FindByName(dialog, "txt_continue_2"));
                // A held saved game's question shows the held text alone, in the table's place.
                auto* held = dynamic_cast<TextMultiWidget*>(ScriptWidget::FindByName(dialog, "txt_continue_held"));
                // The held text is hidden first, so the checks and the frame below see the table
                // in its place.
                if (held)
                    held->Hide();
                if (values) {
                    // Any map's name keeps the table to its four rows, level with the labels.
                    for (int map = 0; map < kMapNames; ++map) {
                        // Every map name is tried, and each one must keep the table at exactly
                        // four lines.
                        FillSavedGame(app, values, map);
                        EXPECT_EQ(values->GetBlock()->GetLineCount(), 4) << values->GetText().CStr();
                    }
                    // Every other multi-line text in the dialog counts as a column of labels: it
                    // must have four lines, start at the same height and use the same font, so the
                    // rows line up.
                    for (int i = 0; i < dialog->GetChildCount(); ++i) {
                        auto* labels = dynamic_cast<TextMultiWidget*>(dialog->GetChild(i));
                        if (!labels || labels == values || labels == held)
                            continue;
                        EXPECT_EQ(labels->GetBlock()->GetLineCount(), 4) << labels->GetText().CStr();
                        EXPECT_EQ(labels->GetY(), values->GetY());
                        EXPECT_EQ(labels->GetLook().font, values->GetLook().font);
                    }
                    // The table is left holding map 13's name for the layout check and the frame
                    // that follow.
                    FillSavedGame(app, values, 13);
                }
                // Forty updates run before the layout check and the drawn frame.
                for (int i = 0; i < 40; ++i)
                    app.Update();
                ExpectLaidOutWith(&app, dialog,
                                  ShippedName(r) + " language " + std::to_string(language) + " " + opening.dialog);
                if (held) {
                    // Every multi-line text child is hidden, the table and its labels included, so
                    // that the held text is checked alone.
                    for (int i = 0; i < dialog->GetChildCount(); ++i)
                        if (auto* text = dynamic_cast<TextMultiWidget*>(dialog->GetChild(i)))
                            text->Hide();
                    held->Show();
                    ExpectLaidOutWith(&app, dialog, ShippedName(r) + " language " + std::to_string(language) + " " +
                                                        opening.dialog + " held");
                    // Held frames are written in English at every resolution and in any language
                    // at 240 wide.
                    if (language == 0 || r.width == 240) {
                        app.Draw();
                        EXPECT_TRUE(WriteScreenPng(app.GetScreenSurface(), std::string(KELO_LOOK_DIR) + "/menu_" +
                                                                                opening.dialog + "_held_" +
                                                                                ShippedName(r) + "_" +
                                                                                std::to_string(language) + ".png"));
                    }
                    // The adventure's record of no stage puts what Continue brings in the held text's place.
                    const char* const brings[] = {"STR_CONTINUE_WON_DOOR", "STR_CONTINUE_WON_TEMPLE",
                                                  "STR_CONTINUE_WON_END", "STR_CONTINUE_UNREADABLE",
                                                  "STR_CONTINUE_WHERE_LEFT"};
                    // The held text is saved so that it can be put back after the texts for
                    // Continue have been tried.
                    const String heldText = held->GetText();
                    for (const char* key : brings) {
                        // Only the adventure's dialog tries these texts; for any other dialog the
                        // loop exits on its first key.
                        if (std::string(opening.dialog) != "dlg_continue_adventure")
                            break;
                        String said;
                        // A key with no text in the current language fails the test here, before
                        // that key's layout is checked.
                        ASSERT_FALSE(table->Lookup(said, key).IsEmpty()) << key;
                        held->SetText(said.CStr());
                        // The text is wrapped again after SetText, so the layout check measures
                        // the new lines.
                        held->Rewrap();
                        ExpectLaidOutWith(&app, dialog, ShippedName(r) + " language " + std::to_string(language) +
                                                            " " + opening.dialog + " " + key);
                        if (r.width == 240 || r.width == 640) {
                            app.Draw();
                            EXPECT_TRUE(WriteScreenPng(app.GetScreenSurface(),
                                                       std::string(KELO_LOOK_DIR) + "/menu_brings_" + key + "_" +
                                                           ShippedName(r) + "_" + std::to_string(language) + ".png"));
                        }
                    }
                    // The held text, the visibility of every text and the hidden held text are all
                    // restored, so the frame drawn below matches the table view.
                    held->SetText(heldText.CStr());
                    held->Rewrap();
                    for (int i = 0; i < dialog->GetChildCount(); ++i)
                        if (auto* text = dynamic_cast<TextMultiWidget*>(dialog->GetChild(i)))
                            text->Show();
                    held->Hide();
                }

                // English frames are written at every resolution, German frames only at 240 wide;
                // other languages are checked but not drawn.
                bool english = language == 0, german = language == 1 && r.width == 240;
                if (!english && !german)
                    continue;
                app.Draw();
                // The panel is drawn: the frame differs from the plain backdrop around it.
                Surface* display = app.GetScreenSurface();
                // The first pixel serves as the backdrop. The middle pixel is indexed with
                // GetRawWidth as the row stride: with a raw width of 240 on a 240x240 screen that
                // is 120*240+120 = 28920.
                uint16_t corner = display->GetPixels()[0];
                uint16_t middle = display->GetPixels()[display->GetHeight() / 2 * display->GetRawWidth() +
                                                       display->GetWidth() / 2];
                // The dialog's panel covers the screen's middle, so that pixel must differ from
                // the corner's.
                EXPECT_NE(corner, middle);
                std::string path = std::string(KELO_LOOK_DIR) + "/menu_" + opening.dialog + "_" + ShippedName(r) +
                                   (german ? "_deDE" : "") + ".png";
                EXPECT_TRUE(WriteScreenPng(display, path));
            }
        }
    }
}

// The menu itself on its picture (the sky and the animation are the screen's own): the buttons in
// the right half, clear of one another and of the welcome, which stays on the screen, on one line,
// with the widest name a player can have.
TEST(ShippedStartMenuLook, MenuButtonsAndWelcomeFitAtEveryResolutionInEveryLanguage)
{
    mkdir(KELO_LOOK_DIR, 0755);
    for (const ShippedResolution& r : kShippedResolutions) {
        SCOPED_TRACE(ShippedName(r));
        // Each resolution gets a fresh app that opens keloui.txt at root_startmenu.
        ShippedGameApp app(r.width, r.height, "keloui.txt", "root_startmenu");
        ASSERT_TRUE(app.Ready());
        StringTable* table = app.GetLanguageTable();
        // Names are kept under 101 pixels in the small font.
        std::string name;
        // W is added while the next W still measures under 101 pixels, so the name ends as the
        // longest run of W that fits. For example, at 9 pixels per W, eleven measure 99 and a
        // twelfth would reach 108.
        while (app.GetSmallFont()->MeasureText((name + "W").c_str()) < 101)
            name += "W";
        for (int language = 0; language < table->GetLanguageCount(); ++language) {
            ASSERT_TRUE(table->SelectLanguage(language));
            SCOPED_TRACE("language " + std::to_string(language));
            ASSERT_TRUE(app.ShowScreen(kSlotStartMenu).ok());
            GameScreen* menu = app.GetStartMenu();
            ASSERT_NE(menu, nullptr);
            auto* welcome = dynamic_cast<TextWidget*>(
                ScriptWidget::FindByName(menu, r.width == 240 ? "txt_welcome240_2" : "txt_welcome"));
            ASSERT_NE(welcome, nullptr);
            // As the menu greets: on one line of the welcome's width.
            auto* line = dynamic_cast<TextMultiWidget*>(welcome);
            ASSERT_NE(line, nullptr);
            String format;
            table->Lookup(format, welcome->GetDesc()->txtid.CStr());
            welcome->SetText(FitNameOnOneLine(format.CStr(), name.c_str(), line).CStr());
            welcome->Relayout();
            // However much of the name is cut to fit, at least one W must remain.
            EXPECT_NE(std::string(welcome->GetText().CStr()).find('W'), std::string::npos) << "a name shows";

            Surface* display = app.GetScreenSurface();
            Box screen{0, 0, display->GetWidth(), display->GetHeight()};
            // Holds the boxes placed so far, so that each button is checked against the welcome
            // and every earlier button.
            std::vector<std::pair<ScriptWidget*, Box>> parts{{welcome, BoxOf(welcome)}};
            EXPECT_TRUE(parts[0].second.Inside(screen)) << parts[0].second.x << " " << parts[0].second.w;
            for (const char* button : {"btn_change_player", "btn_sm_adventure", "btn_sm_gauntlet", "btn_sm_help",
                                       "btn_sm_options", "btn_sm_quit"}) {
                auto* widget = dynamic_cast<ButtonWidget*>(ScriptWidget::FindByName(menu, button));
                ASSERT_NE(widget, nullptr) << button;
                Box box = BoxOf(widget);
                EXPECT_TRUE(box.Inside(screen)) << button;
                // Every button's left edge lies in the right half of the screen.
                EXPECT_GE(box.x, screen.w / 2) << button;
                for (const auto& [other, otherBox] : parts)
                    EXPECT_FALSE(box.Overlaps(otherBox)) << button << " covers " << other->GetName();
                parts.emplace_back(widget, box);
                // The plaque has no carved ends.
                auto* desc = dynamic_cast<ButtonDesc*>(widget->GetDesc());
                // The change-player button is recognised by its image set, compared with SameText.
                bool plaque = desc && SameText(desc->image.set.CStr(), "sm_change_player");
                // The caption must fit within 14/16 of the box on the plaque and 13/16 elsewhere.
                // For a 160-pixel box that is 140 or 130 pixels.
                EXPECT_LE(widget->GetLook().font->MeasureText(widget->GetCaption().CStr()),
                          box.w * (plaque ? 14 : 13) / 16)
                    << button << ": " << widget->GetCaption().CStr();
            }
            // As with the dialogs, only English at every resolution and German at 240 wide are
            // drawn; the checks above run in every language.
            if (language > 1 || (language == 1 && r.width != 240))
                continue;
            // Forty updates run before the menu is drawn and its frame is written.
            for (int i = 0; i < 40; ++i)
                app.Update();
            app.Draw();
            EXPECT_TRUE(WriteScreenPng(display, std::string(KELO_LOOK_DIR) + "/menu_root_" + ShippedName(r) +
                                                    (language ? "_deDE" : "") + ".png"));
        }
    }
}
