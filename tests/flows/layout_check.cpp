#include "flows/layout_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/font.h"
#include "engine/graphics/resource_entry.h"
#include "engine/graphics/surface.h"
#include "engine/ui/button_widget.h"
#include "engine/ui/image_widgets.h"
#include "engine/ui/text_widgets.h"
#include "engine/ui/widget_desc.h"
#include "flows/art_marks.h"
#include "flows/screen_reading.h"
#include "game/app/game_app.h"
#include "game/app/game_screen.h"
#include "game/app/game_widgets.h"
#include "game/app/resource_folders.h"
#include "support/widget_box.h"

namespace {

// The image folder the game reads for its screen ("i_QVGA").
std::string FolderOf(GameApp* app)
{
    Surface* display = app->GetScreenSurface();
    std::string folder = ImageFolderName(display->GetWidth(), display->GetHeight());
    return folder.substr(0, folder.find('\\'));
}

// Screen pixels per design unit.
double ScaleOf(GameApp* app)
{
    return app->GetLayoutTable().fixed[kLayoutDesignScale].raw / 256.0;
}

int Round(double value)
{
    return static_cast<int>(value + (value < 0 ? -0.5 : 0.5));
}

// The dialog's inside: its panel less the frame the panel's art draws; the dialog's box for a
// dialog without a panel of known art.
Box InnerOf(GameApp* app, ScriptWidget* dialog)
{
    auto* tiles = dynamic_cast<TiledBgWidget*>(dialog->GetBackgroundWidget());
    auto* desc = tiles ? dynamic_cast<TiledBgDesc*>(tiles->GetDesc()) : nullptr;
    if (!desc || !desc->tiles[kTileLeftTop].CStr())
        return BoxOf(dialog);
    const Box box = BoxOf(tiles);
    const ArtPicture* art = ArtPictureOfSet(desc->tiles[kTileLeftTop].CStr(), FolderOf(app));
    if (!art || art->inners.empty())
        return BoxOf(dialog);
    // The art is drawn at the design scale: a third of it is one tile of the screen's size.
    const ArtRect& inner = art->inners[0];
    const double scale = ScaleOf(app);
    const int left = Round(inner.x * scale), top = Round(inner.y * scale);
    const int right = Round((art->width - inner.x - inner.w) * scale);
    const int bottom = Round((art->height - inner.y - inner.h) * scale);
    return Box{box.x + left, box.y + top, box.w - left - right, box.h - top - bottom};
}

// The art of the button's image, or null.
const ArtPicture* ButtonArt(GameApp* app, ButtonWidget* button)
{
    auto* desc = dynamic_cast<ButtonDesc*>(button->GetDesc());
    return desc && desc->image.set.CStr() ? ArtPictureOfSet(desc->image.set.CStr(), FolderOf(app)) : nullptr;
}

// Where a button's caption may go: its plain middle between the end ornaments its art marks, or
// the whole button.
Box CaptionRoom(GameApp* app, ButtonWidget* button)
{
    const Box box = BoxOf(button);
    const ArtPicture* art = ButtonArt(app, button);
    if (!art || !art->hasPlain || art->width <= 0 || button->GetImage().GetWidth() <= 0)
        return box;
    const double scale = button->GetImage().GetWidth() / art->width;
    const int left = Round(art->plainLeft * scale), right = Round(art->plainRight * scale);
    return Box{box.x + left, box.y, right - left, box.h};
}

// Pictures a screen draws itself rather than through an image widget, by its layout root. The
// map tool writes their marks where the picture lies on the screen, in the screen's pixels.
const char* DrawnPicture(const char* root)
{
    static const char* const kDrawn[][2] = {{"root_gauntlet", "ui\\map\\gaunt_bg"},
                                             {"root_adventure", "ui\\map\\adv_back"}};
    for (const auto& drawn : kDrawn)
        if (root && std::strcmp(root, drawn[0]) == 0)
            return drawn[1];
    return nullptr;
}

// A panel's inside in screen pixels from its mark, `scale` pixels a unit, the picture's origin at
// (x, y): a rimmed shape's inside ends at the first pixel its rim reaches, however faintly, and
// keeps `air` from it, as a text keeps from the screen's edge.
Box PanelInside(const ArtRect& mark, double scale, int x, int y, int air)
{
    if (mark.rim <= 0) {
        const int left = x + Round(mark.x * scale), top = y + Round(mark.y * scale);
        return Box{left, top, x + Round((mark.x + mark.w) * scale) - left, y + Round((mark.y + mark.h) * scale) - top};
    }
    const double half = mark.rim / 2;
    const int left = x + static_cast<int>(std::ceil((mark.x + half) * scale)) + air;
    const int top = y + static_cast<int>(std::ceil((mark.y + half) * scale)) + air;
    const int right = x + static_cast<int>(std::floor((mark.x + mark.w - half) * scale)) - air;
    const int bottom = y + static_cast<int>(std::floor((mark.y + mark.h - half) * scale)) - air;
    return Box{left, top, right - left, bottom - top};
}

// The whole of a rimmed panel in screen pixels, out to the last pixel its rim reaches; null
// size for a mark of the inside alone.
Box PanelOutside(const ArtRect& mark, double scale, int x, int y)
{
    if (mark.rim <= 0)
        return Box{0, 0, 0, 0};
    const double half = mark.rim / 2;
    const int left = x + static_cast<int>(std::floor((mark.x - half) * scale));
    const int top = y + static_cast<int>(std::floor((mark.y - half) * scale));
    const int right = x + static_cast<int>(std::ceil((mark.x + mark.w + half) * scale));
    const int bottom = y + static_cast<int>(std::ceil((mark.y + mark.h + half) * scale));
    return Box{left, top, right - left, bottom - top};
}

// A panel the screen's picture paints: its inside, and the whole of it with its rim.
struct Panel {
    Box inside, outside;
};

// The panels painted under the screen's texts: those of its own picture, and of the screen-size
// pictures its image widgets show (marked in design units).
std::vector<Panel> PaintedPanels(GameApp* app, GameScreen* screen, int air)
{
    std::vector<Panel> panels;
    const std::string folder = FolderOf(app);
    if (const char* path = DrawnPicture(screen->GetName())) {
        if (const ArtPicture* art = ArtPictureAt(path, folder))
            for (const ArtRect& inner : art->inners)
                panels.push_back(Panel{inner.rim > 0 ? PanelInside(inner, 1, 0, 0, air)
                                                     : Box{Round(inner.x), Round(inner.y), Round(inner.w),
                                                           Round(inner.h)},
                                       PanelOutside(inner, 1, 0, 0)});
    }
    const double scale = ScaleOf(app);
    const int areaX = app->GetLayoutTable().ints[kLayoutOriginX], areaY = app->GetLayoutTable().ints[kLayoutOriginY];
    for (int i = 0; i < screen->GetChildCount(); ++i) {
        auto* image = dynamic_cast<ImageWidget*>(AsScriptWidget(screen->GetChild(i)));
        auto* desc = image && image->IsVisible() ? dynamic_cast<ImageDesc*>(image->GetDesc()) : nullptr;
        const ArtPicture* art = desc && desc->image.file.CStr() ? ArtPictureAt(desc->image.file.CStr(), folder)
                                                                 : nullptr;
        if (!art || !art->screen)
            continue;
        // The picture is cut where the screen begins on the design canvas.
        const Box at = BoxOf(image);
        for (const ArtRect& inner : art->inners)
            panels.push_back(Panel{PanelInside(inner, scale, at.x + areaX, at.y + areaY, air),
                                   PanelOutside(inner, scale, at.x + areaX, at.y + areaY)});
    }
    return panels;
}

// A thing the player sees: a widget's box, one line of text it draws, or a line it draws
// beside its box (a check box's underline).
struct Piece {
    std::string name;
    Box box;
    ScriptWidget* owner;
    // The dialog (or screen) whose surface the piece lies on.
    ScriptWidget* layer;
    bool text;
    // A text's inked rows and columns, on the screen; the line's box where nothing is inked.
    int inkTop, inkBottom, inkLeft, inkRight;
    // How far the text's effect (a shadow, a border) reaches past its glyphs.
    EffectReach reach;
    bool line = false;
    // The stone a button draws; nothing for the rest.
    Box stone{0, 0, 0, 0};
    // The face a text is written in, and whether it ends in a colon, leading into what follows.
    const Font* font = nullptr;
    bool leads = false;
};

std::string Describe(const Box& box)
{
    std::ostringstream out;
    out << box.x << "," << box.y << " " << box.w << "x" << box.h;
    return out.str();
}

// The effect a widget draws its text with; none for what a screen draws itself.
int EffectOf(ScriptWidget* widget)
{
    if (auto* text = dynamic_cast<TextWidget*>(widget))
        return text->GetLook().effect;
    if (auto* button = dynamic_cast<ButtonWidget*>(widget))
        return button->GetLook().effect;
    return kEffectNone;
}

// Every line the widget draws, however many; a widget that draws more lines than it said it
// would is a finding, since the check would miss some.
void AddTexts(ScriptWidget* widget, ScriptWidget* layer, std::vector<Piece>& pieces,
              std::vector<std::string>& findings)
{
    const int count = std::max(widget->GetTextPlaces(nullptr, 0), 0);
    std::vector<TextPlace> places(static_cast<size_t>(count));
    const int again = widget->GetTextPlaces(places.data(), count);
    if (again != count)
        findings.push_back(std::string(widget->GetName() ? widget->GetName() : "?") + " gives " +
                           std::to_string(again) + " text places after " + std::to_string(count));
    const EffectReach reach = widget == layer ? EffectReach{} : ReachOfEffect(EffectOf(widget));
    for (int i = 0; i < count; ++i) {
        const TextPlace& place = places[i];
        if (place.w <= 0)
            continue;
        Piece piece{std::string(widget->GetName() ? widget->GetName() : "?") + " \"" + place.text.CStr() + "\"",
                    Box{place.x, place.y, place.w, place.h}, widget, layer, true, place.y, place.y + place.h,
                    place.x, place.x + place.w, place.effect >= 0 ? ReachOfEffect(place.effect) : reach};
        piece.font = place.font;
        const std::string words = place.text.CStr() ? place.text.CStr() : "";
        piece.leads = !words.empty() && words.back() == ':';
        int top = 0, bottom = 0, left = 0, right = 0;
        if (place.font && place.font->MeasureInk(place.text.CStr(), &top, &bottom) &&
            place.font->MeasureInkAcross(place.text.CStr(), &left, &right)) {
            piece.inkTop = place.y + top;
            piece.inkBottom = place.y + bottom;
            piece.inkLeft = place.x + left;
            piece.inkRight = place.x + right;
        }
        pieces.push_back(piece);
    }
}

// The rows from `top` down that the art marks for the line of a set, or false.
bool LineRows(GameApp* app, const char* set, int top, int& first, int& last)
{
    const ArtPicture* art = ArtPictureOfSet(set, FolderOf(app));
    if (!art || !art->hasLine)
        return false;
    // Every row the line's edge reaches, however faintly.
    const double scale = ScaleOf(app);
    first = top + static_cast<int>(std::floor(art->line.y * scale));
    last = top + static_cast<int>(std::ceil((art->line.y + art->line.h) * scale));
    return true;
}

// The underline a check box draws along its label, its end's stone too, as a piece of its own.
void AddUnderline(GameApp* app, ScriptWidget* part, ScriptWidget* layer, std::vector<Piece>& pieces)
{
    auto* box = dynamic_cast<TickBox*>(part);
    int left = 0, right = 0, top = 0, first = 0, last = 0, endFirst = 0, endLast = 0;
    if (!box || !box->GetUnderline(left, right, top) || !LineRows(app, "tick_ul_1", top, first, last))
        return;
    if (LineRows(app, "tick_ul_2", top, endFirst, endLast)) {
        first = std::min(first, endFirst);
        last = std::max(last, endLast);
    }
    Piece piece{std::string(part->GetName() ? part->GetName() : "?") + "'s underline",
                Box{left, first, right - left, last - first}, part, layer, false, 0, 0, 0, 0, {}};
    piece.line = true;
    pieces.push_back(piece);
}

// The stone a button draws at rest, centred on it: the pixels of its picture that a keyed draw
// keeps, read through the picture's turn, as a text is measured by its glyphs' ink; its box where
// it draws none.
Box StoneOf(ScriptWidget* part)
{
    const Box box = BoxOf(part);
    auto* button = dynamic_cast<ButtonWidget*>(part);
    Surface* image = button && button->GetImage().entry ? button->GetImage().entry->GetFrame(0) : nullptr;
    if (!image || image->GetWidth() <= 0 || image->GetHeight() <= 0)
        return box;
    const int w = image->GetWidth(), h = image->GetHeight();
    int left = 0, top = 0, right = w, bottom = h;
    const uint8_t* alpha = image->GetAlpha();
    const uint16_t* pixels = image->GetPixels();
    const bool keyed = image->IsColourKeyed() && pixels;
    if (image->GetFormat() != 4 && (keyed || alpha)) {
        left = w, top = h, right = 0, bottom = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const RawRect raw =
                    MapLogicalRect(image->GetOrientation(), image->GetRawWidth(), image->GetRawHeight(), x, y, 1, 1);
                const size_t at = size_t(raw.y) * size_t(image->GetRawWidth()) + size_t(raw.x);
                if (keyed ? pixels[at] == image->GetColourKey() : alpha[at] < kColourKeyThreshold)
                    continue;
                left = std::min(left, x), right = std::max(right, x + 1);
                top = std::min(top, y), bottom = std::max(bottom, y + 1);
            }
        if (right <= left)
            return box;
    }
    Point centre;
    button->GetCenter(centre);
    Point at{centre.x - w / 2, centre.y - h / 2};
    // A check box whose caption stands beside it draws its box at its place.
    auto* desc = dynamic_cast<CheckBoxDesc*>(part->GetDesc());
    if (dynamic_cast<CheckBoxWidget*>(part) && desc && desc->textAlign == 1)
        at = Point{box.x, box.y};
    return Box{at.x + left, at.y + top, right - left, bottom - top};
}

