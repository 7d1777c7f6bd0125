/*
 * Sets up a gauntlet game: Create loads the layout, the map art, the four rank gems' sprite sets
 * and a thumbnail surface, then builds the browse list, sets survival mode and selects the list's
 * first map. SelectLevel is the hub: it reads the player's rank on the chosen map, pulls the
 * chosen rank into range, and redraws the thumbnail, the description, the high scores and the play
 * button. selectedMap_, rankReached_, chosenRank_ and mode_ are shared by drawing, hit-testing and
 * StartGame, so each must be set before the refreshes that read it. Pointer and key input change
 * the hovered and chosen gem, and the next and back buttons step cyclically through the list.
 * StartGame writes the new gauntlet progress and saves it before asking the app to play.
 */
#include "game/screens/gauntlet_map_screen.h"

#include <memory>

#include "engine/core/archive.h"
#include "engine/core/pointer_phase.h"
#include "engine/graphics/font.h"
#include "engine/graphics/image_loader.h"
#include "engine/graphics/resource_entry.h"
#include "engine/graphics/surface.h"
#include "engine/graphics/surface_helpers.h"
#include "engine/graphics/wrapped_text.h"
#include "engine/ui/button_widget.h"
#include "engine/ui/string_table.h"
#include "engine/ui/text_widgets.h"
#include "game/app/game_app.h"
#include "game/app/game_events.h"
#include "game/app/game_keys.h"
#include "game/app/profile_store.h"
#include "game/screens/map_screen_art.h"
#include "game/screens/map_widgets.h"
#include "game/tables/display_mode.h"
#include "game/tables/progression.h"

namespace {

// The layout file whose "root_gauntlet" section Create loads before it looks up any widget.
constexpr const char* kMapFile = "keloui.txt";

// The browsing order; map 21 joins before the random entry once the adventure is finished.
constexpr int kBrowseOrder[] = {13, 3, 17, 19, 14, 7, 2, 0, 1, 9, 6, 18, 16, 11, 4, 12, 8, 20, 15, 10, 5};

// A null name never matches, so an event without a name falls through to the base handler.
bool Named(const char* name, const char* expected)
{
    return name && SameText(name, expected);
}

}  // namespace

GauntletMapScreen::GauntletMapScreen(GameApp* app) : GameScreen(app) {}

GauntletMapScreen::~GauntletMapScreen()
{
    DeleteAndNull(sky_);
    DeleteAndNull(background_);
    GameApp* app = GetGameApp();
    // Gem sets are given back only through the app; without one, the pointers are left as they
    // are.
    for (ResourceEntry*& set : gemSets_) {
        if (app)
            app->ReleaseSprite(set);
    }
    for (Surface*& emblem : emblems_)
        DeleteAndNull(emblem);
    DeleteAndNull(thumbnail_);
    // The radios and the switch are only cleared here, not deleted.
    survival_ = practice_ = nullptr;
    switch_ = nullptr;
}

