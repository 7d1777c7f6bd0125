// The adventure and gauntlet maps on the shipped data: every door and rank tier answers a tap at
// every resolution, what play starts arrives with the right progress, and the resume records of
// the maps come back through the application's restore.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/core/pack_memory_file.h"
#include "engine/graphics/font.h"
#include "engine/graphics/resource_entry.h"
#include "engine/graphics/surface.h"
#include "engine/ui/string_table.h"
#include "engine/ui/text_widgets.h"
#include "game/app/game_events.h"
#include "game/app/game_keys.h"
#include "game/screens/map_widgets.h"
#include "game/tables/progression.h"
#include "maps_app.h"

namespace {

// Frame 0 of a set is the image the tests measure doors and tiers by. A null set gives null rather
// than a crash, so callers can ASSERT_NE on the result.
Surface* SealedFrame(ResourceEntry* set)
{
    return set ? set->GetFrame(0) : nullptr;
}

std::string TextOf(Widget* screen, const char* name)
{
    // Gives an empty string when the widget is missing, is not a TextWidget, or holds a null C
    // string. A comparison then fails with a readable message instead of dereferencing null.
    auto* text = dynamic_cast<TextWidget*>(ScriptWidget::FindByName(screen, name));
    return text && text->GetText().CStr() ? text->GetText().CStr() : "";
}

// Every row's name ends before its score, and the score stays whole.
void ExpectNamesClearOfScores(Widget* map, const std::string& score)
{
    // The map shows three high-score rows, numbered from 1; each row has a name widget and a value
    // widget sharing the row's suffix.
    for (int row = 1; row <= 3; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        std::string n = std::to_string(row);
        auto* name = dynamic_cast<TextWidget*>(ScriptWidget::FindByName(map, ("txt_hs_name_" + n).c_str()));
        auto* value = dynamic_cast<TextWidget*>(ScriptWidget::FindByName(map, ("txt_hs_value_" + n).c_str()));
        ASSERT_NE(name, nullptr);
        ASSERT_NE(value, nullptr);
        Rect nameArea, valueArea;
        name->GetLayoutRect(nameArea);
        value->GetLayoutRect(valueArea);
        // Strictly less than: a name whose last pixel column touches the score's first column
        // still fails. The message prints the name as it was drawn.
        EXPECT_LT(nameArea.x + nameArea.w, valueArea.x) << TextOf(map, ("txt_hs_name_" + n).c_str());
        EXPECT_EQ(TextOf(map, ("txt_hs_value_" + n).c_str()), score);
        // Only the first two letters are compared, so a name shortened with any ending still
        // passes, while an empty or replaced name fails.
        EXPECT_EQ(TextOf(map, ("txt_hs_name_" + n).c_str()).substr(0, 2), "It");
    }
}

// The gauntlet map at rest, browsed two maps on to map 17; null when it is not.
GauntletMapScreen* BrowsedToMap17(MapsApp& app)
{
    // Starts from the gauntlet map at rest; the two presses below are expected to land on map 17
    // from there.
    GauntletMapScreen* map = app.RestingGauntlet();
    if (!map)
        return nullptr;
    map->OnEvent(map, kMsgCommand, "btn_gaunt_next", 0);
    map->OnEvent(map, kMsgCommand, "btn_gaunt_next", 0);
    // Any other map after the two presses means the browse order changed, and the caller's
    // ASSERT_NE stops there instead of testing the wrong map.
    return map->GetSelectedMap() == 17 ? map : nullptr;
}

}  // namespace

TEST(AdventureMap, EveryDoorAnswersATapAtEveryResolution)
{
    // One app per shipped resolution, so layout values read from the tables differ on each pass.
    for (const ShippedResolution& r : kShippedResolutions) {
        SCOPED_TRACE(ShippedName(r));
        MapsApp app(r.width, r.height);
        ASSERT_TRUE(app.Usable());
        // Highest and current stage both at 76 open every one of the twelve doors and put the
        // selection on the thirteenth.
        app.Player()->highestStage = 76;
        app.Player()->progress[0].stage = 76;
        AdventureMapScreen* map = app.RestingAdventure();
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->GetDoorsOpen(), 12);
        EXPECT_EQ(map->GetSelectedDoor(), 13) << "the final stage has a door of its own";
        for (int door = 1; door <= 12; ++door) {
            SCOPED_TRACE(door);
            Surface* sealed = SealedFrame(map->GetDoorSprite(door));
            ASSERT_NE(sealed, nullptr);
            Point at = map->GetDoorPosition(door);
            // The door position is the sealed frame's top-left corner, so adding half its size
            // taps the door's middle. For example, a 40 by 30 frame at (100, 50) is tapped at
            // (120, 65).
            int x = at.x + sealed->GetWidth() / 2, y = at.y + sealed->GetHeight() / 2;
            // A tap point off the screen would prove nothing, so the loop stops there for this
            // resolution.
            ASSERT_LT(x, r.width);
            ASSERT_LT(y, r.height);
            // The hit test is checked on its own first, so a failure below points at widget
            // routing rather than at door geometry.
            EXPECT_EQ(map->DoorAt(x, y), door);
            // No widget lies over the door: the tap reaches the map and chooses it.
            app.Tap(x, y);
            EXPECT_EQ(map->GetSelectedDoor(), door);
            // The stage text shows the door number itself, not the door's first stage.
            EXPECT_EQ(TextOf(map, "txt_adv_stage_n"), std::to_string(door));
        }
    }
}