void Collect(GameApp* app, ScriptWidget* node, ScriptWidget* layer, std::vector<Piece>& pieces,
             std::vector<std::string>& findings)
{
    for (int i = 0; i < node->GetChildCount(); ++i) {
        ScriptWidget* part = AsScriptWidget(node->GetChild(i));
        if (!part || !part->IsVisible() || part->GetEffectiveAlpha() <= 0 || part == node->GetBackgroundWidget())
            continue;
        // A text widget shows nothing but its lines: they stand for it.
        if (!dynamic_cast<TextWidget*>(part))
            pieces.push_back(
                Piece{part->GetName() ? part->GetName() : "?", BoxOf(part), part, layer, false, 0, 0, 0, 0, {}});
        if (dynamic_cast<ButtonWidget*>(part))
            pieces.back().stone = StoneOf(part);
        AddTexts(part, layer, pieces, findings);
        AddUnderline(app, part, layer, pieces);
        Collect(app, part, part->IsDialog() ? part : layer, pieces, findings);
    }
}

// The text's inked box: the columns and rows its glyphs cover.
Box InkOf(const Piece& piece)
{
    return piece.text ? Box{piece.inkLeft, piece.inkTop, piece.inkRight - piece.inkLeft, piece.inkBottom - piece.inkTop}
                      : piece.box;
}

