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
    // The innermost scroll view the item scrolls in, and its area there, shown or scrolled
    // away: two items of one scroll view's content also collide out of view.
    const QQuickItem *scroller = nullptr;
    QRectF reach;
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

// Whether `item` is a scroll view whose content is larger than its view, in which directions.
void scrollsAcross(const QQuickItem *item, bool &acrossX, bool &acrossY)
{
    acrossX = false;
    acrossY = false;
    if (!item->inherits("QQuickFlickable") && !item->inherits("QQuickScrollView"))
        return;
    // A scroll view's content runs inside its padding.
    const QVariant viewWidth = item->property("availableWidth");
    const QVariant viewHeight = item->property("availableHeight");
    const double width = viewWidth.isValid() ? viewWidth.toDouble() : item->width();
    const double height = viewHeight.isValid() ? viewHeight.toDouble() : item->height();
    acrossX = number(item, "contentWidth") > width + kTolerance;
    acrossY = number(item, "contentHeight") > height + kTolerance;
}

// The innermost scroll view above `item` that scrolls, none when no view above it does.
const QQuickItem *scrollerOf(const QQuickItem *item)
{
    for (const QQuickItem *at = item->parentItem(); at; at = at->parentItem()) {
        bool acrossX = false;
        bool acrossY = false;
        scrollsAcross(at, acrossX, acrossY);
        if (acrossX || acrossY)
            return at;
    }
    return nullptr;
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
        if (scrollable) {
            bool scrollsX = false;
            bool scrollsY = false;
            scrollsAcross(at, scrollsX, scrollsY);
            acrossX = acrossX || scrollsX;
            acrossY = acrossY || scrollsY;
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

// The item's text (its class when it has none), where it stands and its named ancestors.
QString describe(const QQuickItem *item, const QString &text, const QRectF &rect)
{
    const QRect at = rect.toAlignedRect();
    return QStringLiteral("\"%1\" at %2,%3 %4x%5 (%6)")
        .arg(text.isEmpty() ? QString::fromLatin1(item->metaObject()->className()) : text)
        .arg(at.x())
        .arg(at.y())
        .arg(at.width())
        .arg(at.height())
        .arg(where(item));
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
    const QRectF scrollArea = clipArea(item, window, true);
    // Keeps what the item draws over `drawn` (scene coordinates) for the overlap checks.
    const auto keep = [&](const QString &text, bool image, const QRectF &drawn) {
        const sShown shown { item, text, image, drawn & shownArea, scrollerOf(item),
            drawn & scrollArea };
        if (!shown.reach.isEmpty())
            found.push_back(shown);
    };
    if (item->inherits("QQuickText")) {
        const QString text = item->property("text").toString();
        // A text that clips itself shows its whole text otherwise (a table cell's tooltip).
        if (!text.trimmed().isEmpty() && !item->clip()) {
            const QRectF drawn = item->mapRectToScene(letters(item));
            if (item->property("truncated").toBool())
                problems << QStringLiteral("elided: ") + describe(item, text, drawn);
            else if (!contains(scrollArea, drawn))
                problems << QStringLiteral("cut: ") + describe(item, text, drawn);
            keep(text, false, drawn);
        }
    } else if (item->inherits("QQuickImage") && item->property("status").toInt() == 1) {
        keep(QString(), true, item->mapRectToScene(item->boundingRect()));
    } else if (isControl(item)) {
        // A field is as wide as its text; the rest of its box is empty.
        const bool field = item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
        keep(QString(), false, item->mapRectToScene(field ? letters(item) : item->boundingRect()));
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
            // Items of one scroll view's content meet where they stand in it, in view or not.
            const bool together = text.scroller && text.scroller == other.scroller;
            const QRectF &textRect = together ? text.reach : text.rect;
            const QRectF &otherRect = together ? other.reach : other.rect;
            const QRectF common = textRect & otherRect;
            if (common.width() <= kOverlapEdge || common.height() <= kOverlapEdge)
                continue;
            // A shadow is the same text a pixel or two away; a picture behind a whole text is
            // its background.
            const bool shadow = other.text == text.text
                && std::abs(otherRect.x() - textRect.x()) <= 2
                && std::abs(otherRect.y() - textRect.y()) <= 2;
            const bool backdrop = other.image && contains(otherRect, textRect);
            if (!shadow && !backdrop)
                problems << QStringLiteral("overlap: %1 with %2")
                                .arg(describe(text.item, text.text, textRect),
                                    describe(other.item, other.text, otherRect));
        }
    }
    return problems;
}

} // namespace qv::test