TEST(AdventureMap, DoorAtKeepsToTheSealedFrameAndTheOpenDoors)
{
    MapsApp app(640, 480);
    ASSERT_TRUE(app.Usable());
    // Highest stage at door 4's first stage opens exactly doors 1 to 4, as the next assert
    // requires.
    app.Player()->highestStage = static_cast<int8_t>(Adventure::DoorFirstStage(4));
    AdventureMapScreen* map = app.RestingAdventure();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->GetDoorsOpen(), 4);
    Surface* sealed = SealedFrame(map->GetDoorSprite(2));
    ASSERT_NE(sealed, nullptr);
    Point at = map->GetDoorPosition(2);
    int w = sealed->GetWidth(), h = sealed->GetHeight();
    // The hit area is inclusive on both corner pixels and exclusive one pixel past them. A tap at
    // x = at.x + w misses even though x = at.x + w - 1 hits.
    EXPECT_EQ(map->DoorAt(at.x, at.y), 2);
    EXPECT_EQ(map->DoorAt(at.x + w - 1, at.y + h - 1), 2);
    // One pixel off on the left, right and bottom sides, each measured from the door's edge.
    EXPECT_EQ(map->DoorAt(at.x - 1, at.y), 0);
    EXPECT_EQ(map->DoorAt(at.x + w, at.y + h / 2), 0);
    EXPECT_EQ(map->DoorAt(at.x + w / 2, at.y + h), 0);
    Point fifth = map->GetDoorPosition(5);
    // Door 5 has a position but is not open, so two pixels inside it count as no door.
    EXPECT_EQ(map->DoorAt(fifth.x + 2, fifth.y + 2), 0) << "a door beyond those open is no door";
    // A tap on it changes nothing.
    int before = map->GetSelectedDoor();
    app.Tap(fifth.x + 2, fifth.y + 2);
    EXPECT_EQ(map->GetSelectedDoor(), before);
}

TEST(AdventureMap, SecondTapStartsTheDoorsFirstStageAndTheDeliveryReplacesTheMap)
{
    MapsApp app(320, 240);
    ASSERT_TRUE(app.Usable());
    // Stage 30 lies past door 2's first stage, so starting door 2 must move the stage back.
    app.Player()->highestStage = 30;
    app.Player()->progress[0].stage = 30;
    AdventureMapScreen* map = app.RestingAdventure();
    ASSERT_NE(map, nullptr);
    Point at = map->GetDoorPosition(2);
    // The first tap only selects; `arrived` still 0 shows nothing was started.
    app.Tap(at.x + 3, at.y + 3);
    ASSERT_EQ(map->GetSelectedDoor(), 2);
    EXPECT_EQ(app.arrived, 0);
    // A second tap on the already selected door starts it, shown by the screen beginning to fade
    // out.
    app.Tap(at.x + 3, at.y + 3);
    EXPECT_TRUE(map->IsScreenFadingOut());
    // The fade ends in 1017 to the map, which posts the level unfaded: the map is gone after it.
    app.Frames(20);
    EXPECT_EQ(app.arrived, kEventPlayLevel);
    EXPECT_EQ(app.Adventure(), nullptr);
    // The progress is rewritten to door 2's first stage even though the player had reached stage
    // 30.
    EXPECT_EQ(app.Player()->progress[0].stage, Adventure::DoorFirstStage(2)) << "an earlier door sets the stage back";
}

TEST(AdventureMap, PlayGoesThroughTheHelpUnlessItIsSkipped)
{
    MapsApp app(320, 240);
    ASSERT_TRUE(app.Usable());
    // With skipHelp false, starting play must deliver the help event instead of the level.
    app.GetProfiles()->skipHelp = false;
    // A progress at stage 0 chooses no door, and play then starts nothing.
    AdventureMapScreen* map = app.RestingAdventure();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->GetSelectedDoor(), 0);
    map->OnEvent(map, kMsgCommand, "btn_adv_play", 0);
    // With no door selected, the play command must not even begin the fade.
    EXPECT_FALSE(map->IsScreenFadingOut());
    app.Player()->progress[0].stage = 1;
    // The map is rested again so that it reads the new stage and selects door 1.
    map = app.RestingAdventure();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->GetSelectedDoor(), 1);
    // The action key goes first to the focus the map starts with, then to the stage text. The
    // checks only need the fade that follows to end in the help event.
    map->OnKey(kKeyAction, true);
    map->OnKey(kKeyAction, false);
    map->SetFocusChildDirect(ScriptWidget::FindByName(map, "txt_adv_stage"));
    map->OnKey(kKeyAction, true);
    map->OnKey(kKeyAction, false);
    app.Frames(20);
    EXPECT_EQ(app.arrived, kEventHelpBeforePlay);
    // Routing through the help leaves the stage as it was.
    EXPECT_EQ(app.Player()->progress[0].stage, 1);
}

TEST(AdventureMap, TheFinalStageSelectsDoorThirteen)
{
    MapsApp app(640, 480);
    ASSERT_TRUE(app.Usable());
    app.Player()->highestStage = 76;
    app.Player()->progress[0].stage = 76;
    AdventureMapScreen* map = app.RestingAdventure();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(TextOf(map, "txt_adv_stage_n"), "13");
    String expected;
    // The description comes from the language table. The next line makes sure an empty lookup
    // cannot pass against an empty widget.
    app.GetLanguageTable()->Lookup(expected, "STR_ADV_DESC_13");
    ASSERT_FALSE(expected.IsEmpty());
    EXPECT_EQ(TextOf(map, "txt_adv_stage_desc"), expected.CStr());
    map->SetFocusChildDirect(ScriptWidget::FindByName(map, "txt_adv_stage"));
    // Key codes 1 to 4 are each pressed with the stage text focused; none may move the selection
    // off door 13.
    for (int key = 1; key <= 4; ++key) {
        map->OnKey(key, true);
        EXPECT_EQ(map->GetSelectedDoor(), 13) << "key " << key;
    }
    map->OnEvent(map, kMsgCommand, "btn_adv_play", 0);
    app.Frames(20);
    EXPECT_EQ(app.arrived, kEventPlayLevel);
    // Unlike starting an earlier door, starting the final door keeps stage 76.
    EXPECT_EQ(app.Player()->progress[0].stage, 76);
}

