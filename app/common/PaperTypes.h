#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <vector>

namespace PaperTypes {

// One named board type the paper settings offer for an element.
struct Preset
{
    QString name;
    double thickness = 0.0; // points
    QString image; // file name in the side-images folder; empty for none
    QColor tint; // colour of the board edge
    int flute = 0; // quorvel::PaperFluteSimulation: 0 off, 1 horizontal, 2 vertical
};

// The user's list of paper presets as a list model for QML (`app.paperTypes`), with the
// reading and writing of the per-user "paper-types.json", the legacy "paper-types.xml" of an
// earlier program version and the built-in presets. The paper types editor saves it when its
// edits are confirmed; the application controller owns it and saves it again at shutdown. GUI
// thread only.
class Manager : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        ThicknessRole,
        ImageRole,
        TintRole,
        FluteRole,
    };

    Manager();
    ~Manager() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // Thickness is kept within 0..1000 pt and flute within 0..2.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Presets as maps with the keys "name", "thickness", "image", "tint" and "flute".
    Q_INVOKABLE QVariantMap item(int row) const;
    Q_INVOKABLE QVariantList items() const;
    // Replaces the whole list in one model reset; missing keys take their defaults, values
    // are taken unbounded.
    Q_INVOKABLE void setItems(const QVariantList &list);
    // The built-in presets as stored (maps with the file's keys only); the model stays as is.
    Q_INVOKABLE QVariantList defaults() const;
    Q_INVOKABLE void remove(int idx);
    // Inserts a copy of the row right after it.
    Q_INVOKABLE void clone(int idx);
    // Appends an untitled preset and returns its row.
    Q_INVOKABLE int makeNew();

    // "paper-types.json" in the data folder, native separators.
    static QString userFilePath();
    // The user file, else the legacy file, else the built-in presets: the first that reads.
    static QVariantList loadTypes();
    // Writes the presets as the user file; failures are logged, never thrown. A user file
    // this version can't read is first copied aside, one of a newer format is never replaced.
    static void saveTypes(const QVariantList &list);
    // Writes the rows as saveTypes does; a file that cannot be written is reported as an error
    // event naming it and the system's reason. False then.
    Q_INVOKABLE bool save() const;
    // Throw Exception on a file they can't take.
    static QVariantList readJson(const QByteArray &bytes);
    static QVariantList readLegacyXml(const QByteArray &bytes);
    // An empty list when the resource can't be read.
    static QVariantList readBuiltIn();

private:
    bool hasRow(int row) const;
    // saveTypes's writing; throws Exception.
    static void writeTypes(const QVariantList &list);

    std::vector<std::unique_ptr<Preset>> m_presets;
};

} // namespace PaperTypes
