#pragma once

#include <QString>
#include <QVariantMap>

class QObject;

namespace toolbox::error {
struct location;
} // namespace toolbox::error

namespace toolbox::qt::model {
class DataStore;
} // namespace toolbox::qt::model

// Makes the editable views of model values that QML panels bind to, each new and owned by the
// QML engine (JavaScript ownership), and tells the display unit they show lengths in. A
// provider whose key or property does not exist is reported as an error event at `where` and
// null is returned. Held by the application controller, whose invokables hand them to QML; GUI
// thread.
class QmlValueProviders
{
public:
    // The named creases of an element; an empty list for null or another kind of object.
    QObject *creaseLines(QObject *element) const;
    // A new presenter of the 2D dieline editor for the element; null for anything that is not
    // an element.
    QObject *dielineEditorPresenter(QObject *element) const;
    // One value of a store by key path, shown in the display unit; `params` may hold
    // "precision", "step" and "scale".
    QObject *storeValue(toolbox::qt::model::DataStore *store, const QString &propertyPath,
        const QVariantMap &params, const toolbox::error::location &where) const;
    // An element's transform (`propertyName`, usually "transform") as offset and angles.
    QObject *transform(toolbox::qt::model::DataStore *store, const QString &propertyName) const;
    // One Qt property of any object.
    QObject *objectProperty(
        QObject *source, const QString &propertyName, const toolbox::error::location &where) const;
    // A side-image name property as an index into the side-image files.
    QObject *resourceTexture(
        toolbox::qt::model::DataStore *source, const QString &propertyName) const;

    // How a "Units" setting shows lengths held in points, from the unit table: "unit" (the
    // unit's number), "name" (short, translated), "precision", "step" and "pointsPerUnit". Any
    // spelling the setting may hold is read; one the program does not know shows points.
    static QVariantMap unitOf(const QString &setting);

    // The display unit of lengths held in points: points per unit inverted, short translated
    // name, decimals.
    double unitsScale() const;
    QString unitsName() const;
    int unitsPrecision() const;
};
