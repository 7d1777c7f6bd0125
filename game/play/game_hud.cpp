/*
 * Draws the play screen's HUD frame: seven frame pieces around the screen, the lives icons, the
 * score, the level caption and the level progress bar. Load fetches the piece sprites and copies
 * each into a cached surface. RedrawPieces rebuilds the top corners' cached copies from the
 * pristine pieces with icons and text drawn on, so each frame only blits cached surfaces. The
 * Refresh methods recompute texts, positions and the bar's target width. Update moves the shown
 * bar 1 px per frame toward that target, counts down the blink and redraws when the score or
 * caption changes. With no board, on the completion screens, the bar is drawn full and the score
 * leaves out the won lives bonus.
 */
#include "game/play/game_hud.h"

#include <algorithm>
#include <new>
#include <string>

#include "engine/core/format_text.h"
#include "engine/graphics/font.h"
#include "engine/graphics/resource_entry.h"
#include "engine/graphics/surface.h"
#include "engine/graphics/surface_helpers.h"
#include "engine/ui/string_table.h"
#include "game/app/game_app.h"
#include "game/app/game_helpers.h"
#include "game/app/player_record.h"
#include "game/app/profile_store.h"
#include "game/play/gameplay_screen.h"
#include "game/play/region_copy.h"
#include "game/tables/progression.h"

namespace {

// Same order as the enum below and kPieceRect: each index names the same piece in all three.
const char* const kPieceNames[GameHud::kPieces] = {"GameUIFrameTL", "GameUIFrameTR", "GameUIFrameL", "GameUIFrameR",
                                                     "GameUIFrameBL", "GameUIFrameB",  "GameUIFrameBR"};
enum { kTL, kTR, kL, kR, kBL, kB, kBR };
// The touch rectangle of each piece in the 3 x 3 order.
const int kPieceRect[GameHud::kPieces] = {0, 2, 3, 5, 6, 7, 8};

// Treats a null string as empty, so fonts and std::string never receive null.
const char* Text(const String& s)
{
    return s.CStr() ? s.CStr() : "";
}

void DeleteSurface(Surface*& surface)
{
    delete surface;
    surface = nullptr;
}

}  // namespace

GameHud::GameHud(GameApp* application, GameplayScreen* board) : application_(application), board_(board) {}

GameHud::~GameHud()
{
    Unload();
}

// Returns 0 when there is no screen surface; ScreenHeight does the same.
int GameHud::ScreenWidth() const
{
    Surface* screen = application_->GetScreenSurface();
    return screen ? screen->GetWidth() : 0;
}

int GameHud::ScreenHeight() const
{
    Surface* screen = application_->GetScreenSurface();
    return screen ? screen->GetHeight() : 0;
}

ModeProgress* GameHud::Progress() const
{
    ProfileStore* profiles = application_->GetProfiles();
    PlayerRecord* player = profiles ? profiles->CurrentPlayer() : nullptr;
    return player ? player->CurrentModeProgress() : nullptr;
}

bool GameHud::IsSurvival() const
{
    ProfileStore* profiles = application_->GetProfiles();
    PlayerRecord* player = profiles ? profiles->CurrentPlayer() : nullptr;
    return player && player->mode == 1 && player->CurrentModeProgress()->gauntletKind == 0;
}

int GameHud::BoardScore() const
{
    return board_ ? board_->levelScore : 0;
}

int GameHud::BarWidth() const
{
    Surface* frame = barSet_ ? barSet_->GetFrame(0) : nullptr;
    return frame ? frame->GetWidth() : 0;
}