bool GauntletMapScreen::Create()
{
    GameApp* app = GetGameApp();
    if (!app || !app->GetProfiles() || !LoadLayout(kMapFile, "root_gauntlet"))
        return false;
    // Only emblem slots 1 to 3 are loaded; slot 0 stays null, and Draw shows an emblem only for a
    // rank reached above 0.
    if (!Loaded(LoadMapArt(app, sky_, "ui\\map\\gauntsky", nullptr)) ||
        !Loaded(LoadMapArt(app, background_, "ui\\map\\gaunt_bg", "ui\\map\\gaunt_bg_a")) ||
        !Loaded(LoadMapArt(app, emblems_[1], "ui\\map\\gaunt_gem_eagle", "ui\\map\\gaunt_gem_eagle_a")) ||
        !Loaded(LoadMapArt(app, emblems_[2], "ui\\map\\gaunt_gem_jaguar", "ui\\map\\gaunt_gem_jaguar_a")) ||
        !Loaded(LoadMapArt(app, emblems_[3], "ui\\map\\gaunt_gem_sungod", "ui\\map\\gaunt_gem_sungod_a")))
        return false;
    // Gem g sits at the layout's kLayoutGemX + g and kLayoutGemY + g, and its sprite set is named
    // from g + 1, so g = 0 loads "GauntDoor1".
    for (int g = 0; g < 4; ++g) {
        gemAt_[g] = Point{GameApp::LayoutInt(app, kLayoutGemX + g), GameApp::LayoutInt(app, kLayoutGemY + g)};
        String name;
        name.Format("GauntDoor%d", g + 1);
        if (!app->AcquireSprite(gemSets_[g], name.CStr()))
            return false;
    }
    thumbnail_ = CreateSurfaceSized(app, GameApp::LayoutInt(app, kLayoutThumbW), GameApp::LayoutInt(app, kLayoutThumbH),
                                    false);
    if (!thumbnail_)
        return false;
    // Until a picture is drawn into it, it shows black, never what the memory held.
    thumbnail_->Clear(0, 0, 0);
    // Each radio must exist and be a GauntletModeRadio, or Create fails.
    survival_ = dynamic_cast<GauntletModeRadio*>(RequireWidget("rad_survival"));
    practice_ = dynamic_cast<GauntletModeRadio*>(RequireWidget("rad_practice"));
    if (!survival_ || !practice_)
        return false;
    // The switch is the visible mode control; the radios only follow the mode.
    survival_->Hide();
    practice_->Hide();
    // The switch is optional; every later use checks it for null.
    switch_ = dynamic_cast<GauntletModeSwitch*>(ScriptWidget::FindByName(this, "chk_gaunt_switch"));
    // SetMode runs while selectedMap_ is still -1, so its refresh shows the locked description and
    // no scores; SelectLevel then refreshes both for the real map.
    BuildLevelList();
    SetMode(0);
    // A checked switch means survival (mode 0), matching how OnEvent reads it.
    if (switch_)
        switch_->SetChecked(mode_ == 0);
    // browseIndex_ starts at 0, so the first map selected is the first entry of kBrowseOrder.
    int32_t first = 0;
    browse_.Get(first, browseIndex_);
    SelectLevel(first);
    // Play is visible only on an unlocked map, so a locked one puts the focus on the next button.
    ScriptWidget* play = ScriptWidget::FindByName(this, "btn_gaunt_play");
    if (play && play->IsVisible())
        SetFocusChildDirect(play);
    else if (ScriptWidget* next = ScriptWidget::FindByName(this, "btn_gaunt_next"))
        SetFocusChildDirect(next);
    return true;
}

void GauntletMapScreen::BuildLevelList()
{
    // Freeing first lets the list be rebuilt without doubling its entries.
    browse_.Free();
    for (int map : kBrowseOrder)
        browse_.Append(map);
    GameApp* app = GetGameApp();
    ProfileStore* profiles = app ? app->GetProfiles() : nullptr;
    // With the adventure finished the list has 23 entries, otherwise 22; the random entry is
    // always last.
    if (profiles && profiles->CurrentPlayer()->adventureFinished)
        browse_.Append(MapInfo::kCount - 1);
    browse_.Append(kRandomMapEntry);
}

void GauntletMapScreen::SetMode(int mode)
{
    mode_ = mode;
    if (survival_)
        survival_->SetChecked(mode == 0);
    if (practice_)
        practice_->SetChecked(mode != 0);
    UpdateDescription();
    UpdateHighScores();
}

void GauntletMapScreen::SelectLevel(int map)
{
    // Reselecting the current map does nothing, so none of the refreshes below run again for it.
    if (map == selectedMap_ || map < 0 || map > kRandomMapEntry)
        return;
    GameApp* app = GetGameApp();
    ProfileStore* profiles = app ? app->GetProfiles() : nullptr;
    selectedMap_ = map;
    int rank = profiles ? profiles->CurrentPlayer()->mapRanks[map] : -1;
    // A damaged profile's byte is held to the ranks there are.
    rankReached_ = rank < -1 ? -1 : rank > 3 ? 3 : rank;
    // Any rank below 1, including the initial -1, starts from 0; the next check then lowers it to
    // the rank reached, so a locked map leaves it at -1, and a chosen 2 on a map reached to 1
    // becomes 1.
    if (chosenRank_ < 1)
        chosenRank_ = 0;
    if (chosenRank_ > rankReached_)
        chosenRank_ = rankReached_;
    // The thumbnail and the play button read rankReached_, so the rank must be set first.
    RenderThumbnail();
    UpdateHighScores();
    UpdateDescription();
    if (ScriptWidget* play = ScriptWidget::FindByName(this, "btn_gaunt_play")) {
        if (rankReached_ >= 0)
            play->Show();
        else
            play->Hide();
    }
}

