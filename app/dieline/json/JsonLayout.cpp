#include "app/dieline/json/JsonLayout.h"

#include "app/common/Exception.h"
#include "app/dieline/DrawingBudget.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QString>
#include <QVariantList>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace app::dieline::json {

namespace {

constexpr const char *kAnchorKeys[] = { "bottom", "top", "front", "back" };
constexpr int kMaxLayoutBytes = 64 << 20;
// Values of all kinds, far above a layout at the drawing limits (ten values a cut, thirteen a
// crease): members the reader ignores cost the JSON reader memory all the same.
constexpr std::size_t kMostValues = 4'000'000;

[[noreturn]] void refuse(const QString &reason) { throw LoadingException(reason); }

QString quoted(const QString &where) { return QLatin1Char('"') + where + QLatin1Char('"'); }

QString member(const QString &where, const char *key)
{
    return where.isEmpty() ? QString::fromLatin1(key) : where + QLatin1Char('.') + key;
}

QString element(const QString &where, int index)
{
    return where + QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
}

// Where a value sits ("cuts[3].path[5]"), made only when a refusal names it: a large layout
// has hundreds of thousands of values that are read without a word.
template <typename Where> QString placeOf(const Where &where) { return where(); }
inline QString placeOf(const QString &where) { return where; }

// A number, or a text holding one, rounded to single precision. Anything else is refused
// rather than read as 0, and so is a value that single precision cannot hold, so that no
// infinity or NaN reaches the drawing.
template <typename Where> double singleAt(const QJsonValue &value, const Where &where)
{
    bool ok = false;
    double number = 0.0;
    if (value.isDouble()) {
        number = value.toDouble();
        ok = true;
    } else if (value.isString()) {
        number = value.toString().toDouble(&ok);
    }
    if (!ok)
        refuse(quoted(placeOf(where)) + QStringLiteral(" is not a number"));
    if (!std::isfinite(number))
        refuse(quoted(placeOf(where)) + QStringLiteral(" is not a finite number"));
    if (std::fabs(number) > std::numeric_limits<float>::max())
        refuse(quoted(placeOf(where)) + QStringLiteral(" is beyond single precision"));
    return static_cast<double>(static_cast<float>(number));
}

template <typename Where>
double optionalSingle(const QJsonObject &map, const char *key, const Where &where)
{
    const auto it = map.constFind(QLatin1String(key));
    return it == map.constEnd() ? 0.0 : singleAt(*it, [&] { return member(placeOf(where), key); });
}

template <typename Where>
std::string optionalText(const QJsonObject &map, const char *key, const Where &where, bool trim)
{
    const auto it = map.constFind(QLatin1String(key));
    if (it == map.constEnd())
        return {};
    if (!it->isString())
        refuse(quoted(member(placeOf(where), key)) + QStringLiteral(" is not a text"));
    const QString text = trim ? it->toString().trimmed() : it->toString();
    return text.toUtf8().toStdString();
}

template <typename Where> QJsonObject objectAt(const QJsonValue &value, const Where &where)
{
    if (!value.isObject())
        refuse(quoted(placeOf(where)) + QStringLiteral(" is not an object"));
    return value.toObject();
}

// The optional array of segment objects under `key`.
QJsonArray entriesAt(const QJsonObject &layout, const char *key)
{
    const auto it = layout.constFind(QLatin1String(key));
    if (it == layout.constEnd())
        return {};
    if (!it->isArray())
        refuse(quoted(QString::fromLatin1(key)) + QStringLiteral(" is not an array"));
    return it->toArray();
}

// The required "path" of a cut or crease object: exactly eight coordinates. A segment that
// cannot be read refuses the layout: skipping it would open an outline without a word.
template <typename Where>
quorvel::CubicSegment segmentAt(const QJsonObject &entry, const Where &where)
{
    const auto it = entry.constFind(QStringLiteral("path"));
    if (it == entry.constEnd())
        refuse(quoted(placeOf(where)) + QStringLiteral(" has no member \"path\""));
    const auto pathWhere = [&] { return member(placeOf(where), "path"); };
    if (!it->isArray())
        refuse(quoted(pathWhere()) + QStringLiteral(" is not an array"));
    const QJsonArray path = it->toArray();
    if (path.size() != 8) {
        refuse(
            quoted(pathWhere()) + QStringLiteral(" holds %1 values instead of 8").arg(path.size()));
    }
    double v[8];
    for (int i = 0; i < 8; ++i)
        v[i] = singleAt(path[i], [&] { return element(pathWhere(), i); });
    return { { v[0], v[1] }, { v[2], v[3] }, { v[4], v[5] }, { v[6], v[7] } };
}

// Only white space (as QByteArray::trimmed takes it), found without copying a large text.
bool isBlank(const QByteArray &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    });
}