TEST(AdventureMap, KeysWalkTheOpenDoorsAndTheButtons)
{
    MapsApp app(640, 480);
    ASSERT_TRUE(app.Usable());
    // Doors 1 to 7 are open, with the current stage at door 3's first stage.
    app.Player()->highestStage = static_cast<int8_t>(Adventure::DoorFirstStage(7));
    app.Player()->progress[0].stage = Adventure::DoorFirstStage(3);
    AdventureMapScreen* map = app.RestingAdventure();
    ASSERT_NE(map, nullptr);
    ScriptWidget* stage = ScriptWidget::FindByName(map, "txt_adv_stage");
    ScriptWidget* play = ScriptWidget::FindByName(map, "btn_adv_play");
    ScriptWidget* menu = ScriptWidget::FindByName(map, "btn_adv_menu");
    // The map opens with the play button focused.
    EXPECT_EQ(map->GetFocusChild(), play);
    map->OnKey(kKeyLeft, true);
    EXPECT_EQ(map->GetFocusChild(), menu);
    // Up from the menu button moves focus to the stage text and selects door 1, not the door of
    // the current stage.
    map->OnKey(kKeyUp, true);
    EXPECT_EQ(map->GetSelectedDoor(), 1);
    EXPECT_EQ(map->GetFocusChild(), stage);
    // Each right press steps one door, 1 to 2 to 3.
    map->OnKey(kKeyRight, true);
    map->OnKey(kKeyRight, true);
    EXPECT_EQ(map->GetSelectedDoor(), 3);
    // Right from door 3 skips doors 4 to 6.
    map->OnKey(kKeyRight, true);
    EXPECT_EQ(map->GetSelectedDoor(), 7) << "right from door 3 reaches the third temple";
    map->OnKey(kKeyUp, true);
    EXPECT_EQ(map->GetSelectedDoor(), 7) << "up finds nothing before door 10 is open";
    // Down from door 7 returns to door 3, and another down leaves the doors for the play button.
    map->OnKey(kKeyDown, true);
    EXPECT_EQ(map->GetSelectedDoor(), 3);
    map->OnKey(kKeyDown, true);
    EXPECT_EQ(map->GetFocusChild(), play);
}

TEST(AdventureMap, TheMenuButtonSavesTheMapAndItComesBack)
{
    MapsApp app(400, 240);
    ASSERT_TRUE(app.Usable());
    // Stage 12 is used so the restored selection can be checked against DoorOfStage(12).
    app.Player()->highestStage = 12;
    app.Player()->progress[0].stage = 12;
    AdventureMapScreen* map = app.RestingAdventure();
    ASSERT_NE(map, nullptr);
    // A back press and release writes resume slot 0 at once, before any frames have run.
    map->OnKey(kKeyBack, true);
    map->OnKey(kKeyBack, false);
    ASSERT_TRUE(app.HasResumeSave(0));
    // After the fade the start menu is shown and the adventure map is gone.
    app.Frames(20);
    EXPECT_NE(app.GetStartMenu(), nullptr);
    EXPECT_EQ(app.Adventure(), nullptr);
    // Resuming slot 0 rebuilds the map, and the selected door is derived from the saved stage.
    ASSERT_TRUE(app.ResumeGame(0));
    map = app.Adventure();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetSelectedDoor(), Adventure::DoorOfStage(12));
}

TEST(AdventureMap, RestoreTakesTheIdAloneAndRefusesNothingElse)
{
    MapsApp app(320, 240);
    ASSERT_TRUE(app.Usable());
    // Id 2 restores the adventure map and id 3 the gauntlet map.
    for (int id : {2, 3}) {
        SCOPED_TRACE(id);
        PackMemoryFile record;
        // The record has room for 16 bytes but holds only the 32-bit id.
        ASSERT_TRUE(record.Allocate(16));
        record.WriteInt32(id);
        // Without the seek back to the start, restore would read from the end of what was just
        // written.
        record.Seek(0, kSeekStart);
        ASSERT_TRUE(app.RestoreScreen(&record));
        EXPECT_NE(id == 2 ? static_cast<GameScreen*>(app.Adventure()) : app.Gauntlet(), nullptr);
    }
    // Two bytes are too few for the 32-bit id, so restore must fail.
    PackMemoryFile cut;
    ASSERT_TRUE(cut.Allocate(2));
    EXPECT_FALSE(app.RestoreScreen(&cut)) << "a record too short for its id";
}