// Stops at the first missing sprite or surface; whatever was already acquired stays until Unload.
// The pieces must load first, because the touch rects, the cached copies and the bar backgrounds
// all use their sizes.
bool GameHud::Load()
{
    const LayoutTable& layout = application_->GetLayoutTable();
    for (int i = 0; i < kPieces; ++i) {
        if (!application_->AcquireSprite(pieceSets_[i], kPieceNames[i]))
            return false;
        pieces_[i] = pieceSets_[i]->GetFrame(0);
        if (!pieces_[i])
            return false;
    }
    const int W = ScreenWidth(), H = ScreenHeight();
    auto size = [&](int i) { return Size{pieces_[i]->GetWidth(), pieces_[i]->GetHeight()}; };
    const Size tl = size(kTL), tr = size(kTR), l = size(kL), r = size(kR), bl = size(kBL), b = size(kB),
               br = size(kBR);
    for (Rect& rect : touch_)
        rect = Rect();
    // The slots follow a 3 x 3 grid; slots 1 and 4 stay empty, so they never hit. The right-hand
    // pieces sit against the screen's right edge: with W 800 and a 40 px right piece, it starts at
    // x 760.
    touch_[0] = {0, 0, tl.w, tl.h};
    touch_[2] = {tl.w, 0, tr.w, tr.h};
    touch_[3] = {0, tl.h, l.w, l.h};
    touch_[5] = {W - r.w, tr.h, r.w, r.h};
    touch_[6] = {0, H - bl.h, bl.w, bl.h};
    touch_[7] = {bl.w, H - b.h, b.w, b.h};
    touch_[8] = {W - br.w, H - br.h, br.w, br.h};

    for (int i = 0; i < kPieces; ++i) {
        // Each cached copy keeps alpha, so text drawn later blends, and its colour is restored
        // from pieces_ on every redraw.
        cached_[i] = CreateSurfaceSized(application_, pieces_[i]->GetWidth(), pieces_[i]->GetHeight(), true);
        if (!cached_[i] || !cached_[i]->GetAlpha())
            return false;
        pieces_[i]->CopyTo(cached_[i], 0, 0, 0, 0);
        pieces_[i]->CopyAlphaTo(cached_[i], 0, 0, 0, 0);
    }

    // Frame 0 is the bar while it fills and frame 1 is the full or blinking bar, as Draw uses
    // them.
    if (!application_->AcquireSprite(barSet_, "LevelProgress") || barSet_->GetFrameCount() < 2)
        return false;
    for (int i = 0; i < 2; ++i) {
        Surface* frame = barSet_->GetFrame(i);
        if (!frame)
            return false;
        bar_[i] = CreateSurfaceSized(application_, frame->GetWidth(), frame->GetHeight(), false);
        if (!bar_[i])
            return false;
        // The part of the frame behind the bar, so the bar's own transparent edges show the frame.
        pieces_[kTR]->BlitRegion(bar_[i], (W - tr.w) - layout.ints[kLayoutProgressX], -layout.ints[kLayoutProgressY], 0,
                                 0, 0, 0, 0);
        frame->BlitRegion(bar_[i], 0, 0, 0, 0, 0, 0, 0);
    }

    scoreFont_ = captionFont_ = application_->GetSmallFont();
    if (StringTable* table = application_->GetLanguageTable())
        table->Lookup(survivalCaption_, "keloui_rad_survival");
    // In survival the caption is centred on its layout point, half its width to the left and half
    // a line up; otherwise the lives start at the layout's lives point.
    if (IsSurvival() && captionFont_) {
        livesX_ = layout.ints[kLayoutSurvivalCaptionX] - captionFont_->MeasureText(Text(survivalCaption_)) / 2;
        livesY_ = layout.ints[kLayoutSurvivalCaptionY] - captionFont_->GetLineHeight() / 2;
    } else {
        livesX_ = layout.ints[kLayoutLivesX];
        livesY_ = layout.ints[kLayoutLivesY];
    }
    return application_->AcquireSprite(livesSet_, "LivesFrog") && livesSet_->GetFrame(0);
}