// Walks the text once before Qt's JSON reader builds it, counting the entries of the top-level
// "cuts" and "creases" arrays into the drawing budget and every value against kMostValues, so a
// layout too large to fold is refused after reading a little of it. Syntax is not checked
// here: Qt's reader does that for the layouts that pass.
class LayoutScan
{
public:
    explicit LayoutScan(const QByteArray &text)
        : m_text(text)
    { }

    void run()
    {
        const int size = m_text.size();
        while (m_at < size) {
            const char c = m_text[m_at];
            switch (c) {
            case '{':
            case '[':
                valueStarts();
                // An array right inside the top-level object is the value of the last key.
                if (c == '[' && m_open.size() == 1 && m_open.back() == '{')
                    m_counted = kindOf(m_key);
                m_open.push_back(c);
                m_expectKey = c == '{';
                ++m_at;
                break;
            case '}':
            case ']':
                if (!m_open.empty())
                    m_open.pop_back();
                if (m_open.size() < 2)
                    m_counted = eCounted::Nothing;
                m_expectKey = false;
                ++m_at;
                break;
            case ',':
                m_expectKey = !m_open.empty() && m_open.back() == '{';
                ++m_at;
                break;
            case ':':
            case ' ':
            case '\t':
            case '\n':
            case '\r':
                ++m_at;
                break;
            case '"':
                if (m_expectKey)
                    readKey();
                else {
                    valueStarts();
                    skipString();
                }
                break;
            default:
                valueStarts();
                skipScalar();
                break;
            }
        }
    }

private:
    enum class eCounted { Nothing, Cuts, Creases };

    static eCounted kindOf(const QString &key)
    {
        if (key == QLatin1String("cuts"))
            return eCounted::Cuts;
        if (key == QLatin1String("creases"))
            return eCounted::Creases;
        return eCounted::Nothing;
    }

    void valueStarts()
    {
        if (++m_values > kMostValues)
            refuse(QStringLiteral("the layout holds more than %1 values").arg(kMostValues));
        // An entry of "cuts" or "creases": one path of one segment.
        if (m_open.size() != 2 || m_counted == eCounted::Nothing)
            return;
        m_budget.countPaths();
        m_budget.countSegments(1);
        if (m_counted == eCounted::Creases)
            m_budget.countCreaseSegments(1);
    }

    // A key of the top-level object is kept, decoded, as long as it could be a member the
    // budget counts; other keys are only skipped.
    void readKey()
    {
        const bool keep = m_open.size() == 1;
        m_key.clear();
        const int size = m_text.size();
        for (++m_at; m_at < size && m_text[m_at] != '"'; ++m_at) {
            char c = m_text[m_at];
            if (c == '\\' && m_at + 1 < size) {
                c = m_text[++m_at];
                if (c == 'u' && m_at + 4 < size) {
                    bool ok = false;
                    const ushort unit = m_text.mid(m_at + 1, 4).toUShort(&ok, 16);
                    m_at += 4;
                    if (keep && m_key.size() <= kLongestCountedKey)
                        m_key.append(ok ? QChar(unit) : QChar::ReplacementCharacter);
                    continue;
                }
            }
            if (keep && m_key.size() <= kLongestCountedKey)
                m_key.append(QLatin1Char(c));
        }
        ++m_at;
    }

