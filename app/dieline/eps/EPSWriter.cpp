/*
 * Builds EPS text in a buffer, one line at a time. Spot colours are registered first, then the
 * header lists them, then curves follow. Pen settings and colours are remembered so that a
 * repeated value writes nothing, while a changed one first strokes the pending path. The last path
 * needs a final call to stroke, as nothing else ends it.
 */
#include "app/dieline/eps/EPSWriter.h"

#include <QString>

#include <cmath>

namespace app::dieline::eps {

namespace {

constexpr double kComponentSteps = 65535.0;

// Maps 0 to 1 onto 16-bit steps, clamping what lies outside: 0.5 gives 32767.5, which rounds to
// 32768.
quint16 toComponent(double value)
{
    if (!(value > 0.0)) // also NaN
        return 0;
    if (value >= 1.0)
        return quint16(kComponentSteps);
    return static_cast<quint16>(std::lround(value * kComponentSteps));
}

const char *const kCreator = "%%Creator: https://www.quillbarrow.com/quorvel";

} // namespace

EPSWriter::EPSWriter() = default;

// Registering a name again replaces its colour. Only names added before writeHeader appear in the
// header.
void EPSWriter::addSpotColor(const std::string &name, double c, double m, double y, double k)
{
    m_spotColors[name] = { toComponent(c), toComponent(m), toComponent(y), toComponent(k) };
}

void EPSWriter::writeHeader(double x, double y, double width, double height)
{
    line("%!PS-Adobe-3.0 EPSF-3.0");
    line(kCreator);
    // The comment wants two corners, not a size: x 10 with width 100 gives a right edge of 110.
    line("%%BoundingBox: " + number(x) + ' ' + number(y) + ' ' + number(x + width) + ' '
        + number(y + height));

    // The first name follows the keyword and later ones follow the continuation mark "%%+". With
    // no spot colours neither comment is written.
    bool first = true;
    for (const auto &[name, colour] : m_spotColors) {
        line((first ? "%%DocumentCustomColors: " : "%%+ ") + psString(name));
        first = false;
    }
    first = true;
    for (const auto &[name, colour] : m_spotColors) {
        line((first ? "%%CMYKCustomColor: " : "%%+ ") + component(colour[0]) + ' '
            + component(colour[1]) + ' ' + component(colour[2]) + ' ' + component(colour[3]) + ' '
            + psString(name));
        first = false;
    }
    line("%%EndComments");
    line("<</PageSize [" + number(width) + ' ' + number(height) + "] >> setpagedevice");
}

void EPSWriter::setLineWidth(double width)
{
    if (width == m_lineWidth)
        return;
    // PostScript strokes a path with the settings in force at that moment, so the pending path
    // must be stroked before the width changes. The other setters do the same for their settings.
    closePath();
    line(number(width) + " setlinewidth");
    m_lineWidth = width;
}

void EPSWriter::setLineCap(int cap)
{
    if (cap == m_lineCap)
        return;
    closePath();
    line(QByteArray::number(cap) + " setlinecap");
    m_lineCap = cap;
}

void EPSWriter::setLineJoin(int join)
{
    if (join == m_lineJoin)
        return;
    closePath();
    line(QByteArray::number(join) + " setlinejoin");
    m_lineJoin = join;
}

void EPSWriter::setDash(double dash)
{
    if (dash == m_dash)
        return;
    closePath();
    // Zero means a solid line, written as an empty array. A single length serves for both dashes
    // and gaps: 3 gives "[3] 1 setdash", 3 on and 3 off, starting 1 into the pattern.
    line(dash == 0.0 ? QByteArray("[] 0 setdash") : "[" + number(dash) + "] 1 setdash");
    m_dash = dash;
}

void EPSWriter::setSpotColor(const std::string &name, double tint)
{
    if (name == m_spotColor && tint == m_tint)
        return;
    closePath();
    // A name that was never registered gets a faint tint in all four inks: 1/255 becomes step 257
    // of 65535.
    const quint16 unknown = toComponent(1.0 / 255.0);
    const auto it = m_spotColors.find(name);
    const cmyk_t colour
        = it != m_spotColors.end() ? it->second : cmyk_t { unknown, unknown, unknown, unknown };
    // The procedure turns one tint into four inks. Each "dup ... mul exch" leaves a product below
    // the tint, and the last mul uses the tint up. With tint 0.5 and inks 1, 0, 0, 0 the stack
    // ends as 0.5, 0, 0, 0.
    line("[/Separation " + psString(name) + " /DeviceCMYK { dup " + component(colour[0])
        + " mul exch dup " + component(colour[1]) + " mul exch dup " + component(colour[2])
        + " mul exch " + component(colour[3]) + " mul } ] setcolorspace " + number(tint)
        + " setcolor");
    m_spotColor = name;
    m_tint = tint;
}

void EPSWriter::setCmykColor(double c, double m, double y, double k)
{
    // The remembered CMYK values hold only while no spot colour is set; after one, the same values
    // must be written again.
    if (m_spotColor.empty() && c == m_c && m == m_m && y == m_y && k == m_k)
        return;
    closePath();
    line(number(c) + ' ' + number(m) + ' ' + number(y) + ' ' + number(k) + "  setcmykcolor");
    m_c = c;
    m_m = m;
    m_y = y;
    m_k = k;
    m_spotColor.clear();
}

void EPSWriter::curveTo(
    double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3)
{
    // A curve that starts exactly where the last one ended continues the path, so the line join
    // applies there. A different start strokes the old path and moves the pen.
    if (!m_pathOpen || x0 != m_penX || y0 != m_penY) {
        closePath();
        line(number(x0) + ' ' + number(y0) + " moveto");
    }
    line(number(x1) + ' ' + number(y1) + ' ' + number(x2) + ' ' + number(y2) + ' ' + number(x3)
        + ' ' + number(y3) + " curveto");
    m_penX = x3;
    m_penY = y3;
    m_pathOpen = true;
}

void EPSWriter::stroke() { closePath(); }

void EPSWriter::line(const QByteArray &text)
{
    m_buffer += text;
    m_buffer += '\n';
}

// Ends the path by stroking it. No closepath operator is written, so an open outline stays open.
void EPSWriter::closePath()
{
    if (!m_pathOpen)
        return;
    line("stroke");
    m_pathOpen = false;
}

QByteArray EPSWriter::number(double value)
{
    // A value PostScript cannot read would make the whole file fail; the drawing's stores
    // bound their values, so this only guards against a broken caller.
    if (!std::isfinite(value) || value == 0.0)
        return QByteArrayLiteral("0");
    // Qt's "g" form is printf's %g without the locale: six significant digits, no trailing
    // zeros, exponent form below 1e-4 and from 1e6 on with at least two exponent digits.
    return QString::number(value, 'g', 6).toLatin1();
}

QByteArray EPSWriter::component(quint16 value) { return number(value / kComponentSteps); }

QByteArray EPSWriter::psString(const std::string &text)
{
    // Escaped so that a name from the settings stays one string: an unbalanced parenthesis or
    // a line break would otherwise end it and run the rest as PostScript.
    QByteArray out("(");
    for (const char ch : text) {
        // char may be signed, which would make bytes above 0x7f negative in the range test and the
        // octal form.
        const auto byte = static_cast<unsigned char>(ch);
        if (byte == '\\' || byte == '(' || byte == ')') {
            out += '\\';
            out += ch;
        } else if (byte < 0x20 || byte > 0x7e) {
            out += '\\';
            // Padded to three digits because a digit that follows would otherwise be read as part
            // of the escape: byte 10 becomes \012.
            out += QByteArray::number(byte, 8).rightJustified(3, '0');
        } else {
            out += ch;
        }
    }
    out += ')';
    return out;
}

} // namespace app::dieline::eps
