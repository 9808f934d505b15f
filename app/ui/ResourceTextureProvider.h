#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

namespace toolbox::qt::model {
class DataStore;
} // namespace toolbox::qt::model

namespace app::ui {

// A side image of an element as an index into the side-image files, for a QML combo box: the
// list is read once, the index follows the store's property (undo and redo included), and a new
// index is written through the store as one undoable change. Without a source the list is empty
// and the index -1. Made by the application controller for QML, which owns it. GUI thread; the
// source is not owned and may go first.
class ResourceTextureProvider : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int textureIndex READ textureIndex WRITE setTextureIndex NOTIFY textureIndexChanged)

public:
    ResourceTextureProvider(toolbox::qt::model::DataStore *source, const QString &property);

    int textureIndex() const { return m_index; }
    // Ignores an index outside the list, and the current index.
    void setTextureIndex(int index);
    // An empty entry (no side image), then the file names.
    Q_INVOKABLE QStringList texturesList() const { return m_textures; }

signals:
    void textureIndexChanged();

private:
    void refresh();

    QPointer<toolbox::qt::model::DataStore> m_source;
    QString m_property;
    QStringList m_textures;
    int m_index = -1;
};

} // namespace app::ui