// What the player sees of it: the inked box and its effect's reach.
Box SeenOf(const Piece& piece)
{
    const Box ink = InkOf(piece);
    const EffectReach& r = piece.reach;
    return Box{ink.x - r.left, ink.y - r.top, ink.w + r.left + r.right, ink.h + r.top + r.bottom};
}

// Two wrapped texts in one face, one above the other, read as one paragraph unless half a line's
// blank parts them.
template <typename Finding>
void CheckParagraphsApart(const Piece& one, const Piece& two, Finding& finding)
{
    const Piece& above = one.box.y < two.box.y ? one : two;
    const Piece& below = one.box.y < two.box.y ? two : one;
    auto* upper = dynamic_cast<TextMultiWidget*>(above.owner);
    const int rise = below.box.y - above.box.y;
    if (!upper || !dynamic_cast<TextMultiWidget*>(below.owner) || !above.font || above.font != below.font ||
        rise <= 0 || below.box.x >= above.box.x + above.box.w || above.box.x >= below.box.x + below.box.w)
        return;
    const int pitch = above.font->GetLineHeight() + upper->GetRowSpacing();
    if (2 * rise < 3 * pitch)
        finding(below.name + " at " + Describe(below.box) + " reads on from " + above.name + " at " +
                Describe(above.box) + " as one paragraph: " + std::to_string(rise - pitch) + " px between them, " +
                std::to_string(pitch / 2) + " at least");
}