void GauntletMapScreen::UpdateDescription()
{
    auto* text = dynamic_cast<TextMultiWidget*>(ScriptWidget::FindByName(this, "txt_gaunt_desc"));
    GameApp* app = GetGameApp();
    StringTable* table = app ? app->GetLanguageTable() : nullptr;
    if (!text || !table)
        return;
    const char* key;
    // The random entry has its own text for each mode; another map's text depends first on whether
    // it is locked, then on the mode.
    if (selectedMap_ == kRandomMapEntry)
        key = mode_ == 0 ? "STR_SURVIVALRANDOMDESC" : "STR_PRACTICERANDOMDESC";
    else if (rankReached_ < 0)
        key = "STR_LOCKEDGAUNTDESC";
    else
        key = mode_ == 0 ? "STR_SURVIVALDESC" : "STR_PRACTICEDESC";
    String content;
    table->Lookup(content, key);
    // A missing string leaves the previous description in place.
    if (content.IsEmpty())
        return;
    text->SetText(content.CStr());
    // The widget's lines are laid out again for the new text.
    text->Rewrap();
}

void GauntletMapScreen::UpdateHighScores()
{
    GameApp* app = GetGameApp();
    ProfileStore* profiles = app ? app->GetProfiles() : nullptr;
    const ScoreEntry* entries = nullptr;
    // No map, or an index outside MapInfo::kCount, passes null entries to the high-score rows.
    if (profiles && selectedMap_ >= 0 && selectedMap_ < MapInfo::kCount)
        entries = profiles->GauntletScores(mode_, selectedMap_);
    FillHighScoreRows(this, entries);
}

LoadResult GauntletMapScreen::DrawThumbPicture(Surface* target, const char* name, int alpha, int& w, int& h)
{
    GameApp* app = GetGameApp();
    // The path is the image folder, then "thumbs\", then the name.
    String path = Joined(app->GetImageFolder(), "thumbs\\");
    path = Joined(path, name);
    // The unique_ptr frees the picture on every return, including the failed load.
    std::unique_ptr<Surface> picture(app->CreateImage());
    if (!picture)
        return LoadResult::Unmade(path.CStr(), "no memory left");
    LoadResult why = LoadImage(app, path.CStr(), picture.get()).why;
    if (why.failed())
        return why;
    picture->FreeAlpha();
    w = picture->GetWidth();
    h = picture->GetHeight();
    // The picture is drawn at its own size at (0, 0) of the target, and w and h report that size
    // to the caller.
    picture->Draw(target, 0, 0, w, h, 0, alpha);
    return LoadResult();
}