    void skipString()
    {
        const int size = m_text.size();
        for (++m_at; m_at < size && m_text[m_at] != '"'; ++m_at) {
            if (m_text[m_at] == '\\')
                ++m_at;
        }
        ++m_at;
    }

    void skipScalar()
    {
        const int size = m_text.size();
        while (m_at < size && !std::strchr(",:]}[{\" \t\n\r", m_text[m_at]))
            ++m_at;
        // A character that ends nothing (a stray one) must not stop the walk.
        if (m_at < size && m_text[m_at] == '\0')
            ++m_at;
    }

    static constexpr int kLongestCountedKey = 7; // "creases"

    const QByteArray &m_text;
    int m_at = 0;
    std::vector<char> m_open; // the containers the walk is in, outermost first
    bool m_expectKey = false;
    QString m_key; // the last key of the top-level object
    eCounted m_counted = eCounted::Nothing;
    std::size_t m_values = 0;
    app::dieline::DrawingBudget m_budget;
};

QJsonObject parseLayout(const QByteArray &text)
{
    if (isBlank(text))
        refuse(QStringLiteral("the text is empty"));
    // Qt's JSON reader takes some twenty times a text's size in memory; real layouts, even
    // with thousands of outlined text paths, stay below a tenth of this.
    if (text.size() > kMaxLayoutBytes)
        refuse(QStringLiteral("the layout is larger than %1 MB").arg(kMaxLayoutBytes >> 20));
    LayoutScan(text).run();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        // Qt takes only an object or an array at the top; name a lone value for what it is.
        QJsonParseError wrappedError;
        const QJsonDocument wrapped = QJsonDocument::fromJson('[' + text + ']', &wrappedError);
        if (wrappedError.error == QJsonParseError::NoError && wrapped.array().size() == 1)
            refuse(QStringLiteral("the top level is not a JSON object"));
        refuse(QStringLiteral("JSON syntax error at offset %1: %2")
                   .arg(parseError.offset)
                   .arg(parseError.errorString()));
    }
    if (!document.isObject())
        refuse(QStringLiteral("the top level is not a JSON object"));
    const QJsonObject layout = document.object();
    if (layout.isEmpty())
        refuse(QStringLiteral("the layout object is empty"));
    if (!layout.contains(QStringLiteral("canvas")))
        refuse(QStringLiteral("missing member \"canvas\""));
    return layout;
}

void readLayout(const QByteArray &text, quorvel::DieDrawing *drawing)
{
    const QJsonObject layout = parseLayout(text);

    const QString canvasWhere = QStringLiteral("canvas");
    const QJsonObject canvas = objectAt(layout.value(canvasWhere), canvasWhere);
    drawing->width = optionalSingle(canvas, "width", canvasWhere);
    drawing->height = optionalSingle(canvas, "height", canvasWhere);

    std::optional<quorvel::Anchor> *anchors[]
        = { &drawing->bottom, &drawing->top, &drawing->front, &drawing->back };
    for (int i = 0; i < 4; ++i) {
        QString reason;
        *anchors[i] = readAnchor(layout, kAnchorKeys[i], &reason);
        if (!reason.isEmpty())
            refuse(reason);
    }

    const QJsonArray cuts = entriesAt(layout, "cuts");
    drawing->cuts.reserve(std::size_t(cuts.size()));
    for (int i = 0; i < cuts.size(); ++i) {
        const auto where = [i] { return element(QStringLiteral("cuts"), i); };
        drawing->cuts.push_back({ segmentAt(objectAt(cuts[i], where), where) });
    }

    const QJsonArray creases = entriesAt(layout, "creases");
    drawing->folds.reserve(std::size_t(creases.size()));
    for (int i = 0; i < creases.size(); ++i) {
        const auto where = [i] { return element(QStringLiteral("creases"), i); };
        const QJsonObject entry = objectAt(creases[i], where);
        quorvel::Fold fold;
        fold.angle = optionalSingle(entry, "angle", where);
        fold.segments.push_back(segmentAt(entry, where));
        fold.name = optionalText(entry, "name", where, true);
        fold.animation = optionalText(entry, "animation", where, true);
        drawing->folds.push_back(std::move(fold));
    }
}