// DeleteSurface nulls each pointer, so a second Unload, as from the destructor, deletes no surface
// twice.
void GameHud::Unload()
{
    for (Surface*& surface : cached_)
        DeleteSurface(surface);
    for (Surface*& surface : bar_)
        DeleteSurface(surface);
    for (int i = 0; i < kPieces; ++i) {
        application_->ReleaseSprite(pieceSets_[i]);
        pieces_[i] = nullptr;
    }
    application_->ReleaseSprite(barSet_);
    application_->ReleaseSprite(livesSet_);
    survivalCaption_.Assign(nullptr);
    scoreText_.Assign(nullptr);
    caption_.Assign(nullptr);
    livesText_.Assign(nullptr);
}

// Without a board the bar is full. With one, the width is levelScore * progressScale in 1/65536 of
// the bar: a product of 32768 on a 200 px bar gives 100 px.
void GameHud::ComputeTargetWidth()
{
    const int barWidth = BarWidth();
    if (!board_) {
        targetWidth_ = barWidth;
        return;
    }
    // Once the target score is reached the bar is full, whatever the scale.
    if (board_->levelScore < board_->targetScore) {
        // The share of the bar earned, in 1/65536: held to the whole bar before it is scaled, so a
        // score near the int range's end cannot carry the product past 64 bits.
        constexpr int64_t kWholeBar = 1 << 16;
        const int64_t earned = int64_t(board_->levelScore) * board_->progressScale.raw;
        const int64_t share = std::clamp<int64_t>(earned, 0, kWholeBar);
        targetWidth_ = static_cast<int32_t>((barWidth * share) >> 16);
    } else {
        targetWidth_ = barWidth;
    }
}

int GameHud::CaptionedValue() const
{
    ModeProgress* progress = Progress();
    const int value = progress ? progress->stage : 0;
    // The completion screens show the stage just finished, and so does a board while the quake's
    // pieces of the board or screen that finished it still stand whole over it.
    return board_ && !board_->IsQuakeShaking() ? value : SaturatedAdd(value, -1);
}

void GameHud::RefreshCaption()
{
    ProfileStore* profiles = application_->GetProfiles();
    PlayerRecord* player = profiles ? profiles->CurrentPlayer() : nullptr;
    StringTable* table = application_->GetLanguageTable();
    String text;
    std::string caption;
    const int value = CaptionedValue();
    if (board_ && player && player->mode == 1) {
        // The caption is the rank's short name plus the level within that rank: value 12 in a rank
        // whose first level is 10 shows as 3.
        int rank = Gauntlet::RankOfLevel(value);
        if (table)
            table->LookupOffset(text, "STR_GAUNT_RANK_SHORT_1", rank);
        caption = Text(FormatText((std::string(Text(text)) + " %d").c_str(), {value - Gauntlet::RankFirstLevel(rank) + 1}));
    } else {
        if (table)
            table->Lookup(text, "STR_LVL");
        // Shows the door and the stage within it, joined by a dash, as "<text> 3-2".
        caption = Text(FormatText((std::string(Text(text)) + " %d").c_str(), {Adventure::DoorOfStage(value)}));
        caption += Text(FormatText("-%d", {Adventure::StageInDoor(value)}));
    }
    // An empty caption is stored as null.
    caption_.Assign(caption.empty() ? nullptr : caption.c_str());
    // Centred on the layout's caption x.
    captionX_ = application_->GetLayoutTable().ints[kLayoutLevelCaptionX] -
                (captionFont_ ? captionFont_->MeasureText(Text(caption_)) : 0) / 2;
    // Tracked only with a board, since FollowCaption compares against it only then.
    if (board_)
        captionedValue_ = value;
    captionedScore_ = BoardScore();
    ComputeTargetWidth();
}

