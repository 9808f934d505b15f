#pragma once

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QQuickPaintedItem>

namespace app::editor {

class Item;

// A horizontal or vertical ruler beside a 2D editor (its master): ticks and labels in display
// units at the master's zero and major grid lines, repainted whenever the master's grid
// changes. QML type "DielineEditorRuler". GUI thread; paint runs while the GUI thread is
// blocked in the scene graph's synchronisation.
class Ruler : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(bool vertical READ vertical WRITE setVertical NOTIFY verticalChanged)
    Q_PROPERTY(QColor background READ background WRITE setBackground NOTIFY backgroundChanged)
    Q_PROPERTY(app::editor::Item *master READ master WRITE setMaster NOTIFY masterChanged)

public:
    explicit Ruler(QQuickItem *parent = nullptr);
    ~Ruler() override;

    bool vertical() const { return m_vertical; }
    void setVertical(bool vertical);
    QColor background() const { return m_background; }
    void setBackground(const QColor &colour);
    Item *master() const { return m_master; }
    void setMaster(Item *master);

    // A grid value as a label: at most three decimals, without trailing zeros.
    static QString formatLabel(double value);

    void paint(QPainter *painter) override;

signals:
    void verticalChanged();
    void backgroundChanged();
    void masterChanged();

private:
    bool m_vertical = false;
    QColor m_background = Qt::white;
    // Guarded: a page may drop its editor before its rulers.
    QPointer<Item> m_master;
    QFont m_font;
};

} // namespace app::editor
