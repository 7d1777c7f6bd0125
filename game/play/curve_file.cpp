/*
 * Reads the ".pth" curve files into CurvePaths. LoadCurvesAt builds the file's path from a
 * DesignMapping, opens it through a pack memory file and calls ReadCurves. ReadCurves reads a
 * curve count, then for each curve a point count and int32 design points. Each point is mapped to
 * the screen by MapDesignPoint and turned into Fixed. Points are grouped four at a time into cubic
 * segments that share their end points. Each segment then gets a tunnel flag, each curve builds
 * its lookup table, and two trailing words end the file. LoadCurves does the same at the app's
 * current mapping.
 */
#include "game/play/curve_file.h"

#include <cmath>
#include <memory>

#include "engine/core/pack_memory_file.h"
#include "engine/graphics/surface.h"
#include "game/app/game_app.h"
#include "game/play/curve_path.h"
#include "game/tables/display_mode.h"

namespace {

// Beyond these the Fixed points, the sums and the lookup table would overflow.
constexpr int32_t kMaxDesignCoordinate = 16384;
// Raw Fixed units, 256 per px, the same scale ToFixed uses.
constexpr int64_t kMaxCurveLength = int64_t(kMaxCurvePixels) << 8;

Fixed ToFixed(float v)
{
    return Fixed::Raw(static_cast<int32_t>(std::trunc(static_cast<double>(v * 256.0f + 0.5f))));
}

}  // namespace

DesignMapping DesignMappingOf(GameApp* application)
{
    DesignMapping mapping;
    Surface* screen = application->GetScreenSurface();
    mapping.width = screen ? screen->GetWidth() : 0;
    mapping.height = screen ? screen->GetHeight() : 0;
    mapping.displayMode = application->GetLayoutIdCached();
    return mapping;
}

// Scales the design point, then shifts it, by display mode; any mode not listed leaves the point
// as it is. For example, mode 6 maps (640, 480) to (240, 210), and mode 17 on an 800-wide screen
// shifts x by (800 - 640) >> 1 = 80.
void MapDesignPoint(const DesignMapping& mapping, float& x, float& y)
{
    float s = 1.0f;
    int ox = 0, oy = 0;
    switch (mapping.displayMode) {
    case 2:
        s = 0.5f;
        break;
    case 13:
    case 1:
        s = 0.5f;
        oy = 40;
        break;
    case 17:
        ox = (mapping.width - 640) >> 1;
        break;
    case 15:
        s = 0.5f;
        ox = (mapping.width - 320) >> 1;
        break;
    case 6:
        s = 0.375f;
        oy = 30;
        break;
    default:
        break;
    }
    x = x * s + static_cast<float>(ox);
    y = y * s + static_cast<float>(oy);
}

// Modes 17 and 15 read the wide variant, screens no wider than they are tall read the square one,
// and all others read straight from the levels folder.
String CurveFilePath(const String& levelsFolder, const DesignMapping& mapping, const char* art)
{
    String path = levelsFolder;
    if (mapping.displayMode == 17 || mapping.displayMode == 15)
        path = Joined(path, "z_wide\\");
    else if (mapping.width <= mapping.height)
        path = Joined(path, "z_square\\");
    path = Joined(path, art);
    return Joined(path, ".pth");
}

bool ReadCurves(Stream* stream, const DesignMapping& mapping, CurvePath* curves, int& curveCount)
{
    for (int c = 0; c < kMaxCurves; ++c)
        curves[c].Reset();
    uint8_t count = 0;
    // A count of 0 or more than kMaxCurves rejects the file before any curve is read.
    if (stream->Read(&count, 1) != 1 || count < 1 || count > kMaxCurves)
        return false;
    curveCount = count;
    for (int c = 0; c < count; ++c) {
        CurvePath& curve = curves[c];
        int16_t rawCount = 0;
        if (stream->ReadInt16(&rawCount) != 2)
            return false;
        // The 16-bit count is read as unsigned, so a count above 32767 stays positive and is then
        // refused by the segment limit.
        int pointCount = static_cast<uint16_t>(rawCount);
        // The first segment takes 4 points and each later one 3 more, so there are (pointCount -
        // 1) / 3 segments. Seven points make 2 segments; with eight, the last point never
        // completes a window and is left unused.
        if (pointCount < 4 || (pointCount - 1) / 3 > kMaxPathSegments)
            return false;
        FixedVec2 window[4];
        int filled = 0, segments = 0;
        int64_t length = 0;
        for (int i = 0; i < pointCount; ++i) {
            int32_t xy[2];
            for (int32_t& v : xy) {
                if (stream->ReadInt32(&v) != 4)
                    return false;
                if (v < -kMaxDesignCoordinate || v > kMaxDesignCoordinate)
                    return false;
            }
            float x = static_cast<float>(xy[0]), y = static_cast<float>(xy[1]);
            MapDesignPoint(mapping, x, y);
            window[filled++] = FixedVec2(ToFixed(x), ToFixed(y));
            if (filled == 4) {
                PathSegment& segment = curve.Segment(segments);
                if (!segment.SetPoints(window[0], window[1], window[2], window[3]))
                    return false;
                length += segment.GetLength().raw;
                // The running total is checked after each segment, so the sum stops before it can
                // grow past the table's range.
                if (length > kMaxCurveLength)
                    return false;
                // The window's last point becomes the first point of the next segment, so segments
                // join end to end.
                window[0] = window[3];
                filled = 1;
                ++segments;
            }
        }
        curve.SetSegmentCount(segments);
        for (int i = 0; i < segments; ++i) {
            uint8_t tunnel = 0;
            if (stream->Read(&tunnel, 1) != 1)
                return false;
            // Any nonzero byte is stored as 1.
            curve.Segment(i).tunnel = tunnel != 0 ? 1 : 0;
        }
        if (!curve.BuildTable())
            return false;
    }
    // Both trailing words must be present, but their values are not checked.
    int32_t trailer = 0;
    return stream->ReadInt32(&trailer) == 4 && stream->ReadInt32(&trailer) == 4;
}

LoadResult LoadCurves(GameApp* application, const char* art, CurvePath* curves, int& curveCount)
{
    return LoadCurvesAt(application, DesignMappingOf(application), art, curves, curveCount);
}

LoadResult LoadCurvesAt(GameApp* application, const DesignMapping& mapping, const char* art, CurvePath* curves,
                        int& curveCount)
{
    String path = CurveFilePath(application->GetLevelsFolder(), mapping, art);
    std::unique_ptr<PackMemoryFile> file(application->CreatePackMemoryFile());
    if (!file)
        return LoadResult::Failed(path.CStr(), "no memory left");
    // A failure to open is returned as Load gave it; only a parse failure is reported as damaged.
    LoadResult opened = file->Load(application, path.CStr());
    if (opened.failed())
        return opened;
    if (!ReadCurves(file.get(), mapping, curves, curveCount))
        return file->Refused("damaged: not a curve file that can be read");
    return LoadResult();
}
