/*
 * Paints the fills of chosen art into byte planes, back to front, each shape overwriting what lies
 * below it. The canvas starts white, walks layers and art in reverse list order, turns each shape
 * into polygons in pixel space and an ink, and fills those row by row. Red, green and blue are
 * planes 0 to 2; a spot colour's plane is added behind them when it is first used. Strokes and
 * text are not drawn.
 */
#include "tools/fake_illustrator/Painter.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace fake_illustrator {

namespace {

// A curved segment becomes this many straight pieces whatever its size.
constexpr int kCurveSteps = 16;

// The RGB is filled in for a spot colour too: the first three planes show how it looks, while its
// own plane takes the amount.
struct sInk
{
    double rgb[3] = { 1, 1, 1 };
    std::string spot; // empty: process colour
    std::uint8_t spotAmount = 0;
};

using Polyline = std::vector<sPoint>; // closed, in pixels

// Keeps a reference to the content, which must outlive the canvas. take() moves the pixels out, so
// it has to be the last call.
class Canvas
{
public:
    Canvas(const sContent &content, const AIRealRect &rect, double resolution, bool keepSpots)
        : m_content(content)
        , m_rect(rect)
        , m_scale(resolution / 72)
        , m_keepSpots(keepSpots)
    {
        // There are 72 points to an inch: 100 points at a resolution of 144 make 200 pixels. A
        // reversed rectangle gives size 0, and fill() then draws nothing.
        m_pixels.width = std::max(0, int(std::lround((rect.right - rect.left) * m_scale)));
        m_pixels.height = std::max(0, int(std::lround((rect.top - rect.bottom) * m_scale)));
        m_pixels.family = 2;
        m_pixels.colorants = { "Red", "Green", "Blue" };
        const std::size_t size = std::size_t(m_pixels.width) * std::size_t(m_pixels.height);
        for (int plane = 0; plane < 3; ++plane)
            m_pixels.planes.emplace_back(size, 255);
    }

    void paintLayers(const std::vector<sLayer> &layers, const std::set<std::uint64_t> &chosen)
    {
        // The first layer is the frontmost, so painting runs from the last. Sublayers go before
        // their layer's own art, which therefore covers them. An invisible layer hides its
        // sublayers as well.
        for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
            if (!layer->visible)
                continue;
            paintLayers(layer->sublayers, chosen);
            paintArt(layer->art, chosen, false);
        }
    }

    sPixels take() { return std::move(m_pixels); }

private:
    void paintArt(const ArtList &art, const std::set<std::uint64_t> &chosen, bool all)
    {
        for (auto a = art.rbegin(); a != art.rend(); ++a) {
            if (a->hidden)
                continue;
            // Choosing a group chooses everything in it. A group that was not chosen is still
            // searched, as art inside it may be. Hidden art has been skipped by now, chosen or
            // not.
            const bool take = all || chosen.count(a->id) != 0;
            switch (a->type) {
            case sArt::Group:
                paintArt(a->children, chosen, take);
                break;
            case sArt::CompoundPath:
                // Chosen as a whole, the paths are filled together and can cut holes in each
                // other; otherwise a chosen child is painted alone, without holes.
                if (take)
                    paintCompound(*a);
                else
                    paintArt(a->children, chosen, false);
                break;
            case sArt::Path:
                if (take)
                    fill(outline(*a), ink(a->style.fill));
                break;
            case sArt::Raster:
            case sArt::Placed:
                if (take)
                    fill({ box(a->bounds) }, grayInk());
                break;
            case sArt::Text:
            case sArt::Other:
                break;
            }
        }
    }

    void paintCompound(const sArt &compound)
    {
        std::vector<Polyline> outlines;
        const sArt *first = nullptr;
        // A lambda cannot name itself, so it is handed in as its own first argument to reach paths
        // inside nested groups.
        const auto collect = [&](const auto &self, const sArt &art) -> void {
            if (art.type == sArt::Path) {
                // The first path met gives the fill for the whole compound. If that path has none,
                // nothing is painted.
                first = first ? first : &art;
                const auto more = outline(art);
                outlines.insert(outlines.end(), more.begin(), more.end());
            }
            for (const sArt &child : art.children)
                self(self, child);
        };
        collect(collect, compound);
        if (first)
            fill(outlines, ink(first->style.fill));
    }