TEST(AdventureMap, FirstVisitToATempleFadesItInOnce)
{
    MapsApp app(320, 240);
    ASSERT_TRUE(app.Usable());
    // Reaching door 4 makes temple 1 new.
    app.Player()->highestStage = static_cast<int8_t>(Adventure::DoorFirstStage(4));
    // The map is shown through ShowScreen so that its opening state, with the unveil, is what is
    // checked.
    ASSERT_TRUE(app.ShowScreen(kSlotAdventureMap).ok());
    AdventureMapScreen* map = app.Adventure();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetUnveilingTemple(), 1);
    // The fade starts at -255.
    EXPECT_EQ(map->GetUnveilFade().ToInt(), -255);
    // The temple is marked as shown as soon as the map appears, before the fade has run.
    EXPECT_EQ(app.Player()->progress[0].templeShown[1], 1);
    // After 63 updates temple 1 is still unveiling; the 64th update ends it.
    for (int i = 0; i < 63; ++i)
        map->UpdateUnveil();
    EXPECT_EQ(map->GetUnveilingTemple(), 1);
    map->UpdateUnveil();
    EXPECT_EQ(map->GetUnveilingTemple(), -1) << "the fade lasts 64 updates";
    // Because templeShown is already set, a second show starts with no temple unveiling.
    ASSERT_TRUE(app.ShowScreen(kSlotAdventureMap).ok());
    EXPECT_EQ(app.Adventure()->GetUnveilingTemple(), -1) << "a second visit shows it at rest";
}

TEST(AdventureMap, TempleFourRisesWithItsDoorsAndShakesTheOthers)
{
    MapsApp app(640, 480);
    ASSERT_TRUE(app.Usable());
    // Door 10's first stage makes temple index 3 the one unveiling, which is the fourth temple
    // counted from zero.
    app.Player()->highestStage = static_cast<int8_t>(Adventure::DoorFirstStage(10));
    app.Player()->progress[0].stage = Adventure::DoorFirstStage(10);
    ASSERT_TRUE(app.ShowScreen(kSlotAdventureMap).ok());
    AdventureMapScreen* map = app.Adventure();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->GetUnveilingTemple(), 3);
    // The rise starts the temple at the screen's foot. The offset is the screen height 480 minus
    // the temple's layout y, so a layout y of 200 gives an offset of 280.
    EXPECT_EQ(map->GetRiseOffset().ToInt(), 480 - app.GetLayoutTable().ints[kLayoutTemple4Y]);
    // Each jitter point must lie in the half-open range [-half, half) on both axes.
    int half = app.GetLayoutTable().ints[kLayoutRiseJitter] / 2;
    ASSERT_EQ(map->GetJitterCount(), 10);
    for (int i = 0; i < 10; ++i) {
        Point p = map->GetJitterPoint(i);
        EXPECT_GE(p.x, -half);
        EXPECT_LT(p.x, half);
        EXPECT_GE(p.y, -half);
        EXPECT_LT(p.y, half);
    }
    int updates = 0;
    // The cap of 100 updates keeps a rise that never finishes from hanging the test.
    while (map->GetUnveilingTemple() == 3 && updates < 100) {
        map->UpdateUnveil();
        ++updates;
    }
    // 66 steps of a truncated 66th of the way; the remainder takes one more.
    EXPECT_GE(updates, kRiseUpdates);
    EXPECT_LE(updates, kRiseUpdates + 1);
    // The raw fixed-point value is checked, so a fractional leftover below one pixel also fails.
    EXPECT_EQ(map->GetRiseOffset().raw, 0);
}

TEST(MapScreens, LongNamesEndBeforeTheirScoresAtEveryResolution)
{
    for (const ShippedResolution& r : kShippedResolutions) {
        SCOPED_TRACE(ShippedName(r));
        MapsApp app(r.width, r.height);
        ASSERT_TRUE(app.Usable());
        ProfileStore* profiles = app.GetProfiles();
        // Both tables are filled, so every row on either map reads back the same long name and
        // score.
        for (ScoreEntry* table : {profiles->AdventureScores(), profiles->GauntletScores(0, 13)})
            for (int i = 0; i < kHighScoreEntries; ++i) {
                table[i].score = 54321;
                // snprintf is bounded by the field's size, so a name longer than the field is cut
                // and still terminated.
                std::snprintf(table[i].name, sizeof table[i].name, "%s", "Itzel Moonstone Greenle");
            }
        AdventureMapScreen* adventure = app.RestingAdventure();
        ASSERT_NE(adventure, nullptr);
        ExpectNamesClearOfScores(adventure, "54321");
        GauntletMapScreen* gauntlet = app.RestingGauntlet();
        ASSERT_NE(gauntlet, nullptr);
        ExpectNamesClearOfScores(gauntlet, "54321");
    }
}