// Captions in two faces side by side on the ground read as one line unless a line's height of the
// taller face parts them; a button's caption stands on its stone, and a label ending in a colon
// leads into the value after it.
template <typename Finding>
void CheckCaptionsApart(const Piece& one, const Piece& two, Finding& finding)
{
    const Box a = InkOf(one), b = InkOf(two);
    const Piece& left = a.x < b.x ? one : two;
    if (!one.font || !two.font || one.font == two.font || dynamic_cast<ButtonWidget*>(one.owner) ||
        dynamic_cast<ButtonWidget*>(two.owner) || a.y >= b.y + b.h || b.y >= a.y + a.h || left.leads)
        return;
    const int gap = std::max(b.x - (a.x + a.w), a.x - (b.x + b.w));
    const int apart = std::max(one.font->GetLineHeight(), two.font->GetLineHeight());
    if (gap >= 0 && gap < apart)
        finding(one.name + " at " + Describe(a) + " stands " + std::to_string(gap) + " px from " + two.name + " at " +
                Describe(b) + ", less than the " + std::to_string(apart) + " px that part two captions on a line");
}

// The face a button's stone shows, where frame 0 is drawn (centred on the button), and its
// middle row and column; false for a button whose art marks no face.
bool StoneFace(GameApp* app, ButtonWidget* button, Box& face, double& middle, double& across)
{
    const ArtPicture* art = ButtonArt(app, button);
    const int w = button->GetImage().GetWidth(), h = button->GetImage().GetHeight();
    if (!art || !art->hasFace || w <= 0 || h <= 0 || art->width <= 0 || art->height <= 0)
        return false;
    Point centre;
    button->GetCenter(centre);
    const int left = centre.x - w / 2, top = centre.y - h / 2;
    const double sx = w / art->width, sy = h / art->height;
    const ArtRect& f = art->face;
    face = Box{left + Round(f.x * sx), top + Round(f.y * sy), Round((f.x + f.w) * sx) - Round(f.x * sx),
               Round((f.y + f.h) * sy) - Round(f.y * sy)};
    middle = top + (f.y + f.h / 2) * sy;
    across = left + (f.x + f.w / 2) * sx;
    return true;
}