void GauntletMapScreen::RenderThumbnail()
{
    GameApp* app = GetGameApp();
    // The thumbnail is composed on the app's draw target and copied into thumbnail_ at the end.
    Surface* target = app ? app->GetDrawTarget() : nullptr;
    if (!thumbnail_ || !target || selectedMap_ < 0)
        return;
    bool random = selectedMap_ == kRandomMapEntry;
    const MapInfo* map = random ? nullptr : app->GetLevelTables().maps.Find(selectedMap_);
    // A real map without an entry or without art leaves the thumbnail and its recorded texts as
    // they were.
    if (!random && (!map || !map->art))
        return;
    int w = 0, h = 0;
    LoadResult drawn = DrawThumbPicture(target, random ? "random" : map->art, 0, w, h);
    bool locked = !random && rankReached_ < 0;
    int ignoredW = 0, ignoredH = 0;
    // A locked map gets the random picture drawn over its own with an alpha change of -128.
    if (drawn.ok() && locked)
        drawn = DrawThumbPicture(target, "random", -128, ignoredW, ignoredH);
    // If either picture fails, w and h fall back to the thumbnail's size, so the name and the mark
    // are still laid out on a known area.
    if (drawn.failed()) {
        // A picture that cannot be drawn leaves black, neither garbage nor another map's picture; the
        // map's own name and mark still go over it, laid out on the thumbnail's size, so the player
        // can tell which map is chosen.
        w = thumbnail_->GetWidth();
        h = thumbnail_->GetHeight();
        target->FillRect(0, 0, w, h, 0, 0, 0);
        app->TellOnce(kLostMapPicture, drawn);
    }
    Font* small = app->GetSmallFont();
    // Our fonts carry no blank rows to close the name's lines up by: they keep their full height,
    // and the smallest screen only lifts the block by two.
    int d1 = 0, d2 = app->GetLayoutIdCached() == kDisplayMode240x240 ? -2 : 0;
    int lineHeight = (small ? small->GetLineHeight() : 0) + d1;
    // The texts are collected again on each render, so none of the previous map's stay.
    thumbTextCount_ = 0;
    if (small) {
        String name;
        MapDisplayName(name, app, random ? kRandomMapEntry : map->number);
        // The width of "i" is kept clear on each side of the name.
        int margin = small->MeasureText("i");
        WrappedText block;
        block.alignment = 1;
        block.width = w - 2 * margin;
        // An empty name is a block of no lines.
        if (!name.IsEmpty())
            block.SetText(w - 2 * margin, small, name.CStr());
        // The name block starts two lines above the bottom; for example, with h = 120 and a
        // 14-pixel line on the 240x240 layout, top = 120 - 28 - 2 = 90.
        const int top = h - 2 * lineHeight + d2;
        block.Draw(target, margin, top, small, 255, 255, 255, kEffectShadow, 255, d1, nullptr);
        // Each drawn line's place is recorded so GetTextPlaces can report it.
        for (int i = 0; i < block.GetLineCount(); ++i)
            KeepThumbText(PlaceText(small, block.GetLineX(i, margin, small), block.GetLineY(i, top, small, d1),
                                    block.GetLine(i)->CStr()),
                          kEffectShadow);
    }
    // The random entry is marked "?", a locked map with the table's STR_LOCKED text; either is
    // drawn centred across and about half a line above the middle.
    if (random || locked) {
        String mark;
        if (random)
            mark.Assign("?");
        else if (StringTable* table = app->GetLanguageTable())
            table->Lookup(mark, "STR_LOCKED");
        Font* main = app->GetMainFont();
        if (main && !mark.IsEmpty()) {
            const TextPlace place =
                PlaceText(main, (w - main->MeasureText(mark.CStr())) / 2, (h - lineHeight) >> 1, mark.CStr());
            main->DrawText(target, place.x, place.y, mark.CStr(), 255, 255, 0, kEffectBorder2, 255, nullptr);
            KeepThumbText(place, kEffectBorder2);
        }
    }
    // The copy covers a square as large as the target's longer side.
    int size = target->GetWidth() > target->GetHeight() ? target->GetWidth() : target->GetHeight();
    CopySurfaceOriented(app, target, thumbnail_, 0, 0, size, size);
}

void GauntletMapScreen::KeepThumbText(TextPlace place, int effect)
{
    // A place without a font is dropped, and so is any text past the kThumbTexts slots.
    if (!place.font || thumbTextCount_ >= kThumbTexts)
        return;
    place.effect = effect;
    thumbTexts_[thumbTextCount_++] = place;
}

void GauntletMapScreen::Update()
{
    GameScreen::Update();
    // The sky offset advances after the base update, once per frame.
    ScrollMapSky(skyOffset_, sky_);
}

int GauntletMapScreen::GemFrame(int gem) const
{
    // Hover outranks the chosen rank, which outranks lock state; with 1 reached, 0 chosen and
    // nothing hovered, gems 0 to 3 show frames 3, 1, 0 and 0.
    if (gem == hoveredGem_)
        return 2;
    if (gem == chosenRank_)
        return 3;
    return gem > rankReached_ ? 0 : 1;
}