TEST(GauntletMap, TheTextsItDrawsItselfStayOnTheirStonesAndApartAtEveryResolution)
{
    for (const ShippedResolution& r : kShippedResolutions) {
        SCOPED_TRACE(ShippedName(r));
        MapsApp app(r.width, r.height);
        ASSERT_TRUE(app.Usable());
        GauntletMapScreen* map = app.RestingGauntlet();
        ASSERT_NE(map, nullptr);
        // Width 240 marks the square screen, which draws with the small font and a two-pixel
        // shift.
        bool square = r.width == 240;
        Font* font = square ? app.GetSmallFont() : app.GetMainFont();
        // Every language is checked, since label widths differ between them.
        for (int language = 0; language < 4; ++language) {
            ASSERT_TRUE(app.GetLanguageTable()->SelectLanguage(language));
            for (int g = 0; g < 4; ++g) {
                Surface* tier = SealedFrame(map->GetGemSprite(g));
                ASSERT_NE(tier, nullptr);
                String label;
                // The offset g picks the g-th rank string after STR_GAUNT_RANK_1.
                app.GetLanguageTable()->LookupOffset(label, "STR_GAUNT_RANK_1", g);
                // Drawn centred on the tier (two pixels right on the smallest screen), inside its rim.
                int width = font->MeasureText(label.CStr());
                int left = (tier->GetWidth() - width) / 2 + (square ? 2 : 0);
                // The rim is a thirty-second of the tier's width, but at least 1. For a 96-wide
                // tier the rim is 3; a 60-wide label then starts at 18, or 20 on the square
                // screen, and must end by 93.
                int rim = std::max(1, tier->GetWidth() / 32);
                EXPECT_GE(left, rim) << label.CStr();
                EXPECT_LE(left + width, tier->GetWidth() - rim) << label.CStr();
            }
        }
        // The mode switch's labels: one above the other, both on the plaque.
        GauntletModeSwitch* modeSwitch = map->GetModeSwitch();
        ASSERT_NE(modeSwitch, nullptr);
        EXPECT_FALSE(modeSwitch->GetPracticeLabel().IsEmpty());
        EXPECT_FALSE(modeSwitch->GetSurvivalLabel().IsEmpty());
        Surface* plaque = modeSwitch->CurrentImage();
        ASSERT_NE(plaque, nullptr);
        // Both mode labels use the small font's line height, whatever the main font.
        int line = app.GetSmallFont()->GetLineHeight();
        Point centre;
        modeSwitch->GetCenter(centre);
        // The plaque's top is derived from its centre minus half its height.
        int top = centre.y - plaque->GetHeight() / 2;
        EXPECT_LE(modeSwitch->GetPracticeTop() + line, modeSwitch->GetSurvivalTop()) << "practice over survival";
        EXPECT_GE(modeSwitch->GetPracticeTop(), top);
        EXPECT_LE(modeSwitch->GetSurvivalTop() + line, top + plaque->GetHeight());
        // Only screens at least 480 high pin the survival label exactly, a quarter line below the
        // centre.
        if (r.height >= 480) {
            EXPECT_EQ(modeSwitch->GetSurvivalTop(), centre.y + line / 4) << "a quarter line where there is room";
        }
    }
}

TEST(GauntletMap, NoMapNameIsCutByTheThumbnailsLowerEdge)
{
    for (const ShippedResolution& r : kShippedResolutions) {
        SCOPED_TRACE(ShippedName(r));
        MapsApp app(r.width, r.height);
        ASSERT_TRUE(app.Usable());
        GauntletMapScreen* map = app.RestingGauntlet();
        ASSERT_NE(map, nullptr);
        for (int language = 0; language < 4; ++language) {
            ASSERT_TRUE(app.GetLanguageTable()->SelectLanguage(language));
            // Count presses of next take the browse list once round, showing each entry's
            // thumbnail under the selected language.
            for (int i = 0; i < map->GetBrowseList().Count(); ++i) {
                map->OnEvent(map, kMsgCommand, "btn_gaunt_next", 0);
                Surface* thumb = map->GetThumbnail();
                ASSERT_NE(thumb, nullptr);
                // The name is drawn in pure white; the pictures under it hold none.
                const uint16_t* last = thumb->GetPixels() + (thumb->GetHeight() - 1) * thumb->GetRawWidth();
                int white = 0;
                for (int x = 0; x < thumb->GetWidth(); ++x)
                    white += last[x] == 0xFFFF;
                EXPECT_EQ(white, 0) << "language " << language << ", map " << map->GetSelectedMap();
            }
        }
    }
}

// A set a screen asks for that the scripts lack is their damage: the screen's failure names them.
TEST(GauntletMap, ASetTheScriptsLackIsNamedAsTheirDamage)
{
    MapsApp app(800, 480);
    ASSERT_TRUE(app.Usable());
    // Removing the declaration of GauntDoor2 makes the gauntlet map ask for a set the scripts do
    // not have.
    app.Undeclare("GauntDoor2");
    LoadResult shown = app.ShowScreen(kSlotGauntletMap);
    ASSERT_TRUE(shown.failed());
    // The failure names the script file in File() and the missing set in Reason().
    EXPECT_NE(std::string(shown.File()).find("sprites.txt"), std::string::npos) << shown.File();
    EXPECT_NE(std::string(shown.Reason()).find("GauntDoor2"), std::string::npos) << shown.Reason();
}

// A map whose picture cannot be read shows black, not the last map's picture, and its own name over
// it, so the player can still tell which map is chosen.
TEST(GauntletMap, AThumbnailThatCannotBeDrawnIsBlackUnderTheMapsName)
{
    for (const ShippedResolution& r : kShippedResolutions) {
        SCOPED_TRACE(ShippedName(r));
        MapsApp app(r.width, r.height);
        ASSERT_TRUE(app.Usable());
        GauntletMapScreen* map = app.RestingGauntlet();
        ASSERT_NE(map, nullptr);
        // At least three entries are needed, the one shown and the two after it.
        ASSERT_GE(map->GetBrowseList().Count(), 3);
        // The two maps after the one shown, both open and without pictures, each with its own name.
        int first = *map->GetBrowseList().At(1), second = *map->GetBrowseList().At(2);
        for (int lost : {first, second}) {
            app.LosePictures(lost);
            // Rank 0 opens the map; elsewhere -1 is the mark of a locked map.
            app.Player()->mapRanks[lost] = 0;
        }
        int nameTop = 0;
        std::vector<uint16_t> shown[2];
        for (int k = 0; k < 2; ++k) {
            map->OnEvent(map, kMsgCommand, "btn_gaunt_next", 0);
            ASSERT_EQ(map->GetSelectedMap(), k == 0 ? first : second);
            Surface* thumb = map->GetThumbnail();
            // The name's two lines of the small font stand at the foot; all above them is black.
            nameTop = thumb->GetHeight() - 3 * app.GetSmallFont()->GetLineHeight();
            ASSERT_GT(nameTop, 0);
            int litAbove = 0, white = 0;
            for (int y = 0; y < thumb->GetHeight(); ++y)
                for (int x = 0; x < thumb->GetWidth(); ++x) {
                    uint16_t pixel = thumb->GetPixels()[y * thumb->GetRawWidth() + x];
                    // Any non-zero pixel above nameTop counts as lit.
                    litAbove += y < nameTop && pixel != 0;
                    white += pixel == 0xFFFF;
                    // Every pixel is kept so the two thumbnails can be compared whole.
                    shown[k].push_back(pixel);
                }
            EXPECT_EQ(litAbove, 0) << "map " << map->GetSelectedMap();
            EXPECT_GT(white, 0) << "map " << map->GetSelectedMap() << "'s name";
        }
        // If the second thumbnail repeated the first, a stale picture or name was left from the
        // previous map.
        EXPECT_NE(shown[0], shown[1]) << "each map's own name";
    }
}