// A caption reads centred on its stone when the band from its capitals' top to the baseline has
// its middle within a pixel of the face's, and its ink, from the first inked column to the last,
// stands within a pixel of the whole-pixel place that centres it best on the face; all its ink,
// accents and descenders too, lies on the face a row clear of its edge (the face's rim is drawn on
// its outer rows), and its line keeps `margin` from the face's ends (or the ornaments closing its
// middle).
template <typename Finding>
void CheckCaptionOnStone(GameApp* app, ButtonWidget* button, const std::string& name, const Box& line, const Box& ink,
                         int margin, Finding& finding)
{
    Font* font = button->GetLook().font;
    Box face;
    double faceMiddle = 0, faceAcross = 0;
    int capTop = 0, baseline = 0;
    if (!font || !StoneFace(app, button, face, faceMiddle, faceAcross) || !font->MeasureInk("H", &capTop, &baseline))
        return;
    const double off = line.y + (capTop + baseline) / 2.0 - faceMiddle;
    if (off > 1.0 || off < -1.0) {
        std::ostringstream out;
        out << name << "'s capitals stand " << off << " px " << (off < 0 ? "above" : "below")
            << " the middle of its stone's face " << Describe(face);
        finding(out.str());
    }
    // Whole pixels may leave the best place half a pixel off the middle: the ink starts within a
    // pixel of that place.
    const double ideal = faceAcross - ink.w / 2.0;
    const double across = ink.x - ideal;
    if (std::fabs(across) > std::fabs(ideal - std::round(ideal)) + 1.0 + 1e-9) {
        std::ostringstream out;
        out << name << "'s ink " << Describe(ink) << " stands " << (across < 0 ? -across : across) << " px "
            << (across < 0 ? "left" : "right") << " of the middle of its stone's face " << Describe(face);
        finding(out.str());
    }
    if (ink.y <= face.y || ink.y + ink.h >= face.y + face.h)
        finding(name + " inked at " + Describe(ink) + " reaches its stone's face's edge " + Describe(face));
    const Box room = CaptionRoom(app, button);
    const int left = std::max(face.x, room.x) + margin;
    const int right = std::min(face.x + face.w, room.x + room.w) - margin;
    if (line.x < left || line.x + line.w > right)
        finding(name + " at " + Describe(line) + " comes nearer its stone's ends than " + std::to_string(margin) +
                " px, between " + std::to_string(left - margin) + " and " + std::to_string(right + margin));
}

