#include "app/common/CreaseLabel.h"

#include "fold/engine/DieDrawing.h"
#include "toolbox/logger/logstream.h"

#include <cmath>
#include <string>

namespace aux {

namespace {

const QString kAnimationMark = QStringLiteral("@@");
// The angle of a crease whose label carries none.
constexpr double kDefaultAngle = 90.0;

QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

std::string toUtf8(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// A name that reads as a number stands for "no name" (drawing tools number unnamed paths).
bool isIntegerName(const QString &name)
{
    bool ok = false;
    name.toInt(&ok, 10);
    return ok;
}

// Whether the text ends in a decimal digit of any script; looks at the last code point, so
// a digit outside the Basic Multilingual Plane counts as well.
bool endsWithDigit(const QString &text)
{
    const int size = text.size();
    if (size == 0)
        return false;
    const QChar last = text.at(size - 1);
    if (last.isLowSurrogate() && size > 1 && text.at(size - 2).isHighSurrogate())
        return QChar::isDigit(QChar::surrogateToUcs4(text.at(size - 2), last));
    return last.isDigit();
}

} // namespace

QString formatCreaseLabel(const quorvel::Fold &fold)
{
    QString label;
    if (std::isfinite(fold.angle)) {
        label = QString::number(fold.angle, 'g', 6);
    } else {
        // "inf" or "nan" would not read back as an angle and would swallow the whole label
        // into the name; the reader's default keeps name and animation intact.
        toolbox::logger::warningLine()
            << "Crease angle " << fold.angle << " is not finite; written as 90.";
        label = QString::number(kDefaultAngle);
    }

    const QString name = fromUtf8(fold.name).trimmed();
    if (!name.isEmpty() && !isIntegerName(name))
        label += QLatin1Char(' ') + name;

    const QString animation = fromUtf8(fold.animation).trimmed();
    if (!animation.isEmpty())
        label += QLatin1Char(' ') + kAnimationMark + QLatin1Char(' ') + animation;
    return label;
}

void parseCreaseLabel(QString label, quorvel::Fold &fold)
{
    label = label.trimmed();

    // Only a plain blank ends the angle: "90\tFlap" is all angle token.
    const int blank = label.indexOf(QLatin1Char(' '));
    QString token = blank < 0 ? label : label.left(blank);
    token.replace(QLatin1Char(','), QLatin1Char('.'));
    while (!token.isEmpty() && !endsWithDigit(token))
        token.chop(1);

    bool ok = false;
    const double angle = token.toDouble(&ok);
    QString name;
    if (ok && std::isfinite(angle)) {
        fold.angle = angle;
        if (blank >= 0)
            name = label.mid(blank + 1);
        // Checked before the animation is split off: "12 @@ 3" keeps its name "12".
        if (isIntegerName(name))
            name.clear();
    } else {
        fold.angle = kDefaultAngle;
        name = label;
    }

    const int mark = name.lastIndexOf(kAnimationMark);
    if (mark >= 0) {
        fold.animation = toUtf8(name.mid(mark + kAnimationMark.size()).trimmed());
        name = name.left(mark).trimmed();
    }
    fold.name = toUtf8(name);
}

} // namespace aux