TEST(GauntletMap, EveryOpenTierAnswersATapAtEveryResolution)
{
    for (const ShippedResolution& r : kShippedResolutions) {
        SCOPED_TRACE(ShippedName(r));
        MapsApp app(r.width, r.height);
        ASSERT_TRUE(app.Usable());
        // Rank 3 on map 13 opens all four tiers.
        app.Player()->mapRanks[13] = 3;
        GauntletMapScreen* map = app.RestingGauntlet();
        ASSERT_NE(map, nullptr);
        ASSERT_EQ(map->GetSelectedMap(), 13);
        // While a tier is unchosen the radios stay hidden.
        EXPECT_FALSE(map->GetSurvivalRadio()->IsVisible());
        EXPECT_FALSE(map->GetPracticeRadio()->IsVisible());
        // No rank chosen yet, so each tap chooses rather than starts.
        map->SetChosenRank(-1);
        for (int gem = 0; gem < 4; ++gem) {
            SCOPED_TRACE(gem);
            Surface* sealed = SealedFrame(map->GetGemSprite(gem));
            ASSERT_NE(sealed, nullptr);
            Point at = map->GetGemAnchor(gem);
            int x = at.x + sealed->GetWidth() / 2, y = at.y + sealed->GetHeight() / 2;
            // The hit test is checked at the tier's middle before the tap goes through the app.
            EXPECT_EQ(map->HitRankGem(x, y), gem);
            app.Tap(x, y);
            EXPECT_EQ(map->GetChosenRank(), gem);
        }
    }
}

TEST(GauntletMap, PlayWritesTheStartingLevelAndMap)
{
    MapsApp app(640, 480);
    ASSERT_TRUE(app.Usable());
    app.Player()->mapRanks[13] = 3;
    // The starting level of each rank, seven apart.
    const int firstLevels[4] = {1, 8, 15, 22};
    for (int rank = 0; rank < 4; ++rank) {
        SCOPED_TRACE(rank);
        // Playing replaced the map, so it is rested again for each rank.
        GauntletMapScreen* map = app.RestingGauntlet();
        ASSERT_NE(map, nullptr);
        map->SetChosenRank(rank);
        map->OnEvent(map, kMsgCommand, "btn_gaunt_play", 0);
        app.Frames(20);
        EXPECT_EQ(app.arrived, kEventPlayLevel);
        // Slot 1 of progress holds the gauntlet, matching mode 1.
        const ModeProgress& progress = app.Player()->progress[1];
        EXPECT_EQ(app.Player()->mode, 1);
        EXPECT_EQ(progress.stage, firstLevels[rank]);
        EXPECT_EQ(progress.gauntletMap, 13);
        // Kind 0 here follows the default mode, survival.
        EXPECT_EQ(progress.gauntletKind, 0);
        EXPECT_FALSE(progress.randomMap);
        // The event is cleared so the next rank's check cannot pass on this rank's event.
        app.arrived = 0;
    }
}

TEST(GauntletMap, RandomPracticeIsMarkedAndPicksAnOpenMap)
{
    MapsApp app(640, 480);
    ASSERT_TRUE(app.Usable());
    GauntletMapScreen* map = app.RestingGauntlet();
    ASSERT_NE(map, nullptr);
    map->OnEvent(map, kMsgCommand, "btn_gaunt_back", 0);
    // Back from the first entry wraps to the random entry.
    ASSERT_EQ(map->GetSelectedMap(), kRandomMapEntry) << "back from the first entry is the random one";
    // The random entry fills its score rows with a single space.
    EXPECT_EQ(TextOf(map, "txt_hs_name_1"), " ");
    auto* modeSwitch = map->GetModeSwitch();
    ASSERT_NE(modeSwitch, nullptr);
    EXPECT_TRUE(modeSwitch->IsChecked()) << "checked is survival";
    // Pressing and releasing the action key on the switch turns it to practice. The mode and both
    // radios follow.
    modeSwitch->OnKey(kKeyAction, true);
    modeSwitch->OnKey(kKeyAction, false);
    EXPECT_EQ(map->GetMode(), 1);
    EXPECT_TRUE(map->GetPracticeRadio()->IsChecked());
    EXPECT_FALSE(map->GetSurvivalRadio()->IsChecked());
    map->OnEvent(map, kMsgCommand, "btn_gaunt_play", 0);
    app.Frames(20);
    ASSERT_EQ(app.arrived, kEventPlayLevel);
    const ModeProgress& progress = app.Player()->progress[1];
    EXPECT_TRUE(progress.randomMap);
    // The kind is 1 because practice was chosen before play.
    EXPECT_EQ(progress.gauntletKind, 1);
    // The map actually played is drawn at random from the maps that are not locked.
    EXPECT_NE(app.Player()->mapRanks[progress.gauntletMap], -1) << "only an open map is picked";
}