// The rows of the line a tick box draws under its label, as its art marks them; false for a box
// without one.
bool UnderlineRows(GameApp* app, ScriptWidget* widget, int& top, int& bottom)
{
    auto* box = dynamic_cast<TickBox*>(widget);
    int left = 0, right = 0, y = 0;
    return box && box->GetUnderline(left, right, y) && LineRows(app, "tick_ul_1", y, top, bottom);
}

// The box grown by `by` on every side.
Box Grown(const Box& box, int by)
{
    return Box{box.x - by, box.y - by, box.w + 2 * by, box.h + 2 * by};
}

const char* NameOf(ScriptWidget* widget)
{
    return widget->GetName() ? widget->GetName() : "?";
}

// A dialog's own parts, the texts' boxes among them, lie inside it and apart from one another; a
// caption on a button whose art marks no plain middle leaves the carved ends (an eighth of the
// button's width together, and a little more) free.
template <typename Finding>
void CheckDialogParts(GameApp* app, ScriptWidget* dialog, Finding& finding)
{
    const Box whole = BoxOf(dialog);
    std::vector<std::pair<ScriptWidget*, Box>> parts;
    for (int i = 0; i < dialog->GetChildCount(); ++i) {
        ScriptWidget* part = AsScriptWidget(dialog->GetChild(i));
        if (!part || !part->IsVisible() || part->GetEffectiveAlpha() <= 0 || part == dialog->GetBackgroundWidget())
            continue;
        const Box box = BoxOf(part);
        if (!box.Inside(whole))
            finding(std::string(NameOf(part)) + " at " + Describe(box) + " lies outside " + NameOf(dialog) + " at " +
                    Describe(whole));
        for (const auto& [other, otherBox] : parts) {
            if (box.Overlaps(otherBox))
                finding(std::string(NameOf(part)) + " at " + Describe(box) + " covers " + NameOf(other) + " at " +
                        Describe(otherBox));
        }
        parts.emplace_back(part, box);
        auto* button = dynamic_cast<ButtonWidget*>(part);
        const char* caption = button ? button->GetCaption().CStr() : nullptr;
        if (!caption || dynamic_cast<CheckBoxWidget*>(part) || !button->GetLook().font)
            continue;
        if (const ArtPicture* art = ButtonArt(app, button); art && art->hasPlain)
            continue;
        const int width = button->GetLook().font->MeasureText(caption);
        if (width > box.w * 13 / 16)
            finding(std::string(NameOf(part)) + " \"" + caption + "\" is " +
                    std::to_string(width) + " px wide, more than its face between the carved ends of " +
                    Describe(box));
    }
}

}  // namespace