void GameHud::RefreshScore()
{
    ModeProgress* progress = Progress();
    // Saturating addition, so the saved score plus the board's score cannot wrap.
    int32_t shown = SaturatedAdd(progress ? progress->score : 0, BoardScore());
    // After the won final stage the score shows as won; its lives bonus shows with the statistics.
    if (!board_)
        shown = SaturatedAdd(shown, -static_cast<int64_t>(WonLivesBonus(application_)));
    scoreText_ = FormatWithCommas(shown);
    // Right-aligned: the text ends at the layout's ScoreRight.
    scoreX_ = application_->GetLayoutTable().ints[kLayoutScoreRight] -
              (scoreFont_ ? scoreFont_->MeasureText(Text(scoreText_)) : 0);
    // shownScore_ records the score the text now shows; Update calls this again whenever the
    // board's score differs from it.
    if (board_) {
        ComputeTargetWidth();
        shownScore_ = board_->levelScore;
        RedrawPieces();
    }
}

// Spare lives are lives - 1. From 1 to 3 spares, that many icons are drawn; outside that range one
// icon is drawn and RedrawPieces adds "x n" beside it. So 6 lives give one icon with "x 5", and 1
// life gives one icon with "x 0".
int GameHud::GetLifeIcons() const
{
    ModeProgress* progress = Progress();
    int spare = SaturatedAdd(progress ? progress->lives : 0, -1);
    return spare >= 1 && spare <= 3 ? spare : 1;
}

// Positions are local to the piece they are drawn on. The score and caption x values come from the
// layout in screen pixels, so o, the top-right piece's screen x, is subtracted.
int GameHud::PlacePieceTexts(PieceText (&out)[kPieceTexts]) const
{
    const LayoutTable& layout = application_->GetLayoutTable();
    Font* small = application_->GetSmallFont();
    Surface* icon = livesSet_ ? livesSet_->GetFrame(0) : nullptr;
    int count = 0;
    // Skips any text with no font or that is empty, so at most three entries are written and count
    // says how many.
    auto put = [&](int piece, Point at, Font* font, const String& text, int red, int green, int blue, int effect) {
        if (font && !text.IsEmpty())
            out[count++] = PieceText{piece, at, font, &text, red, green, blue, effect};
    };
    if (IsSurvival())
        put(kTL, Point{livesX_, livesY_}, small, survivalCaption_, 255, 255, 255, kEffectNone);
    else if (icon && small)
        put(kTL, Point{livesX_ + layout.ints[kLayoutLivesSpacing], livesY_ + icon->GetHeight() / 2 - small->GetLineHeight() / 2},
            small, livesText_, 255, 255, 128, kEffectBorder2);
    const int o = ScreenWidth() - pieces_[kTR]->GetWidth();
    put(kTR, Point{scoreX_ - o, scoreY_}, scoreFont_, scoreText_, 255, 255, 128, kEffectNone);
    put(kTR, Point{captionX_ - o, captionY_}, captionFont_, caption_, 255, 255, 128, kEffectNone);
    return count;
}

// Turns the piece-local positions into screen positions by adding each piece's touch rect origin.
int GameHud::GetTextPlaces(TextPlace* out, int max) const
{
    if (!cached_[kTL] || !cached_[kTR])
        return 0;
    PieceText texts[kPieceTexts];
    const int count = PlacePieceTexts(texts);
    for (int i = 0; i < count && i < max; ++i) {
        const PieceText& text = texts[i];
        const Rect& piece = touch_[kPieceRect[text.piece]];
        out[i] = PlaceText(text.font, piece.x + text.at.x, piece.y + text.at.y, Text(*text.text));
    }
    return count;
}