TEST(GauntletMap, ALockedMapStartsNothing)
{
    MapsApp app(320, 240);
    ASSERT_TRUE(app.Usable());
    GauntletMapScreen* map = BrowsedToMap17(app);
    ASSERT_NE(map, nullptr);
    // The default player has no rank on map 17, so nothing is reached or chosen.
    EXPECT_EQ(map->GetRankReached(), -1);
    EXPECT_EQ(map->GetChosenRank(), -1);
    EXPECT_FALSE(ScriptWidget::FindByName(map, "btn_gaunt_play")->IsVisible());
    // Even an exact hit inside a tier returns -1 on a locked map.
    EXPECT_EQ(map->HitRankGem(map->GetGemAnchor(0).x + 2, map->GetGemAnchor(0).y + 2), -1);
    String locked;
    app.GetLanguageTable()->Lookup(locked, "STR_LOCKEDGAUNTDESC");
    EXPECT_EQ(TextOf(map, "txt_gaunt_desc"), locked.CStr());
    // The stage is recorded so that the refused start can be shown to leave it untouched.
    int before = app.Player()->progress[1].stage;
    EXPECT_FALSE(map->StartGame());
    map->OnEvent(map, kMsgCommand, "btn_gaunt_play", 0);
    app.Frames(20);
    EXPECT_EQ(app.arrived, 0);
    EXPECT_EQ(app.Player()->progress[1].stage, before);
    // A rank chosen on an open map is kept to what the next map allows.
    app.Player()->mapRanks[13] = 3;
    // The entry after 13 is expected to be map 3, which allows only rank 1, so the chosen rank 2
    // is lowered to 1.
    app.Player()->mapRanks[3] = 1;
    // The map is rested again so that it reads the new ranks.
    map = app.RestingGauntlet();
    map->SetChosenRank(2);
    map->OnEvent(map, kMsgCommand, "btn_gaunt_next", 0);
    EXPECT_EQ(map->GetChosenRank(), 1);
    map->OnEvent(map, kMsgCommand, "btn_gaunt_back", 0);
    // Going back to map 13 keeps rank 1; the earlier choice of 2 is not restored.
    EXPECT_EQ(map->GetChosenRank(), 1);
}

TEST(GauntletMap, TheBrowseListHoldsMapTwentyOneOnlyAfterTheAdventure)
{
    MapsApp app(320, 240);
    ASSERT_TRUE(app.Usable());
    GauntletMapScreen* map = app.RestingGauntlet();
    ASSERT_NE(map, nullptr);
    // Without a finished adventure the list has 22 entries, the random one included.
    EXPECT_EQ(map->GetBrowseList().Count(), 22);
    for (int i = 0; i < 22; ++i)
        map->OnEvent(map, kMsgCommand, "btn_gaunt_next", 0);
    // 22 presses go once round the list back to map 13.
    EXPECT_EQ(map->GetSelectedMap(), 13) << "round the list and back to the first";
    app.Player()->adventureFinished = 1;
    map = app.RestingGauntlet();
    ASSERT_EQ(map->GetBrowseList().Count(), 23);
    int32_t beforeRandom = 0;
    // Get writes entry 21 into its first argument; that entry is map 21.
    map->GetBrowseList().Get(beforeRandom, 21);
    EXPECT_EQ(beforeRandom, 21);
}

TEST(MapWidgets, ArrowsReplaceTheBrowseWordsOnTheSmallestScreenOutsideEnglish)
{
    struct Case {
        int width, height, language;
        const char* back;
        const char* next;
    };
    // A null expected caption means the localized word. Arrows are expected only on the 240 by 240
    // screen outside language 0.
    for (const Case& c : {Case{240, 240, 1, "<<", ">>"}, Case{240, 240, 0, nullptr, nullptr},
                          Case{320, 240, 1, nullptr, nullptr}}) {
        SCOPED_TRACE(std::to_string(c.width) + " language " + std::to_string(c.language));
        MapsApp app(c.width, c.height);
        ASSERT_TRUE(app.Usable());
        ASSERT_TRUE(app.GetLanguageTable()->SelectLanguage(c.language));
        GauntletMapScreen* map = app.RestingGauntlet();
        ASSERT_NE(map, nullptr);
        auto* back = dynamic_cast<MapButton*>(ScriptWidget::FindByName(map, "btn_gaunt_back"));
        auto* next = dynamic_cast<MapButton*>(ScriptWidget::FindByName(map, "btn_gaunt_next"));
        ASSERT_NE(back, nullptr);
        ASSERT_NE(next, nullptr);
        String backWord, nextWord;
        app.GetLanguageTable()->Lookup(backWord, "STR_MAP_PREVIOUS");
        app.GetLanguageTable()->Lookup(nextWord, "STR_MAP_NEXT");
        EXPECT_STREQ(back->GetCaption().CStr(), c.back ? c.back : backWord.CStr());
        EXPECT_STREQ(next->GetCaption().CStr(), c.next ? c.next : nextWord.CStr());
        EXPECT_EQ(back->GetMapCaptionX(), app.GetLayoutTable().ints[kLayoutBackCaptionX]);
        // The caption's y offset is the negated layout value.
        EXPECT_EQ(next->GetMapCaptionY(), -app.GetLayoutTable().ints[kLayoutMapCaptionY]);
    }
}

