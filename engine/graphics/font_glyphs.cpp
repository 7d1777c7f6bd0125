// The glyph routines of Font, one per destination depth. Every routine reads the coverage plane
// of the glyph image, skips coverage 15 and below, and returns the pen advance of the glyph
// (also when nothing is drawn).
#include <algorithm>
#include <cstdint>

#include "engine/graphics/font.h"
#include "engine/graphics/surface.h"

namespace {

// A rectangle in 64-bit coordinates, so sums of int positions, lead offsets and sizes cannot
// overflow while they are clipped.
struct Bounds {
    int64_t left, top, right, bottom;  // right and bottom exclusive
};

// The overlap of two rectangles; when they do not meet, right <= left or bottom <= top, which
// callers test before using the result.
Bounds Intersect(Bounds a, Bounds b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// Raw index of logical (x, y) on a surface of the given orientation and raw size.
size_t RawIndex(int orientation, int rawWidth, int rawHeight, int x, int y)
{
    // Orientation 1 sends logical x to raw rows counted up from the bottom and y to raw columns.
    // For example, with raw size 240 x 320, logical (0, 0) lands at raw row 319, column 0, index
    // 319 * 240. Orientation 2 sends x to raw rows and y to columns from the right; any other
    // value is the identity.
    if (orientation == 1)
        return size_t(rawHeight - 1 - x) * size_t(rawWidth) + size_t(y);
    if (orientation == 2)
        return size_t(x) * size_t(rawWidth) + size_t(rawWidth - 1 - y);
    return size_t(y) * size_t(rawWidth) + size_t(x);
}

// Channel fields of a 5:6:5 word: red and blue 0..31, green 0..63.
int Red(uint16_t p)
{
    return p >> 11;
}
int Green(uint16_t p)
{
    return (p >> 5) & 63;
}
int Blue(uint16_t p)
{
    return p & 31;
}
// No masking: each channel must already be in range or it spills into its neighbour. The blends
// below stay between two in-range values.
uint16_t Make565(int r, int g, int b)
{
    return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

}  // namespace

// The glyph's drawn window is held to its cell and to the glyph image, then clipped to the clip
// rectangle and always to the surface, so no glyph reads or writes outside its buffers.
bool Font::InkBounds(const char* text, int64_t& firstRow, int64_t& lastRow, int64_t& firstColumn,
                     int64_t& lastColumn) const
{
    // Glyph metrics are only read once a glyph image is loaded.
    if (!text || !coverage_)
        return false;
    // Sentinels that the first inked pixel replaces, so firstRow <= lastRow exactly when something
    // was inked.
    firstRow = firstColumn = INT64_MAX;
    lastRow = lastColumn = INT64_MIN;
    int64_t pen = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        // A space moves the pen by spaceWidth_ alone, without extraWidth_, and never reads a cell.
        if (*p == ' ') {
            pen += spaceWidth_;
            continue;
        }
        // Where DrawString puts the glyph's cell: its first column at the pen plus the lead.
        const Cell& cell = cells_[*p];
        const int64_t at = pen + (glyphs_[*p].lead >> 2) - cell.x0;
        // sx1 is the last column (inclusive) and sy1 the row past the end, each held to the cell
        // size and the image, matching Place.
        int64_t sx1 = std::min<int64_t>({cell.x1, int64_t(cell.x0) + cellWidth_ - 1, int64_t(glyphWidth_) - 1});
        int64_t sy1 = std::min<int64_t>({cell.y1, int64_t(cell.y0) + cellHeight_, int64_t(glyphHeight_)});
        for (int64_t row = std::max<int64_t>(cell.y0, 0); row < sy1; ++row) {
            const uint8_t* cover = coverage_ + size_t(row) * size_t(glyphWidth_);
            for (int64_t column = std::max<int64_t>(cell.x0, 0); column <= sx1; ++column) {
                // Draw skips coverage this faint.
                if (cover[column] > 15) {
                    // Rows are kept relative to the cell's top and columns relative to the line's
                    // start, which is what the measuring callers report.
                    firstRow = std::min(firstRow, row - cell.y0);
                    lastRow = std::max(lastRow, row - cell.y0);
                    firstColumn = std::min(firstColumn, at + column);
                    lastColumn = std::max(lastColumn, at + column);
                }
            }
        }
        // Advance adds the lead converted from quarter pixels by >> 2, so a lead of 10 moves the
        // pen 2 more pixels.
        pen += int64_t(Advance(*p)) + extraWidth_;
    }
    return firstRow <= lastRow;
}

bool Font::MeasureInk(const char* text, int* top, int* bottom) const
{
    int64_t first = 0, last = 0, left = 0, right = 0;
    if (!InkBounds(text, first, last, left, right))
        return false;
    // DrawText lifts the cell by the trim and lowers it by half the extra height.
    const int lift = (verticalTrim_ >> 2) - extraHeight_ / 2;
    if (top)
        *top = static_cast<int>(first) - lift;
    if (bottom)
        *bottom = static_cast<int>(last) + 1 - lift;
    return true;
}

bool Font::MeasureInkAcross(const char* text, int* left, int* right) const
{
    int64_t top = 0, bottom = 0, first = 0, last = 0;
    if (!InkBounds(text, top, bottom, first, last))
        return false;
    if (left)
        *left = static_cast<int>(first);
    // The last inked column plus one, so right - left is the inked width.
    if (right)
        *right = static_cast<int>(last) + 1;
    return true;
}

bool Font::Place(SurfaceBase* surface, unsigned char c, int px, int py, const Rect* clip, bool rawBounds,
                 Placement& out) const
{
    const Cell& cell = cells_[c];
    int64_t sx0 = cell.x0, sy0 = cell.y0;
    int64_t sx1 = std::min<int64_t>({cell.x1, int64_t(cell.x0) + cellWidth_ - 1, int64_t(glyphWidth_) - 1});
    int64_t sy1 = std::min<int64_t>({cell.y1, int64_t(cell.y0) + cellHeight_, int64_t(glyphHeight_)});
    if (sx1 < sx0 || sy1 <= sy0)
        return false;
    // The destination starts at the pen plus the lead in whole pixels; dy is the caller's y
    // unchanged.
    int64_t dx = int64_t(px) + (glyphs_[c].lead >> 2), dy = py;
    Bounds area{dx, dy, dx + (sx1 - sx0 + 1), dy + (sy1 - sy0)};
    // The byte and packed routines write raw memory without rotating, so they are clipped to the
    // raw size. The 5:6:5 routine maps logical points through RawIndex, so it is clipped to the
    // logical size.
    Bounds surfaceBounds = rawBounds ? Bounds{0, 0, surface->GetRawWidth(), surface->GetRawHeight()}
                                     : Bounds{0, 0, surface->GetWidth(), surface->GetHeight()};
    area = Intersect(area, surfaceBounds);
    if (clip)
        area = Intersect(area, Bounds{clip->x, clip->y, int64_t(clip->x) + clip->w, int64_t(clip->y) + clip->h});
    if (area.right <= area.left || area.bottom <= area.top)
        return false;
    // The source start moves by as much as the left and top edges were clipped. For example, dx =
    // -3 over cell x0 = 32 clips to left 0, giving sx 35, dx 0 and a width 3 pixels narrower.
    out.sx = static_cast<int>(sx0 + (area.left - dx));
    out.sy = static_cast<int>(sy0 + (area.top - dy));
    out.w = static_cast<int>(area.right - area.left);
    out.h = static_cast<int>(area.bottom - area.top);
    out.dx = static_cast<int>(area.left);
    out.dy = static_cast<int>(area.top);
    return true;
}

bool Font::MeasureInkTop(const char* text, int* top) const
{
    // A null top returns false without measuring.
    return top && MeasureInk(text, top, nullptr);
}

int Font::DrawGlyph565(SurfaceBase* surface, unsigned char c, int px, int py, Colour colour, int alpha,
                       const Rect* clip) const
{
    int advance = Advance(c);
    Placement p;
    // The advance is returned even when alpha, pixels or the clip leave nothing to draw, so the
    // pen still moves.
    if (alpha <= 0 || !surface->GetPixels() || !Place(surface, c, px, py, clip, false, p))
        return advance;
    int orientation = surface->GetOrientation();
    // A textured font tints texels instead of filling flat colour. Rotated surfaces are drawn
    // pixel by pixel through RawIndex; others go to the glyph surface's tinted blit.
    if (texture_) {
        if (orientation == 1 || orientation == 2)
            DrawGlyphTexturedRotated(surface, p, colour, alpha);
        else
            DrawGlyphTextured(surface, p, colour, alpha);
        return advance;
    }
    uint16_t* pixels = surface->GetPixels();
    int rawWidth = surface->GetRawWidth(), rawHeight = surface->GetRawHeight();
    // The 8-bit colour is cut down to 5:6:5, and cr, cg and cb hold its fields for blending.
    uint16_t solid = Make565(colour.r >> 3, colour.g >> 2, colour.b >> 3);
    int cr = Red(solid), cg = Green(solid), cb = Blue(solid);
    for (int j = 0; j < p.h; ++j) {
        const uint8_t* cover = coverage_ + size_t(p.sy + j) * size_t(glyphWidth_) + size_t(p.sx);
        for (int i = 0; i < p.w; ++i) {
            int a = cover[i];
            if (a <= 15)
                continue;
            uint16_t& d = pixels[RawIndex(orientation, rawWidth, rawHeight, p.dx + i, p.dy + j)];
            int w;
            if (alpha == 255) {
                // At full alpha, coverage above 240 is written solid. Otherwise the level a >> 4
                // (1..15) blends in sixteenths, so coverage 128 moves each channel halfway toward
                // the colour.
                if (a > 240) {
                    d = solid;
                    continue;
                }
                // Sixteen blend levels.
                int level = a >> 4;
                d = Make565(Red(d) + (((cr - Red(d)) * level) >> 4), Green(d) + (((cg - Green(d)) * level) >> 4),
                            Blue(d) + (((cb - Blue(d)) * level) >> 4));
                continue;
            }
            // With partial alpha, near-full coverage takes the alpha itself; otherwise the weight
            // is coverage times alpha over 256. For example, coverage 200 with alpha 128 gives w
            // 100, about 39 percent of the colour.
            w = a >= 240 ? alpha : (a * alpha) >> 8;
            if (w > 240) {
                d = solid;
                continue;
            }
            d = Make565(Red(d) + (((cr - Red(d)) * w) >> 8), Green(d) + (((cg - Green(d)) * w) >> 8),
                        Blue(d) + (((cb - Blue(d)) * w) >> 8));
        }
    }
    return advance;
}

void Font::DrawGlyphTextured(SurfaceBase* surface, const Placement& p, Colour colour, int alpha) const
{
    // The alpha is passed offset by 255, so full alpha is passed as 0.
    glyphSurface_->BlitRegionTinted(surface, colour.r, colour.g, colour.b, p.dx, p.dy, p.w, p.h, p.sx, p.sy,
                                    alpha - 255);
}

void Font::DrawGlyphTexturedRotated(SurfaceBase* surface, const Placement& p, Colour colour, int alpha) const
{
    uint16_t* pixels = surface->GetPixels();
    int orientation = surface->GetOrientation();
    int rawWidth = surface->GetRawWidth(), rawHeight = surface->GetRawHeight();
    // The tint colour in 5:6:5 field ranges, used to multiply each texel.
    int tr = colour.r >> 3, tg = colour.g >> 2, tb = colour.b >> 3;
    for (int j = 0; j < p.h; ++j) {
        size_t row = size_t(p.sy + j) * size_t(glyphWidth_) + size_t(p.sx);
        for (int i = 0; i < p.w; ++i) {
            int a = coverage_[row + i];
            if (a <= 15)
                continue;
            // The texture shares the glyph image's size and stride, so the coverage offset also
            // indexes its texel.
            uint16_t texel = texture_[row + i];
            // Texel times tint over the field's range. For example, a red texel of 31 under
            // colour.r 255 gives (31 * 31) >> 5 = 30.
            int r = (Red(texel) * tr) >> 5, g = (Green(texel) * tg) >> 6, b = (Blue(texel) * tb) >> 5;
            // Unlike the flat path, full alpha blends by raw coverage and nothing is written
            // solid.
            int w = alpha == 255 ? a : a >= 240 ? alpha : (a * alpha) >> 8;
            uint16_t& d = pixels[RawIndex(orientation, rawWidth, rawHeight, p.dx + i, p.dy + j)];
            d = Make565(Red(d) + (((r - Red(d)) * w) >> 8), Green(d) + (((g - Green(d)) * w) >> 8),
                        Blue(d) + (((b - Blue(d)) * w) >> 8));
        }
    }
}

// The byte depths: B, G, R (and an untouched fourth byte), the colour pulled towards the
// destination by k = 255 - weight.
template <int Bytes>
int Font::DrawGlyphBytes(SurfaceBase* surface, unsigned char c, int px, int py, Colour colour, int alpha,
                         const Rect* clip) const
{
    int advance = Advance(c);
    Placement p;
    auto* pixels = reinterpret_cast<uint8_t*>(surface->GetPixels());
    if (alpha <= 0 || !pixels || !Place(surface, c, px, py, clip, true, p))
        return advance;
    const int channel[3] = {colour.b, colour.g, colour.r};
    size_t pitch = size_t(surface->GetRawWidth()) * Bytes;
    for (int j = 0; j < p.h; ++j) {
        const uint8_t* cover = coverage_ + size_t(p.sy + j) * size_t(glyphWidth_) + size_t(p.sx);
        // Rows are stepped by the raw width times the pixel size, with no orientation mapping; the
        // rectangle Place gave was clipped to the raw size.
        uint8_t* d = pixels + size_t(p.dy + j) * pitch + size_t(p.dx) * Bytes;
        for (int i = 0; i < p.w; ++i, d += Bytes) {
            int a = cover[i];
            if (a <= 15)
                continue;
            // For example, coverage 255 at full alpha gives k = 0 and writes the colour exactly,
            // while coverage 128 gives k = 127 and lands about halfway.
            int k = alpha == 255 ? 255 - a : 255 - ((a * alpha) >> 8);
            for (int n = 0; n < 3; ++n)
                d[n] = static_cast<uint8_t>(channel[n] + (((d[n] - channel[n]) * k) >> 8));
        }
    }
    return advance;
}

// The packed 16-bit depths other than 5:6:5: three channels of Bits bits, red at RedShift.
template <int RedShift, int Bits>
int Font::DrawGlyphPacked(SurfaceBase* surface, unsigned char c, int px, int py, Colour colour, int alpha,
                          const Rect* clip) const
{
    int advance = Advance(c);
    Placement p;
    uint16_t* pixels = surface->GetPixels();
    if (alpha <= 0 || !pixels || !Place(surface, c, px, py, clip, true, p))
        return advance;
    // Green sits directly above blue at bit Bits, and blue at bit 0.
    constexpr int kMask = (1 << Bits) - 1;
    constexpr int kGreenShift = Bits;
    // Each 8-bit channel keeps its top Bits bits, so 255 becomes 31 for 5 bits and 15 for 4 bits.
    const int cr = colour.r >> (8 - Bits), cg = colour.g >> (8 - Bits), cb = colour.b >> (8 - Bits);
    size_t pitch = size_t(surface->GetRawWidth());
    for (int j = 0; j < p.h; ++j) {
        const uint8_t* cover = coverage_ + size_t(p.sy + j) * size_t(glyphWidth_) + size_t(p.sx);
        uint16_t* d = pixels + size_t(p.dy + j) * pitch + size_t(p.dx);
        for (int i = 0; i < p.w; ++i) {
            int a = cover[i];
            if (a <= 15)
                continue;
            int k = alpha == 255 ? 255 - a : 255 - ((a * alpha) >> 8);
            int dr = (d[i] >> RedShift) & kMask, dg = (d[i] >> kGreenShift) & kMask, db = d[i] & kMask;
            int r = cr + (((dr - cr) * k) >> 8), g = cg + (((dg - cg) * k) >> 8), b = cb + (((db - cb) * k) >> 8);
            // Only the three channel fields are written; any bits above red come out zero.
            d[i] = static_cast<uint16_t>((r << RedShift) | (g << kGreenShift) | b);
        }
    }
    return advance;
}

// These wrappers share the GlyphRoutine signature, so a string drawer can take one by member
// pointer per destination depth.
int Font::DrawGlyph8888(SurfaceBase* surface, unsigned char c, int px, int py, Colour colour, int alpha,
                        const Rect* clip) const
{
    return DrawGlyphBytes<4>(surface, c, px, py, colour, alpha, clip);
}

int Font::DrawGlyph888(SurfaceBase* surface, unsigned char c, int px, int py, Colour colour, int alpha,
                       const Rect* clip) const
{
    return DrawGlyphBytes<3>(surface, c, px, py, colour, alpha, clip);
}

int Font::DrawGlyph555(SurfaceBase* surface, unsigned char c, int px, int py, Colour colour, int alpha,
                       const Rect* clip) const
{
    return DrawGlyphPacked<10, 5>(surface, c, px, py, colour, alpha, clip);
}

int Font::DrawGlyph444(SurfaceBase* surface, unsigned char c, int px, int py, Colour colour, int alpha,
                       const Rect* clip) const
{
    return DrawGlyphPacked<8, 4>(surface, c, px, py, colour, alpha, clip);
}