// Colour is restored from the pristine pieces; the alpha copied at Load stays as it was.
// PlaceTopLine must run before PlacePieceTexts, because the texts use scoreY_ and captionY_. This
// must run again whenever the lives, score or caption change, or the cached pieces show old text.
void GameHud::RedrawPieces()
{
    if (!cached_[kTL] || !cached_[kTR])
        return;
    const LayoutTable& layout = application_->GetLayoutTable();
    pieces_[kTL]->CopyTo(cached_[kTL], 0, 0, 0, 0);
    pieces_[kTR]->CopyTo(cached_[kTR], 0, 0, 0, 0);
    livesText_.Assign(nullptr);
    if (!IsSurvival()) {
        ModeProgress* progress = Progress();
        int spare = SaturatedAdd(progress ? progress->lives : 0, -1);
        Surface* icon = livesSet_ ? livesSet_->GetFrame(0) : nullptr;
        int icons = GetLifeIcons();
        for (int i = 0; icon && i < icons; ++i)
            icon->BlitRegion(cached_[kTL], livesX_ + i * layout.ints[kLayoutLivesSpacing], livesY_, 0, 0, 0, 0, 0);
        if (spare < 1 || spare > 3)
            livesText_ = FormatText("x %d", {spare});
    }
    PlaceTopLine();
    PieceText texts[kPieceTexts];
    const int count = PlacePieceTexts(texts);
    for (int i = 0; i < count; ++i) {
        const PieceText& text = texts[i];
        text.font->DrawText(cached_[text.piece], text.at.x, text.at.y, Text(*text.text), text.red, text.green,
                            text.blue, text.effect, 255, nullptr);
    }
}

// The table's rows for the score and the caption (below 0 on the small screens) assume fonts with
// more blank rows above their capitals than ours: where the ink would start above the frame's
// top row, both move down together, just enough, keeping the table's spacing between them.
void GameHud::PlaceTopLine()
{
    const LayoutTable& layout = application_->GetLayoutTable();
    scoreY_ = layout.ints[kLayoutScoreY];
    captionY_ = layout.ints[kLayoutLevelCaptionY];
    int drop = 0, top = 0;
    // The score and caption each measure where their ink starts, and both take the larger drop. If
    // one would start 3 rows above kTopLineInk, both move down 3 rows.
    if (scoreFont_ && scoreFont_->MeasureInkTop(Text(scoreText_), &top))
        drop = std::max(drop, kTopLineInk - (scoreY_ + top));
    if (captionFont_ && captionFont_->MeasureInkTop(Text(caption_), &top))
        drop = std::max(drop, kTopLineInk - (captionY_ + top));
    scoreY_ += drop;
    captionY_ += drop;
}

// Syncing seenLevel_ here keeps Update from blinking for a stage that was already current. The bar
// then jumps straight to its target instead of animating.
void GameHud::RefreshLabels()
{
    ModeProgress* progress = Progress();
    if (board_ && progress)
        seenLevel_ = progress->stage;
    RefreshCaption();
    RefreshScore();
    // RefreshScore redraws only when there is a board, so the completion screens redraw here.
    if (!board_)
        RedrawPieces();
    shownWidth_ = targetWidth_;
}

// Shows the whole bar at once; the target width is left unchanged.
void GameHud::FillBar()
{
    shownWidth_ = BarWidth();
}

// The shown width moves 1 px per frame toward the target.
void GameHud::Update()
{
    if (shownWidth_ < targetWidth_)
        ++shownWidth_;
    else if (shownWidth_ > targetWidth_)
        --shownWidth_;
    if (board_ && board_->levelScore != shownScore_)
        RefreshScore();
    if (blinkCounter_ > 0)
        --blinkCounter_;
    ModeProgress* progress = Progress();
    // In survival the blink starts on each stage change; otherwise it starts once, the first frame
    // the target is reached, held back afterwards by targetBlinkDone_.
    if (IsSurvival()) {
        if (progress && progress->stage != seenLevel_) {
            seenLevel_ = progress->stage;
            blinkCounter_ = kFlashFrames;
        }
    } else if (board_ && board_->targetReached && !targetBlinkDone_) {
        targetBlinkDone_ = 1;
        blinkCounter_ = kFlashFrames;
    }
    FollowCaption();
}

void GameHud::FollowCaption()
{
    // A new level on the same board (survival) shows its caption at once, not only once the next
    // points come in: a game lost before any would end on the old one.
    if (board_ && CaptionedValue() != captionedValue_) {
        RefreshCaption();
        RedrawPieces();
    }
}

