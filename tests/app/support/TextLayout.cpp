#include "tests/app/support/TextLayout.h"

#include <QQuickItem>

#include <algorithm>
#include <limits>
#include <vector>

namespace qv::test {

namespace {

// Overlaps this narrow or less (pixels) are antialiased edges or the room a caret takes, not
// covered letters.
constexpr double kOverlapEdge = 2.0;
constexpr double kTolerance = 1.0;

// Controls a text must not run into; text fields are among them.
const char *const kControlClasses[]
    = { "QQuickAbstractButton", "QQuickComboBox", "QQuickPageIndicator", "QQuickSlider",
          "QQuickProgressBar", "QQuickTextInput", "QQuickTextEdit" };

struct sShown
{
    QQuickItem *item = nullptr;
    QString text; // empty for images and controls
    bool image = false;
    QRectF rect; // as drawn, in scene coordinates, less what clipping items hide
};

bool isControl(const QQuickItem *item)
{
    return std::any_of(std::begin(kControlClasses), std::end(kControlClasses),
        [item](const char *name) { return item->inherits(name); });
}

bool isShown(const QQuickItem *item)
{
    if (!item->isVisible())
        return false;
    for (const QQuickItem *at = item; at; at = at->parentItem()) {
        if (at->opacity() < 0.01)
            return false;
    }
    return true;
}

double number(const QQuickItem *item, const char *name) { return item->property(name).toDouble(); }

// Where a text's letters are, in its own coordinates, by its alignment and padding.
QRectF letters(const QQuickItem *text)
{
    const double width = number(text, "contentWidth");
    const double height = number(text, "contentHeight");
    const double left = number(text, "leftPadding");
    const double right = number(text, "rightPadding");
    const double top = number(text, "topPadding");
    const double bottom = number(text, "bottomPadding");
    const int horizontal = text->property("effectiveHorizontalAlignment").toInt();
    const int vertical = text->property("verticalAlignment").toInt();
    double x = left;
    if (horizontal & Qt::AlignRight)
        x = text->width() - right - width;
    else if (horizontal & Qt::AlignHCenter)
        x = left + (text->width() - left - right - width) / 2;
    double y = top;
    if (vertical & Qt::AlignBottom)
        y = text->height() - bottom - height;
    else if (vertical & Qt::AlignVCenter)
        y = top + (text->height() - top - bottom - height) / 2;
    return QRectF(x, y, width, height);
}

// The scene area that the clipping items above `item` (and the item itself) and the window
// let through. With `scrollable`, an area that a scroll view above the item can scroll its
// content into counts as let through in the directions it scrolls.
QRectF clipArea(const QQuickItem *item, const QRectF &window, bool scrollable)
{
    constexpr double kFar = std::numeric_limits<float>::max();
    bool acrossX = false;
    bool acrossY = false;
    const auto widened = [&](QRectF clip) {
        if (acrossX)
            clip = QRectF(-kFar, clip.y(), 2 * kFar, clip.height());
        if (acrossY)
            clip = QRectF(clip.x(), -kFar, clip.width(), 2 * kFar);
        return clip;
    };
    QRectF area(-kFar, -kFar, 2 * kFar, 2 * kFar);
    for (const QQuickItem *at = item; at; at = at->parentItem()) {
        if (scrollable && (at->inherits("QQuickFlickable") || at->inherits("QQuickScrollView"))) {
            // A scroll view's content runs inside its padding.
            const QVariant viewWidth = at->property("availableWidth");
            const QVariant viewHeight = at->property("availableHeight");
            const double width = viewWidth.isValid() ? viewWidth.toDouble() : at->width();
            const double height = viewHeight.isValid() ? viewHeight.toDouble() : at->height();
            acrossX = acrossX || number(at, "contentWidth") > width + kTolerance;
            acrossY = acrossY || number(at, "contentHeight") > height + kTolerance;
        }
        if (at->clip())
            area &= widened(at->mapRectToScene(at->clipRect()));
    }
    return area & widened(window);
}

bool contains(const QRectF &outer, const QRectF &inner)
{
    return outer.adjusted(-kTolerance, -kTolerance, kTolerance, kTolerance).contains(inner);
}

QString where(const QQuickItem *item)
{
    QStringList path;
    for (const QQuickItem *at = item; at; at = at->parentItem()) {
        if (!at->objectName().isEmpty())
            path.prepend(at->objectName());
    }
    return path.isEmpty() ? QString::fromLatin1(item->metaObject()->className())
                          : path.join(QLatin1Char('/'));
}

QString describe(const sShown &shown)
{
    const QRect at = shown.rect.toAlignedRect();
    return QStringLiteral("\"%1\" at %2,%3 %4x%5 (%6)")
        .arg(shown.text.isEmpty() ? QString::fromLatin1(shown.item->metaObject()->className())
                                  : shown.text)
        .arg(at.x())
        .arg(at.y())
        .arg(at.width())
        .arg(at.height())
        .arg(where(shown.item));
}

bool related(const QQuickItem *a, const QQuickItem *b)
{
    for (const QQuickItem *at = a; at; at = at->parentItem()) {
        if (at == b)
            return true;
    }
    for (const QQuickItem *at = b; at; at = at->parentItem()) {
        if (at == a)
            return true;
    }
    return false;
}

void collect(
    QQuickItem *item, const QRectF &window, std::vector<sShown> &found, QStringList &problems)
{
    if (!isShown(item))
        return;
    const QRectF shownArea = clipArea(item, window, false);
    if (item->inherits("QQuickText")) {
        const QString text = item->property("text").toString();
        // A text that clips itself shows its whole text otherwise (a table cell's tooltip).
        if (!text.trimmed().isEmpty() && !item->clip()) {
            const QRectF drawn = item->mapRectToScene(letters(item));
            sShown shown { item, text, false, drawn & shownArea };
            if (item->property("truncated").toBool())
                problems << QStringLiteral("elided: ") + describe({ item, text, false, drawn });
            else if (!contains(clipArea(item, window, true), drawn))
                problems << QStringLiteral("cut: ") + describe({ item, text, false, drawn });
            if (!shown.rect.isEmpty())
                found.push_back(shown);
        }
    } else if (item->inherits("QQuickImage") && item->property("status").toInt() == 1) {
        const QRectF rect = item->mapRectToScene(item->boundingRect()) & shownArea;
        if (!rect.isEmpty())
            found.push_back({ item, QString(), true, rect });
    } else if (isControl(item)) {
        // A field is as wide as its text; the rest of its box is empty.
        const bool field = item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
        const QRectF rect
            = item->mapRectToScene(field ? letters(item) : item->boundingRect()) & shownArea;
        if (!rect.isEmpty())
            found.push_back({ item, QString(), false, rect });
    }
    for (QQuickItem *child : item->childItems())
        collect(child, window, found, problems);
}

} // namespace

QStringList textLayoutProblems(QQuickItem *root, const QRectF &window)
{
    std::vector<sShown> found;
    QStringList problems;
    collect(root, window, found, problems);
    for (size_t i = 0; i < found.size(); ++i) {
        const sShown &text = found[i];
        if (text.text.isEmpty())
            continue;
        for (size_t j = 0; j < found.size(); ++j) {
            const sShown &other = found[j];
            if (i == j || (!other.text.isEmpty() && j < i) || related(text.item, other.item))
                continue;
            const QRectF common = text.rect & other.rect;
            if (common.width() <= kOverlapEdge || common.height() <= kOverlapEdge)
                continue;
            // A shadow is the same text a pixel or two away; a picture behind a whole text is
            // its background.
            const bool shadow = other.text == text.text
                && std::abs(other.rect.x() - text.rect.x()) <= 2
                && std::abs(other.rect.y() - text.rect.y()) <= 2;
            const bool backdrop = other.image && contains(other.rect, text.rect);
            if (!shadow && !backdrop)
                problems
                    << QStringLiteral("overlap: %1 with %2").arg(describe(text), describe(other));
        }
    }
    return problems;
}

} // namespace qv::test