bool GauntletMapScreen::RankLabel(int gem, TextPlace& place, CaptionColour& colour)
{
    GameApp* app = GetGameApp();
    ResourceEntry* set = gem >= 0 && gem < 4 ? gemSets_[gem] : nullptr;
    if (!app || !set || set->GetFrameCount() < 1)
        return false;
    const int frame = GemFrame(gem);
    Surface* image = set->GetFrame(frame);
    bool square = app->GetLayoutIdCached() == kDisplayMode240x240;
    Font* font = square ? app->GetSmallFont() : app->GetMainFont();
    StringTable* table = app->GetLanguageTable();
    String label;
    // The label is the string at STR_GAUNT_RANK_1 moved by the gem's index.
    if (table)
        table->LookupOffset(label, "STR_GAUNT_RANK_1", gem);
    if (!image || !font || label.IsEmpty())
        return false;
    static const int kSquareDown[4] = {1, 1, 1, 2};
    // The label is centred on the gem's frame: a 60-pixel frame and a 30-pixel label put it 15
    // pixels right of the anchor.
    int x = gemAt_[gem].x + (image->GetWidth() - font->MeasureText(label.CStr())) / 2;
    int y = gemAt_[gem].y + (image->GetHeight() - font->GetLineHeight()) / 2;
    // The square layout uses the small font and nudges labels right by 2 and down by 1, or by 2
    // for the last gem.
    if (square) {
        x += 2;
        y += kSquareDown[gem];
    }
    // A hovered gem's label moves one pixel right and down.
    if (frame == 2) {
        ++x;
        ++y;
    }
    // The colour brightens with the frame: sealed, open, then hovered or chosen; the square layout
    // swaps any effect but none for a shadow.
    colour = CaptionColour{190, 107, 41, kEffectNone};
    if (frame == 1)
        colour = CaptionColour{194, 138, 43, kEffectGlow};
    else if (frame >= 2)
        colour = CaptionColour{225, 199, 88, kEffectBorder2};
    if (square && frame >= 1)
        colour.effect = kEffectShadow;
    place = PlaceText(font, x, y, label.CStr());
    place.effect = colour.effect;
    return true;
}

void GauntletMapScreen::DrawRankGems(Surface* target)
{
    for (int g = 0; g < 4; ++g) {
        ResourceEntry* set = gemSets_[g];
        if (!set || set->GetFrameCount() < 1)
            continue;
        int frame = GemFrame(g);
        Surface* image = set->GetFrame(frame);
        if (!image)
            continue;
        // The sealed frame is the tier as the background shows it: only its size is used.
        if (frame != 0)
            image->Draw(target, gemAt_[g].x, gemAt_[g].y, image->GetWidth(), image->GetHeight(), 0, 0);
        TextPlace label;
        CaptionColour colour;
        // Labels are drawn for every gem, sealed ones included.
        if (RankLabel(g, label, colour))
            label.font->DrawText(target, label.x, label.y, label.text.CStr(), colour.red, colour.green, colour.blue,
                                 colour.effect, 255, nullptr);
    }
}

TextPlace GauntletMapScreen::ModeNamePlace()
{
    GameApp* app = GetGameApp();
    Font* small = app->GetSmallFont();
    StringTable* table = app->GetLanguageTable();
    if (!small || !table)
        return TextPlace();
    String name;
    // Survival uses the first mode name and every other mode the second.
    table->LookupOffset(name, "STR_GAUNT_MODE_NAME_1", mode_ == 0 ? 0 : 1);
    if (name.IsEmpty())
        return TextPlace();
    // Subtracting the text's width from the layout's right edge right-aligns the name.
    TextPlace place = PlaceText(small, GameApp::LayoutInt(app, kLayoutModeNameRight) - small->MeasureText(name.CStr()),
                                GameApp::LayoutInt(app, kLayoutModeNameTop), name.CStr());
    place.effect = kEffectBorder2;
    return place;
}

int GauntletMapScreen::GetTextPlaces(TextPlace* out, int max)
{
    int count = 0;
    // Every place is counted but only the first max are written, so a returned count above max
    // tells the caller how many there are.
    auto put = [&](const TextPlace& place) {
        if (!place.font)
            return;
        if (count < max)
            out[count] = place;
        ++count;
    };
    put(ModeNamePlace());
    // The thumbnail's texts where the thumbnail shows them.
    GameApp* app = GetGameApp();
    for (int i = 0; app && thumbnail_ && i < thumbTextCount_; ++i) {
        TextPlace place = thumbTexts_[i];
        // Thumbnail texts are kept in the thumbnail's own pixels; a text at (5, 90) on a thumbnail
        // placed at (100, 40) is reported at (105, 130).
        place.x += GameApp::LayoutInt(app, kLayoutThumbX);
        place.y += GameApp::LayoutInt(app, kLayoutThumbY);
        put(place);
    }
    for (int g = 0; g < 4; ++g) {
        TextPlace label;
        CaptionColour colour;
        if (RankLabel(g, label, colour))
            put(label);
    }
    return count;
}

void GauntletMapScreen::DrawModeName(Surface* target)
{
    TextPlace name = ModeNamePlace();
    if (name.font)
        name.font->DrawText(target, name.x, name.y, name.text.CStr(), 255, 255, 0, name.effect, 255, nullptr);
}