    sPoint toPixels(const sPoint &p) const
    {
        // Rows count downward while y grows upward: with the top at 100 and a scale of 2, y = 90
        // lands on 20.
        return { (p.x - m_rect.left) * m_scale, (m_rect.top - p.y) * m_scale };
    }

    std::vector<Polyline> outline(const sArt &path) const
    {
        Polyline line;
        const auto &s = path.segments;
        for (std::size_t i = 0; i < s.size(); ++i) {
            line.push_back(toPixels(s[i].p));
            const bool last = i + 1 == s.size();
            // An open path has no segment back to its start; fill() joins the ends with a straight
            // line.
            if (last && !path.closed)
                break;
            const sSegment &to = s[last ? 0 : i + 1];
            const bool straight = s[i].out.x == s[i].p.x && s[i].out.y == s[i].p.y
                && to.in.x == to.p.x && to.in.y == to.p.y;
            if (straight)
                continue;
            // Steps 0 and 16 are left out because the anchors themselves are added by the outer
            // loop.
            for (int k = 1; k < kCurveSteps; ++k) {
                const double t = double(k) / kCurveSteps;
                const double u = 1 - t;
                // Weights of the cubic Bézier curve; they add up to 1. Halfway they are 1/8, 3/8,
                // 3/8 and 1/8.
                const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
                line.push_back(toPixels({ a * s[i].p.x + b * s[i].out.x + c * to.in.x + d * to.p.x,
                    a * s[i].p.y + b * s[i].out.y + c * to.in.y + d * to.p.y }));
            }
        }
        // Fewer than three points enclose no area. Returning no outline at all also means fill()
        // can read the first point of the first one.
        return line.size() < 3 ? std::vector<Polyline>() : std::vector<Polyline> { line };
    }

    Polyline box(const sRect &r) const
    {
        return { toPixels({ r.left, r.top }), toPixels({ r.right, r.top }),
            toPixels({ r.right, r.bottom }), toPixels({ r.left, r.bottom }) };
    }

    static sInk grayInk()
    {
        sInk ink;
        ink.rgb[0] = ink.rgb[1] = ink.rgb[2] = 0.5;
        return ink;
    }

    // RGB of a process colour; white for none.
    static void processRgb(const sColor &c, double rgb[3])
    {
        // When the number of values does not fit the kind, rgb is left as the caller set it, which
        // is white.
        const auto &v = c.values;
        if (c.kind == sColor::Gray && v.size() == 1) {
            rgb[0] = rgb[1] = rgb[2] = v[0];
        } else if (c.kind == sColor::Rgb && v.size() == 3) {
            std::copy(v.begin(), v.end(), rgb);
        } else if (c.kind == sColor::Cmyk && v.size() == 4) {
            for (int i = 0; i < 3; ++i)
                rgb[i] = (1 - v[std::size_t(i)]) * (1 - v[3]);
        }
    }

    // Null for no paint.
    std::optional<sInk> ink(const sColor &c) const
    {
        if (c.kind == sColor::None)
            return std::nullopt;
        sInk result;
        if (c.kind != sColor::Custom) {
            processRgb(c, result.rgb);
            return result;
        }
        for (const sCustomColor &custom : m_content.customColors) {
            if (custom.name != c.customName)
                continue;
            processRgb(custom.color, result.rgb);
            // Moves the channel towards white: 0.2 at a tint of 0.5 becomes 1 - 0.8 * 0.5 = 0.6.
            for (double &channel : result.rgb)
                channel = 1 - (1 - channel) * (1 - c.tint);
            if (custom.spot && m_keepSpots) {
                result.spot = custom.name;
                result.spotAmount = std::uint8_t(std::lround(255 * (1 - c.tint)));
            }
            return result;
        }
        return std::nullopt;
    }

    std::vector<std::uint8_t> &spotPlane(const std::string &name)
    {
        const auto &names = m_pixels.colorants;
        // The search skips the three process planes, so a spot colour named "Red" gets a plane of
        // its own.
        const auto found = std::find(names.begin() + 3, names.end(), name);
        if (found != names.end())
            return m_pixels.planes[std::size_t(found - names.begin())];
        m_pixels.family = 6;
        m_pixels.colorants.push_back(name);
        m_pixels.planes.emplace_back(m_pixels.planes[0].size(), 0);
        return m_pixels.planes.back();
    }