TEST(MapWidgets, ARadioChecksOnlyItselfAndOnlyOnAReleaseOverIt)
{
    MapsApp app(640, 480);
    ASSERT_TRUE(app.Usable());
    GauntletMapScreen* map = app.RestingGauntlet();
    ASSERT_NE(map, nullptr);
    GauntletModeRadio* survival = map->GetSurvivalRadio();
    GauntletModeRadio* practice = map->GetPracticeRadio();
    // Hidden radios take no input; shown, they act as the mode control.
    EXPECT_FALSE(survival->OnKey(kKeyAction, true));
    survival->Show();
    practice->Show();
    ASSERT_TRUE(survival->IsChecked());
    EXPECT_TRUE(survival->OnKey(kKeyAction, true));
    EXPECT_TRUE(survival->IsPressed());
    EXPECT_TRUE(survival->OnKey(kKeyAction, false));
    // Releasing the action key on the already checked survival radio keeps it checked, with the
    // mode still 0.
    EXPECT_TRUE(survival->IsChecked()) << "a checked radio released stays checked";
    EXPECT_EQ(map->GetMode(), 0);
    EXPECT_TRUE(survival->OnKey(kKeyUp, true)) << "every key is the radio's once it takes input";

    Rect area;
    practice->GetRect(area);
    Size size;
    practice->GetPreferredSize(size);
    // The radio's centre is its rect's origin plus half its preferred size.
    int x = area.x + size.w / 2, y = area.y + size.h / 2;
    // After a press at the centre, the last two pointer events land at (-50, -50), off the widget.
    // The radio must neither stay pressed nor become checked.
    practice->OnPointer(x, y, 1);
    practice->OnPointer(-50, -50, 3);
    EXPECT_FALSE(practice->IsPressed());
    practice->OnPointer(-50, -50, 2);
    EXPECT_FALSE(practice->IsChecked()) << "released outside: nothing chosen";
    EXPECT_EQ(map->GetMode(), 0);
    // This time the pointer leaves and then comes back to the centre before the final event, so
    // practice becomes checked.
    practice->OnPointer(x, y, 1);
    practice->OnPointer(-50, -50, 3);
    practice->OnPointer(x, y, 3);
    practice->OnPointer(x, y, 2);
    EXPECT_TRUE(practice->IsChecked()) << "dragged back in before the release";
    EXPECT_EQ(map->GetMode(), 1);
    // Checking practice through the pointer makes the map switch the mode to 1 and uncheck
    // survival.
    EXPECT_FALSE(survival->IsChecked()) << "the map unchecks the other";
}

// A game left on the gauntlet map before any level: the Continue question names the map that was
// chosen there, and continuing shows it chosen again.
TEST(GauntletMap, ContinuingNamesAndShowsTheMapLeftChosen)
{
    MapsApp app(640, 480);
    ASSERT_TRUE(app.Usable());
    // The save is written while the map rests on 17, before any level is played.
    ASSERT_NE(BrowsedToMap17(app), nullptr);
    ASSERT_TRUE(app.SaveResumeState());

    ASSERT_TRUE(app.ShowStartMenu());
    app.Frames(20);
    // The gauntlet button on the start menu is expected to show the Continue question, with its
    // text in txt_continue_2.
    app.OnEvent(nullptr, kMsgCommand, "btn_sm_gauntlet", 0);
    auto* text = dynamic_cast<TextMultiWidget*>(ScriptWidget::FindByName(app.GetStartMenu(), "txt_continue_2"));
    ASSERT_NE(text, nullptr);
    String chosen;
    // The expected name is built the way the game names map 17, then searched for in the
    // question's text.
    MapDisplayName(chosen, &app, 17);
    ASSERT_FALSE(chosen.IsEmpty());
    std::string shown = text->GetText().CStr() ? text->GetText().CStr() : "";
    EXPECT_NE(shown.find(chosen.CStr()), std::string::npos) << shown;

    ASSERT_TRUE(app.ResumeGame(1));
    ASSERT_NE(app.Gauntlet(), nullptr);
    EXPECT_EQ(app.Gauntlet()->GetSelectedMap(), 17);
    // Browse index 2 is the position two next presses from the first entry, so the position in the
    // list is restored along with the map.
    EXPECT_EQ(app.Gauntlet()->GetBrowseIndex(), 2);
}

TEST(MapsFromTheMenu, ANewGameOfEitherModeOpensItsMap)
{
    MapsApp app(320, 240);
    ASSERT_TRUE(app.Usable());
    // Stage 40 is set beforehand so the reset to 1 is visible.
    app.Player()->progress[0].stage = 40;
    ASSERT_TRUE(app.ShowStartMenu());
    app.Frames(20);
    app.OnEvent(nullptr, kMsgCommand, "btn_sm_adventure", 0);
    app.Frames(20);
    AdventureMapScreen* map = app.Adventure();
    ASSERT_NE(map, nullptr) << "1016 resets the adventure and shows the map at once";
    EXPECT_EQ(app.Player()->progress[0].stage, 1);
    // With the stage at 1, the new map selects door 1.
    EXPECT_EQ(map->GetSelectedDoor(), 1);
    EXPECT_EQ(app.GetStartMenu(), nullptr);

    ASSERT_TRUE(app.ShowStartMenu());
    app.Frames(20);
    app.OnEvent(nullptr, kMsgCommand, "btn_sm_gauntlet", 0);
    app.Frames(20);
    ASSERT_NE(app.Gauntlet(), nullptr);
    EXPECT_EQ(app.Gauntlet()->GetSelectedMap(), 13);
    // The gauntlet map's menu button goes back without a record.
    app.Gauntlet()->OnKey(kKeyBack, false);
    app.Frames(20);
    EXPECT_NE(app.GetStartMenu(), nullptr);
    // Leaving the gauntlet map this way writes no resume record in slot 1.
    EXPECT_FALSE(app.HasResumeSave(1));
}