// With no board the full bar is always shown. Once the target is reached and the bar has arrived,
// the full bar blinks and then stays. Before that, frame 0 is clipped to the shown width.
void GameHud::Draw(SurfaceBase* surface)
{
    DrawFrame(surface, true);
    const LayoutTable& layout = application_->GetLayoutTable();
    const int x = layout.ints[kLayoutProgressX], y = layout.ints[kLayoutProgressY];
    if (!bar_[0] || !bar_[1])
        return;
    if (!board_) {
        bar_[1]->BlitRegion(surface, x, y, 0, 0, 0, 0, 0);
        return;
    }
    if (board_->targetReached && shownWidth_ == targetWidth_) {
        if (blinkCounter_ == 0 || (blinkCounter_ & 8))
            bar_[1]->BlitRegion(surface, x, y, 0, 0, 0, 0, 0);
        return;
    }
    if (shownWidth_ <= 0)
        return;
    // Bit 3 of the counter alternates every 8 frames; on the off frames image is null and no bar
    // is drawn.
    Surface* image = blinkCounter_ == 0 ? bar_[0] : (blinkCounter_ & 8) ? bar_[1] : nullptr;
    if (image)
        image->BlitRegion(surface, x, y, shownWidth_, image->GetHeight(), 0, 0, 0);
}

// With everyFrame set, it copies each piece's edge band opaquely and blends the inner part of the
// corners. Without it, it blends only the inner parts of the edge pieces. Each piece's band depth
// is the layout entry at kLayoutFrameBands + i.
void GameHud::DrawFrame(SurfaceBase* surface, bool everyFrame)
{
    if (!surface)
        return;
    const LayoutTable& layout = application_->GetLayoutTable();
    for (int i = 0; i < kPieces; ++i) {
        Surface* piece = cached_[i];
        if (!piece)
            continue;
        const Rect& at = touch_[kPieceRect[i]];
        const int w = piece->GetWidth(), h = piece->GetHeight();
        const int band = layout.ints[kLayoutFrameBands + i];
        const int x = at.x, y = at.y;
        // The edge band lies along the screen's edge; the inner band is the rest of the piece.
        Rect edge, inner;
        switch (i) {
        case kTL:
        case kTR: edge = {0, 0, w, band}; inner = {0, band, w, h - band}; break;
        case kL: edge = {0, 0, band, h}; inner = {band, 0, w - band, h}; break;
        case kR: edge = {w - band, 0, band, h}; inner = {0, 0, w - band, h}; break;
        // BL, B and BR all lie along the bottom, so their band is the piece's bottom rows.
        default: edge = {0, h - band, w, band}; inner = {0, 0, w, h - band}; break;
        }
        const bool corner = i == kTL || i == kTR || i == kBL || i == kBR;
        if (everyFrame) {
            if (edge.w > 0 && edge.h > 0)
                CopyRegionOpaque(piece, surface, x + edge.x, y + edge.y, edge.w, edge.h, edge.x, edge.y);
            if (corner && inner.w > 0 && inner.h > 0)
                piece->BlitRegion(surface, x + inner.x, y + inner.y, inner.w, inner.h, inner.x, inner.y, 0);
        } else if (!corner && inner.w > 0 && inner.h > 0) {
            piece->BlitRegion(surface, x + inner.x, y + inner.y, inner.w, inner.h, inner.x, inner.y, 0);
        }
    }
}

// Tests from the last rect back to the first. A point hits when it lies in (x, x + w] and (y, y +
// h], so the zero-sized empty slots never hit.
bool GameHud::HitTest(int x, int y) const
{
    for (int i = kTouchRects - 1; i >= 0; --i) {
        const Rect& r = touch_[i];
        if (x > r.x && x <= r.x + r.w && y > r.y && y <= r.y + r.h)
            return true;
    }
    return false;
}