void GauntletMapScreen::Draw()
{
    GameApp* app = GetGameApp();
    Surface* display = app ? app->GetScreenSurface() : nullptr;
    if (!display)
        return;
    // Each later draw goes over the earlier ones: thumbnail, sky, background, gems, emblem, mode
    // name and then the widgets.
    if (thumbnail_)
        thumbnail_->Draw(display, GameApp::LayoutInt(app, kLayoutThumbX), GameApp::LayoutInt(app, kLayoutThumbY),
                         thumbnail_->GetWidth(), thumbnail_->GetHeight(), 0, 0);
    DrawMapSky(display, sky_, skyOffset_);
    if (background_)
        background_->Draw(display, GameApp::LayoutInt(app, kLayoutGauntBgX), GameApp::LayoutInt(app, kLayoutGauntBgY),
                          background_->GetWidth(), background_->GetHeight(), 0, 0);
    DrawRankGems(display);
    // The emblem is centred on its layout point and exists only for ranks 1 to 3.
    if (rankReached_ > 0 && rankReached_ <= 3 && emblems_[rankReached_]) {
        Surface* emblem = emblems_[rankReached_];
        emblem->Draw(display, GameApp::LayoutInt(app, kLayoutEmblemX) - emblem->GetWidth() / 2,
                     GameApp::LayoutInt(app, kLayoutEmblemY) - emblem->GetHeight() / 2, emblem->GetWidth(),
                     emblem->GetHeight(), 0, 0);
    }
    DrawModeName(display);
    DialogWidget::Draw();
}

int GauntletMapScreen::HitRankGem(int x, int y)
{
    // Only open gems, up to the rank reached, can be hit; the box is frame 0's size at the gem's
    // anchor, and the first gem containing the point wins.
    for (int g = 0; g <= rankReached_ && g <= 3; ++g) {
        Surface* sealed = gemSets_[g] ? gemSets_[g]->GetFrame(0) : nullptr;
        if (sealed && x >= gemAt_[g].x && x < gemAt_[g].x + sealed->GetWidth() && y >= gemAt_[g].y &&
            y < gemAt_[g].y + sealed->GetHeight())
            return g;
    }
    return -1;
}

bool GauntletMapScreen::OnPointer(int x, int y, int kind)
{
    bool result = true;
    // A child that takes the pointer decides the result, and the gems see nothing.
    if (OfferPointerToChildren(this, x, y, kind, result))
        return result;
    int gem = HitRankGem(x, y);
    if (kind == kPointerDown || kind == kPointerMove) {
        // Moving off every gem does not clear the hover; only a release does.
        if (gem >= 0)
            hoveredGem_ = gem;
    } else if (kind == kPointerUp) {
        hoveredGem_ = -1;
        // Releasing on the already chosen gem plays; releasing on another open gem chooses it.
        if (gem >= 0 && gem == chosenRank_)
            SendEvent(this, kMsgCommand, "btn_gaunt_play", 0);
        else if (gem >= 0)
            chosenRank_ = gem;
    }
    return true;
}

bool GauntletMapScreen::OnKey(int key, bool down)
{
    // While a modal child is open, every key goes to the dialog.
    if (FindModalChild())
        return DialogWidget::OnKey(key, down);
    switch (key) {
    case kKeyBack:
        // Back acts on release only, but its press is consumed too.
        if (!down)
            SendEvent(this, kMsgCommand, "btn_gaunt_menu", 0);
        return true;
    case kKeyUp:
        // Up raises the chosen rank, at most to the rank reached, and Down lowers it, at least to
        // 0; both ignore releases.
        if (down && chosenRank_ < rankReached_)
            ++chosenRank_;
        return true;
    case kKeyDown:
        if (down && chosenRank_ > 0)
            --chosenRank_;
        return true;
    }
    return OnNavigateKey(key, down);
}

void GauntletMapScreen::Browse(int step)
{
    int count = browse_.Count();
    if (count <= 0)
        return;
    // The added count keeps the result positive after % on a negative sum: with 22 entries, index
    // 0 and step -1 gives ((-1 % 22) + 22) % 22 = 21.
    browseIndex_ = ((browseIndex_ + step) % count + count) % count;
    int32_t map = 0;
    browse_.Get(map, browseIndex_);
    SelectLevel(map);
}

