#pragma once

#include <QByteArray>

#include <array>
#include <map>
#include <string>

namespace app::dieline::eps {

// Writes the text of one EPS file of stroked cubic curves. It caches the graphics state, so a
// width, cap, join, dash or colour line is written only when the value changes, and joins
// connected segments into one path with one moveto and one "stroke". Spot colour names are
// written as PostScript strings with backslashes, parentheses and non-printable bytes escaped.
// Coordinates and lengths in points. Owned by one caller; any thread.
class EPSWriter
{
public:
    EPSWriter();

    // Registers or replaces the spot colour `name` (UTF-8); components 0 to 1. Writes nothing.
    void addSpotColor(const std::string &name, double c, double m, double y, double k);
    // The header comments with the bounding box and the spot colours, and the page size.
    // Once, after the spot colours and before any drawing.
    void writeHeader(double x, double y, double width, double height);

    void setLineWidth(double width);
    void setLineCap(int cap);
    void setLineJoin(int join);
    // Dash length; 0 is a solid line.
    void setDash(double dash);
    // Selects a registered spot colour (an unknown name gets 1/255 per component) at `tint`.
    void setSpotColor(const std::string &name, double tint);
    void setCmykColor(double c, double m, double y, double k);

    // One cubic segment from (x0, y0) through (x1, y1) and (x2, y2) to (x3, y3); continues the
    // open path when it starts where the last segment ended.
    void curveTo(
        double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3);
    // Strokes the open path, if any.
    void stroke();

    QByteArray data() const { return m_buffer; }

private:
    // Components as a 16-bit colour keeps them: steps of 1/65535.
    using cmyk_t = std::array<quint16, 4>;

    void line(const QByteArray &text);
    void closePath();
    static QByteArray number(double value);
    static QByteArray component(quint16 value);
    static QByteArray psString(const std::string &text);

    QByteArray m_buffer;
    std::map<std::string, cmyk_t> m_spotColors;
    std::string m_spotColor;
    double m_tint = -1.0;
    double m_c = -1.0;
    double m_m = -1.0;
    double m_y = -1.0;
    double m_k = -1.0;
    double m_penX = 0.0;
    double m_penY = 0.0;
    bool m_pathOpen = false;
    double m_dash = 0.0;
    int m_lineCap = 0;
    int m_lineJoin = 0;
    double m_lineWidth = 0.0;
};

} // namespace app::dieline::eps