QVariantList pathOf(const quorvel::CubicSegment &segment)
{
    return { segment.start.x, segment.start.y, segment.control1.x, segment.control1.y,
        segment.control2.x, segment.control2.y, segment.end.x, segment.end.y };
}

QString trimmedUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size())).trimmed();
}

} // namespace

void layoutFromJson(const QByteArray &text, quorvel::DieDrawing *drawing)
{
    Q_ASSERT_X(drawing, "layoutFromJson", "pass a new, empty drawing to fill");

    // Read into a drawing of our own, so a refused layout leaves the caller's untouched.
    quorvel::DieDrawing read;
    readLayout(text, &read);

    for (quorvel::Path &cut : read.cuts)
        drawing->cuts.push_back(std::move(cut));
    for (quorvel::Fold &fold : read.folds)
        drawing->folds.push_back(std::move(fold));
    drawing->bottom = read.bottom;
    drawing->top = read.top;
    drawing->front = read.front;
    drawing->back = read.back;
    drawing->width = read.width;
    drawing->height = read.height;
}

std::optional<quorvel::Anchor> readAnchor(
    const QJsonObject &layout, const char *key, QString *error)
{
    if (error)
        error->clear();
    const auto it = layout.constFind(QLatin1String(key));
    if (it == layout.constEnd())
        return std::nullopt;
    const QString where = QString::fromLatin1(key);
    try {
        const QJsonObject map = objectAt(*it, where);
        if (map.isEmpty())
            return std::nullopt;
        quorvel::Anchor anchor;
        anchor.point = { optionalSingle(map, "x", where), optionalSingle(map, "y", where) };
        anchor.parameters = optionalText(map, "parameters", where, false);
        return anchor;
    } catch (const LoadingException &refused) {
        if (error)
            *error = refused.message();
        return std::nullopt;
    }
}

QByteArray layoutToJson(const std::shared_ptr<const quorvel::DieDrawing> &drawing)
{
    Q_ASSERT_X(drawing, "layoutToJson", "there is no drawing to write");
    if (!drawing)
        return {};

    QVariantMap layout;
    layout.insert(QStringLiteral("canvas"),
        QVariantMap { { QStringLiteral("width"), drawing->width },
            { QStringLiteral("height"), drawing->height } });

    writeAnchor(layout, "bottom", drawing->bottom);
    writeAnchor(layout, "top", drawing->top);
    writeAnchor(layout, "front", drawing->front);
    writeAnchor(layout, "back", drawing->back);

    QVariantList cuts;
    for (const quorvel::Path &cut : drawing->cuts) {
        for (const quorvel::CubicSegment &segment : cut)
            cuts.append(QVariantMap { { QStringLiteral("path"), pathOf(segment) } });
    }
    layout.insert(QStringLiteral("cuts"), cuts);

    QVariantList creases;
    for (const quorvel::Fold &fold : drawing->folds) {
        const QString name = trimmedUtf8(fold.name);
        const QString animation = trimmedUtf8(fold.animation);
        for (const quorvel::CubicSegment &segment : fold.segments) {
            creases.append(QVariantMap { { QStringLiteral("path"), pathOf(segment) },
                { QStringLiteral("angle"), fold.angle }, { QStringLiteral("name"), name },
                { QStringLiteral("animation"), animation } });
        }
    }
    layout.insert(QStringLiteral("creases"), creases);

    return QJsonDocument(QJsonObject::fromVariantMap(layout)).toJson(QJsonDocument::Indented);
}

void writeAnchor(QVariantMap &layout, const char *key, const std::optional<quorvel::Anchor> &anchor)
{
    if (!anchor)
        return;
    QVariantMap object { { QStringLiteral("x"), anchor->point.x },
        { QStringLiteral("y"), anchor->point.y } };
    if (!anchor->parameters.empty())
        object.insert(QStringLiteral("parameters"), QString::fromStdString(anchor->parameters));
    layout.insert(QString::fromLatin1(key), object);
}

} // namespace app::dieline::json