int ExpectLaidOut(GameApp* app, const std::string& where)
{
    GameScreen* screen = ShownScreen(app);
    Surface* display = app ? app->GetScreenSurface() : nullptr;
    if (!screen || !display) {
        ADD_FAILURE() << where << ": no screen";
        return 1;
    }
    int findings = 0;
    auto finding = [&](const std::string& what) {
        ++findings;
        ADD_FAILURE() << where << ": " << what;
    };
    // Without the art's marks every frame would pass for the whole dialog or screen.
    if (ArtPicturesWithInners() < 3)
        finding("the panels' art marks no inside");
    if (ArtPicturesWithFaces() < 3)
        finding("the stones' art marks no face");
    std::vector<Piece> pieces;
    std::vector<std::string> unread;
    AddTexts(screen, screen, pieces, unread);
    Collect(app, screen, screen, pieces, unread);
    for (const std::string& what : unread)
        finding(what);
    const Box whole{0, 0, display->GetWidth(), display->GetHeight()};
    // Text stands clear of the screen's edge by 2 pixels of the design, 1 at least.
    const int margin = std::max(1, Round(2 * ScaleOf(app)));
    const Box clear{margin, margin, whole.w - 2 * margin, whole.h - 2 * margin};
    const int cornerMargin = std::max(2, Round(8 * ScaleOf(app)));
    // A line's end a pixel from a frame's side reads as touching it.
    const int sideMargin = std::max(2, margin);
    // A caption keeps 4 design pixels from its stone's ends, in whole pixels: 1 on the smallest
    // screen, whose keys are no wider than their widest letter and its margins.
    const int endMargin = std::max(1, static_cast<int>(4 * ScaleOf(app)));
    const std::vector<Panel> panels = PaintedPanels(app, screen, margin);
    Rect exit;
    const bool hasExit = app->GetExitButtonRect(exit);
    const Box corner{exit.x, exit.y, exit.w, exit.h};
    // A painted panel shows its whole rim: none runs off the screen.
    for (const Panel& panel : panels)
        if (panel.outside.w > 0 && !panel.outside.Inside(whole))
            finding(std::string("the panel ") + Describe(panel.outside) + " painted by " + screen->GetName() +
                    " runs off the screen");

    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& piece = pieces[i];
        const Box ink = InkOf(piece), seen = SeenOf(piece);
        if (!seen.Inside(piece.text ? clear : whole))
            finding(piece.name + " at " + Describe(seen) + (piece.text ? " comes nearer the screen's edge than " +
                                                                              std::to_string(margin) + " px"
                                                                        : " reaches off the screen"));
        // A backdrop as large as the screen lies under everything.
        if (hasExit && ink.Overlaps(corner) && !whole.Inside(ink))
            finding(piece.name + " at " + Describe(ink) + " lies under the close button");
        // Across, the whole line must lie within the box, a button's caption within its plain
        // middle; down, its glyphs must be no taller (a caption may stand above its box's middle,
        // over an underline).
        Box own = piece.owner != piece.layer ? BoxOf(piece.owner) : whole;
        auto* button = dynamic_cast<ButtonWidget*>(piece.owner);
        if (button && !dynamic_cast<CheckBoxWidget*>(button))
            own = CaptionRoom(app, button);
        if (piece.text && (piece.box.x < own.x || piece.box.x + piece.box.w > own.x + own.w || ink.h > own.h))
            finding(piece.name + " at " + Describe(piece.box) + " is larger than its room " + Describe(own));
        if (piece.text && button && !dynamic_cast<CheckBoxWidget*>(button))
            CheckCaptionOnStone(app, button, piece.name, piece.box, ink, endMargin, finding);
        // A label stands clear above its underline, its shadow too, a row between them.
        int lineTop = 0, lineBottom = 0;
        if (piece.text && UnderlineRows(app, piece.owner, lineTop, lineBottom) && seen.y + seen.h >= lineTop &&
            seen.y < lineBottom)
            finding(piece.name + " at " + Describe(seen) + " touches its underline at rows " + std::to_string(lineTop) +
                    ".." + std::to_string(lineBottom));
        // A text keeps clear of the buttons beside it, and further from the corner's close button,
        // which stands over everything; so does a line drawn beside a widget, and a button.
        const bool stone = !piece.text && !piece.line && dynamic_cast<ButtonWidget*>(piece.owner);
        const bool drawn = piece.text || piece.line || stone;
        const Box shown = stone ? piece.stone : seen;
        if (piece.text && hasExit && Grown(seen, cornerMargin).Overlaps(corner) && !whole.Inside(ink))
            finding(piece.name + " at " + Describe(seen) + " comes nearer the close button than " +
                    std::to_string(cornerMargin) + " px");
        for (size_t j = 0; drawn && j < pieces.size(); ++j) {
            const Piece& other = pieces[j];
            // What a button draws is its stone: a text or a line is measured against it, and a
            // stone against the stones after it.
            const bool button = !other.text && dynamic_cast<ButtonWidget*>(other.owner);
            const Box& near = other.stone.w > 0 ? other.stone : other.box;
            if (button && (!stone || (j > i && !other.line)) && other.owner != piece.owner &&
                other.layer == piece.layer && Grown(shown, margin).Overlaps(near))
                finding(piece.name + " at " + Describe(shown) + " comes nearer " + other.name + " at " +
                        Describe(near) + " than " + std::to_string(margin) + " px");
        }
        // Inside a framed dialog, a text's ink and a line lie within the frame's inner line, and
        // their ends, with the text's effect, keep a margin from its sides; a button's stone keeps
        // the margin it keeps from other stones.
        if (piece.layer != screen && !piece.layer->IsRoot()) {
            const Box inner = InnerOf(app, piece.layer);
            const Box rows = stone ? shown : ink;
            const int side = stone ? margin : sideMargin;
            const Box sides{inner.x + side, rows.y, inner.w - 2 * side, rows.h};
            if (!ink.Inside(inner))
                finding(piece.name + " at " + Describe(ink) + " reaches past the frame of " + piece.layer->GetName() +
                        ", inside " + Describe(inner));
            else if (drawn && !Box{shown.x, rows.y, shown.w, rows.h}.Inside(sides))
                finding(piece.name + " at " + Describe(shown) + " ends nearer the sides of " +
                        piece.layer->GetName() + "'s frame than " + std::to_string(side) + " px, inside " +
                        Describe(inner));
        }
        // A text, a line or a button on a panel the screen's picture paints stays inside it, and
        // one beside it keeps the margin from its rim.
        for (const Panel& panel : panels) {
            if (!drawn || piece.layer != screen || shown.Inside(panel.inside))
                continue;
            if (shown.Overlaps(panel.inside))
                finding(piece.name + " at " + Describe(shown) + (stone ? " lies across the rim of its panel, inside "
                                                                       : " runs past its panel, inside ") +
                        Describe(panel.inside));
            else if (panel.outside.w > 0 && Grown(shown, margin).Overlaps(panel.outside))
                finding(piece.name + " at " + Describe(shown) + " comes nearer the rim of the panel " +
                        Describe(panel.outside) + " than " + std::to_string(margin) + " px");
        }
        // Two lines meet where their glyphs do: the blank rows of a line may lie under another; a
        // drawn line meets a text where it covers its glyphs.
        for (size_t j = 0; (piece.text || piece.line) && j < i; ++j) {
            const Piece& other = pieces[j];
            const bool meets = other.text ? piece.text || other.owner != piece.owner
                                          : other.line && piece.text && other.owner != piece.owner;
            if (meets && other.layer == piece.layer && ink.Overlaps(InkOf(other)))
                finding(piece.name + " at " + Describe(ink) + " overlaps " + other.name + " at " +
                        Describe(InkOf(other)));
            if (piece.text && other.text && other.owner != piece.owner && other.layer == piece.layer) {
                CheckParagraphsApart(piece, other, finding);
                CheckCaptionsApart(piece, other, finding);
            }
        }
    }
    for (ScriptWidget* dialog : OpenDialogs(app))
        CheckDialogParts(app, dialog, finding);
    return findings;
}

int ExpectLaidOutWith(GameApp* app, ScriptWidget* dialog, const std::string& where)
{
    if (!dialog || !dialog->IsVisible() || dialog->GetEffectiveAlpha() <= 0) {
        ADD_FAILURE() << where << ": " << (dialog ? NameOf(dialog) : "the dialog") << " is not shown";
        return 1;
    }
    return ExpectLaidOut(app, where);
}