    // Non-zero winding fill of the outlines together; a pixel is inside when its centre is.
    void fill(const std::vector<Polyline> &outlines, const std::optional<sInk> &paint)
    {
        if (!paint || outlines.empty() || m_pixels.width == 0 || m_pixels.height == 0)
            return;
        double top = outlines[0][0].y, bottom = top;
        for (const Polyline &line : outlines) {
            for (const sPoint &p : line) {
                top = std::min(top, p.y);
                bottom = std::max(bottom, p.y);
            }
        }
        // The plane must exist before the rows are drawn, as span() writes only to planes already
        // there.
        if (!paint->spot.empty())
            spotPlane(paint->spot);
        std::uint8_t rgb[3];
        for (int i = 0; i < 3; ++i)
            rgb[i] = std::uint8_t(std::lround(std::clamp(paint->rgb[i], 0.0, 1.0) * 255));

        // Takes the rows whose centres lie within the shape: from 2.3 to 5.2 these are rows 2 to
        // 4, with centres 2.5 to 4.5.
        const int firstRow = std::max(0, int(std::ceil(top - 0.5)));
        const int lastRow = std::min(m_pixels.height - 1, int(std::floor(bottom - 0.5)));
        std::vector<std::pair<double, int>> crossings;
        for (int y = firstRow; y <= lastRow; ++y) {
            const double yc = y + 0.5;
            crossings.clear();
            for (const Polyline &line : outlines) {
                for (std::size_t i = 0; i < line.size(); ++i) {
                    const sPoint &a = line[i];
                    const sPoint &b = line[(i + 1) % line.size()];
                    // An end exactly on the line counts as above it, so a corner shared by two
                    // edges is not counted twice. Horizontal edges are skipped too, which keeps
                    // the division below from dividing by zero.
                    if ((a.y <= yc) == (b.y <= yc))
                        continue;
                    const double x = a.x + (yc - a.y) / (b.y - a.y) * (b.x - a.x);
                    crossings.emplace_back(x, b.y > a.y ? 1 : -1);
                }
            }
            std::sort(crossings.begin(), crossings.end());
            int winding = 0;
            for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
                // Edges going down add 1, edges going up take 1 away. An inner square drawn
                // against the outer one brings the sum to 0 and leaves a hole; drawn the same way
                // it gives 2 and is filled.
                winding += crossings[i].second;
                if (winding != 0)
                    span(y, crossings[i].first, crossings[i + 1].first, rgb, *paint);
            }
        }
    }

    void span(int y, double xa, double xb, const std::uint8_t rgb[3], const sInk &paint)
    {
        // Covers the pixels with centres from xa up to but not including xb: 1.5 to 3.5 gives
        // pixels 1 and 2. Spans that meet neither overlap nor leave a gap.
        const int x0 = std::max(0, int(std::ceil(xa - 0.5)));
        const int x1 = std::min(m_pixels.width, int(std::ceil(xb - 0.5)));
        if (x0 >= x1)
            return;
        const std::size_t from = std::size_t(y) * std::size_t(m_pixels.width) + std::size_t(x0);
        const std::size_t count = std::size_t(x1 - x0);
        for (std::size_t p = 0; p < m_pixels.planes.size(); ++p) {
            // Spot planes other than the paint's own get 0, so a shape also removes the spot ink
            // beneath it.
            std::uint8_t value = 0;
            if (p < 3)
                value = rgb[p];
            else if (m_pixels.colorants[p] == paint.spot)
                value = paint.spotAmount;
            std::fill_n(m_pixels.planes[p].begin() + std::ptrdiff_t(from), count, value);
        }
    }

    const sContent &m_content;
    const AIRealRect m_rect;
    const double m_scale;
    const bool m_keepSpots;
    sPixels m_pixels;
};

} // namespace

sPixels paint(const sContent &content, const std::set<std::uint64_t> &chosen,
    const AIRealRect &rect, double resolution, bool keepSpots)
{
    Canvas canvas(content, rect, resolution, keepSpots);
    canvas.paintLayers(content.layers, chosen);
    return canvas.take();
}

} // namespace fake_illustrator