bool GauntletMapScreen::StartGame()
{
    GameApp* app = GetGameApp();
    ProfileStore* profiles = app ? app->GetProfiles() : nullptr;
    // A locked map or no rank would start the gauntlet's level 0.
    if (!profiles || rankReached_ < 0 || chosenRank_ < 0 || selectedMap_ < 0 || selectedMap_ > kRandomMapEntry)
        return false;
    // The gauntlet's old record goes first and the new game's progress reaches global.opt before its
    // first board does, so a program killed on the way comes back to the map or to the new board,
    // never to a board on another map's progress. One that cannot be taken out (no copy of the store
    // could be kept, and that was said) stays, and the player is back on the menu, as for a new adventure.
    if (!app->DeleteResumeRecord(1, LettingGo::kNewGame)) {
        app->SendEvent(app, kEventStartMenu, nullptr, 0, true);
        return false;
    }
    // Progress slot 1 is the gauntlet's, read back just below.
    app->ResetCurrentGame(1, mode_);
    ModeProgress& progress = profiles->CurrentPlayer()->progress[1];
    // The game starts at the first level of the chosen rank.
    progress.stage = Gauntlet::RankFirstLevel(chosenRank_);
    bool random = selectedMap_ == kRandomMapEntry;
    // Only random practice is flagged as random.
    if (random && mode_ != 0)
        progress.randomMap = true;
    // A named map is used as chosen; random survival takes any unlocked map and random practice
    // takes a random gauntlet map.
    if (!random)
        progress.gauntletMap = selectedMap_;
    else if (mode_ == 0)
        progress.gauntletMap = profiles->PickAnyUnlockedMap(GameRandom);
    else
        progress.gauntletMap = profiles->PickRandomGauntletMap(GameRandom);
    app->SaveOptions();
    // The help screen comes first unless the player has chosen to skip it.
    app->SendEvent(app, profiles->skipHelp ? kEventPlayLevel : kEventHelpBeforePlay, nullptr, 0, true);
    return true;
}

bool GauntletMapScreen::OnEvent(Widget* sender, int code, const char* name, int param)
{
    if (code == kMsgCommand) {
        if (Named(name, "btn_gaunt_play")) {
            // StartGame's result is not checked; the command is consumed either way.
            StartGame();
            return true;
        }
        if (Named(name, "btn_gaunt_next") || Named(name, "btn_gaunt_back")) {
            // Next steps forward and back steps backward, both wrapping at the ends of the list.
            Browse(Named(name, "btn_gaunt_next") ? 1 : -1);
            return true;
        }
        if (Named(name, "btn_gaunt_menu")) {
            if (GameApp* app = GetGameApp())
                app->SendEvent(app, kEventStartMenu, nullptr, 0, true);
            return true;
        }
    }
    if (code == kMsgCheckToggled) {
        if (Named(name, "rad_survival") || Named(name, "rad_practice")) {
            // The radios and the switch both end in SetMode, which keeps the radios in step.
            SetMode(Named(name, "rad_survival") ? 0 : 1);
            return true;
        }
        if (Named(name, "chk_gaunt_switch")) {
            if (switch_)
                SetMode(switch_->IsChecked() ? 0 : 1);
            return true;
        }
    }
    return DialogWidget::OnEvent(sender, code, name, param);
}

bool GauntletMapScreen::Serialize(Stream* stream, bool saving)
{
    Archive archive(stream, saving);
    GameApp* app = GetGameApp();
    ProfileStore* profiles = app ? app->GetProfiles() : nullptr;
    // Without an open archive or a player there is nothing to record; the archive's state is the
    // result.
    if (!archive.IsOk() || !profiles || profiles->GetPlayerCount() < 1)
        return archive.IsOk();
    // The record holds no selection: the gauntlet's current map carries it. The record replaces
    // any game of the mode, so nothing else reads that map until play sets it again.
    int32_t& map = profiles->CurrentPlayer()->progress[1].gauntletMap;
    if (saving) {
        // An out-of-range selection leaves the stored map as it was.
        if (selectedMap_ >= 0 && selectedMap_ <= kRandomMapEntry)
            map = selectedMap_;
        return true;
    }
    // A stored map that is not in the list, such as the extra map while the adventure is
    // unfinished, leaves the selection from Create.
    for (int i = 0; i < browse_.Count(); ++i) {
        int32_t entry = -1;
        browse_.Get(entry, i);
        if (entry == map) {
            browseIndex_ = i;
            SelectLevel(entry);
            break;
        }
    }
    return true;
}
