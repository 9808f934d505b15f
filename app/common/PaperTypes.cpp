/*
 * Holds a list of paper presets as an editable Qt list model and carries it to and from disk.
 * Edits change m_presets in place and announce each change to the views, while loading and saving
 * pass plain lists of maps: loadTypes returns such a list without touching the model, and setItems
 * puts one in. Both setItems and writeTypes run every map through presetOf, which fills in missing
 * keys, so the readers may return incomplete entries. Before a save replaces the user's file,
 * protectUserFile copies it aside or refuses, if its content would be lost.
 */
#include "app/common/PaperTypes.h"

#include "app/common/Exception.h"
#include "app/common/FileUtils.h"
#include "toolbox/error/report.h"
#include "toolbox/logger/logstream.h"
#include "toolbox/qt/files/FreeNames.h"
#include "toolbox/qt/files/WriteError.h"
#include "translation/translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <thread>

namespace PaperTypes {

namespace {

// readJson accepts exactly this number. After raising it, files of the former version no longer
// load and are copied aside by the next save, unless readJson learns to read them.
constexpr int kFormatVersion = 2;
// Version of the XML list, counted apart from the JSON file's.
constexpr int kLegacyFormatVersion = 1;
constexpr double kMaxThickness = 1000.0; // points
constexpr int kMaxFlute = 2;

// The keys are shared by the maps and the JSON file, and some by the XML attributes. Renaming one
// makes files already saved lose that value: presetOf would put the default in its place.
const QString kName = QStringLiteral("name");
const QString kThickness = QStringLiteral("thickness");
const QString kImage = QStringLiteral("image");
const QString kTint = QStringLiteral("tint");
const QString kFlute = QStringLiteral("flute");
const QString kBuiltInResource = QStringLiteral(":/default-paper-types.json");

// A function and not a constant like the keys, so that the translation is looked up at each call
// and not during static initialisation.
QString untitled() { return translate("Main Window", "Untitled"); }

// A QColor value as it is, any other value as a colour name; invalid when unreadable.
QColor colourOf(const QVariant &value)
{
    if (value.userType() == QMetaType::QColor)
        return value.value<QColor>();
    const QString name = value.toString();
    // Checked first so that an unknown name doesn't make QColor print a warning.
    return QColor::isValidColor(name) ? QColor(name) : QColor();
}

// Defaults stand in for missing keys only. A value that is present goes through QVariant's
// conversion, so a thickness of "abc" becomes 0 and an empty name stays empty.
Preset presetOf(const QVariantMap &map)
{
    Preset preset;
    preset.name = map.value(kName, untitled()).toString();
    preset.thickness = map.value(kThickness, 0.0).toDouble();
    preset.image = map.value(kImage).toString();
    preset.tint = colourOf(map.value(kTint, QStringLiteral("#FFFFFF")));
    // A legacy preset without a tint, or a name no colour answers to, would otherwise turn
    // into black when saved: such edges keep the default white.
    if (!preset.tint.isValid())
        preset.tint = Qt::white;
    preset.flute = map.value(kFlute, 0).toInt();
    return preset;
}

// Counterpart of presetOf. The tint stays a QColor here, so a valid one keeps its transparency on
// the way from items() to setItems(), unlike in the file.
QVariantMap mapOf(const Preset &preset)
{
    return { { kName, preset.name }, { kThickness, preset.thickness }, { kImage, preset.image },
        { kTint, preset.tint }, { kFlute, preset.flute } };
}

QJsonObject jsonOf(const Preset &preset)
{
    // The file holds "#rrggbb" only; a tint's transparency is not kept.
    return { { kName, preset.name }, { kThickness, preset.thickness }, { kImage, preset.image },
        { kTint, preset.tint.name(QColor::HexRgb) }, { kFlute, preset.flute } };
}

// Where the earlier program version kept its list: beside our data folder's parent. Cleaned
// here because the system resolves ".." only through folders that exist, and the data folder
// may not have been made yet.
QString legacyFilePath()
{
    // With the data folder /a/b/c the result is /a/Quorvel/paper-types.xml.
    return QDir::toNativeSeparators(
        QDir::cleanPath(aux::dataFolder() + QStringLiteral("/../../Quorvel/paper-types.xml")));
}

// "<file>.bak", or "<file>.bak.1", "<file>.bak.2" ... when that is taken: earlier copies are
// never replaced.
QString freeBackupPath(const QString &path)
{
    const QString base = path + QStringLiteral(".bak");
    // An empty optional tells the search that this name is taken; n = 0 stands for the plain
    // ".bak" and n = 2 for ".bak.2".
    return toolbox::qt::files::firstFreeName(base, [&](int n) -> std::optional<QString> {
        const QString candidate = n == 0 ? base : base + QLatin1Char('.') + QString::number(n);
        if (toolbox::qt::files::nameIsTaken(candidate))
            return std::nullopt;
        return candidate;
    });
}

// Makes sure that replacing the user file loses nothing: a file of a newer format (a later
// program version's presets) is refused, one this version can't read is first copied aside.
void protectUserFile(const QString &path)
{
    if (!QFileInfo::exists(path))
        return;

    QString problem;
    QByteArray bytes;
    // A failed read doesn't end the save yet. It counts as an unreadable file, and the copy below
    // then decides whether the file may be replaced.
    try {
        bytes = aux::readFile(path);
    } catch (const Exception &e) {
        problem = e.message();
    }
    if (problem.isNull()) {
        // Broken JSON gives an empty object and thus an undefined version, which passes the test
        // below and is caught by readJson.
        const QJsonValue version
            = QJsonDocument::fromJson(bytes).object().value(QStringLiteral("version"));
        // Compared as a double because toInt, as used in readJson, takes a fraction or a number
        // too big for an int for a missing version: 2.5 is refused here as newer.
        if (version.isDouble() && version.toDouble() > kFormatVersion) {
            throw Exception(QStringLiteral("The file %1 holds paper type presets of the newer "
                                           "format version %2; it is left unchanged.")
                                .arg(path, QString::number(version.toDouble())));
        }
        try {
            // Only whether it throws matters. A file that reads well is replaced without a copy,
            // since its presets could have been loaded.
            Manager::readJson(bytes);
            return;
        } catch (const Exception &e) {
            problem = e.message();
        }
    }

    QString backup;
    try {
        backup = freeBackupPath(path);
    } catch (const toolbox::qt::files::WriteError &error) {
        // Turned into an Exception because that is what save and saveTypes catch.
        throw Exception(QStringLiteral("Can't keep a copy of the unreadable file %1; it is left "
                                       "unchanged. %2")
                            .arg(path, error.message()));
    }
    QFile unreadable(path);
    // QFile::copy doesn't overwrite, so a backup name taken since the search makes the copy fail
    // and the save stop, with both files intact.
    if (!unreadable.copy(backup)) {
        throw Exception(
            QStringLiteral("Can't keep a copy of the unreadable file %1 as %2; it is "
                           "left unchanged. %3.")
                .arg(path, backup, toolbox::qt::files::systemReason(unreadable.errorString())));
    }
    toolbox::logger::warningLine() << QStringLiteral("Paper type presets in %1 could not be "
                                                     "read (%2); kept a copy as %3")
                                          .arg(path, problem, backup);
}

} // namespace

Manager::Manager() = default;

Manager::~Manager() = default;

bool Manager::hasRow(int row) const { return row >= 0 && row < static_cast<int>(m_presets.size()); }

int Manager::rowCount(const QModelIndex &) const { return static_cast<int>(m_presets.size()); }

// A bad index or an unknown role gives an invalid QVariant, which views take as no data.
QVariant Manager::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !hasRow(index.row()))
        return {};
    const Preset &preset = *m_presets[index.row()];
    switch (role) {
    case NameRole:
        return preset.name;
    case ThicknessRole:
        return preset.thickness;
    case ImageRole:
        return preset.image;
    case TintRole:
        return preset.tint;
    case FluteRole:
        return preset.flute;
    default:
        return {};
    }
}

// Returns false and changes nothing for a foreign index, a row out of range or a role outside
// NameRole to FluteRole. Numbers out of range are not refused but pulled to the nearest limit: a
// thickness of 1500 is stored as 1000, a flute of 5 as 2.
bool Manager::setData(const QModelIndex &index, const QVariant &value, int role)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (index.row() < 0 || index.column() < 0 || index.model() != this || role < NameRole
        || role > FluteRole || !hasRow(index.row()))
        return false;

    Preset &preset = *m_presets[index.row()];
    switch (role) {
    case NameRole:
        preset.name = value.toString();
        break;
    case ThicknessRole: {
        const double thickness = value.toDouble();
        // "nan" reads as a number; it would make every later comparison meaningless.
        preset.thickness = std::isnan(thickness) ? 0.0 : std::clamp(thickness, 0.0, kMaxThickness);
        break;
    }
    case ImageRole:
        preset.image = value.toString();
        break;
    case TintRole:
        preset.tint = colourOf(value);
        break;
    case FluteRole:
        preset.flute = std::clamp(value.toInt(), 0, kMaxFlute);
        break;
    }
    // Without a list of roles the signal means that any of them may have changed, so views read
    // the whole row again.
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags Manager::flags(const QModelIndex &) const
{
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
}

// The names equal the keys of mapOf, so a delegate and a user of item() find a value under the
// same word.
QHash<int, QByteArray> Manager::roleNames() const
{
    return { { NameRole, "name" }, { ThicknessRole, "thickness" }, { ImageRole, "image" },
        { TintRole, "tint" }, { FluteRole, "flute" } };
}

QVariantMap Manager::item(int row) const
{
    return hasRow(row) ? mapOf(*m_presets[row]) : QVariantMap();
}

QVariantList Manager::items() const
{
    QVariantList list;
    list.reserve(static_cast<int>(m_presets.size()));
    for (const auto &preset : m_presets)
        list.append(mapOf(*preset));
    return list;
}

void Manager::setItems(const QVariantList &list)
{
    Q_ASSERT(QThread::currentThread() == thread());
    std::vector<std::unique_ptr<Preset>> presets;
    presets.reserve(list.size());
    // The new list is complete before the reset begins, so an exception while building it leaves
    // the model as it was.
    for (const QVariant &element : list)
        presets.push_back(std::make_unique<Preset>(presetOf(element.toMap())));

    beginResetModel();
    // The old presets move into the local vector and are destroyed when it goes out of scope,
    // after the views have been told of the reset.
    m_presets.swap(presets);
    endResetModel();
}

QVariantList Manager::defaults() const { return readBuiltIn(); }

void Manager::remove(int idx)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (!hasRow(idx))
        return;
    // Qt wants the row announced before it goes and the end reported after, or the views'
    // persistent indexes would point to wrong rows.
    beginRemoveRows(QModelIndex(), idx, idx);
    m_presets.erase(m_presets.begin() + idx);
    endRemoveRows();
}

void Manager::clone(int idx)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (!hasRow(idx))
        return;
    // A copy of the preset itself, not of the pointer, so later edits to one don't show in the
    // other.
    auto copy = std::make_unique<Preset>(*m_presets[idx]);
    beginInsertRows(QModelIndex(), idx + 1, idx + 1);
    // The copy lands right below its source: cloning row 2 makes row 3, and the former row 3
    // becomes row 4.
    m_presets.insert(m_presets.begin() + idx + 1, std::move(copy));
    endInsertRows();
}

int Manager::makeNew()
{
    Q_ASSERT(QThread::currentThread() == thread());
    auto preset = std::make_unique<Preset>();
    preset->name = untitled();
    preset->thickness = 0.0;
    preset->tint = QColor(255, 255, 255);
    // Differs from a map without a flute key, which presetOf reads as 0.
    preset->flute = 1;

    // The old count is the index of the appended row: with three presets, rows 0 to 2, the new one
    // is row 3. Callers get it back to find the preset.
    const int row = static_cast<int>(m_presets.size());
    beginInsertRows(QModelIndex(), row, row);
    m_presets.push_back(std::move(preset));
    endInsertRows();
    return row;
}

QString Manager::userFilePath()
{
    return QDir::toNativeSeparators(
        QDir(aux::dataFolder()).filePath(QStringLiteral("paper-types.json")));
}

// Takes the first source that can be read: the user's JSON file, the old XML list, then the
// built-in presets. An empty list in a readable file counts as a result and does not lead on to
// the next source.
QVariantList Manager::loadTypes()
{
    const QString userFile = userFilePath();
    if (QFileInfo::exists(userFile)) {
        try {
            return readJson(aux::readFile(userFile));
        } catch (const Exception &e) {
            // The file stays as it is; saving copies it aside before replacing it.
            toolbox::logger::warningLine()
                << QStringLiteral("Ignoring paper type presets in %1: %2")
                       .arg(userFile, e.message());
        }
    }

    const QString legacyFile = legacyFilePath();
    if (QFileInfo::exists(legacyFile)) {
        try {
            return readLegacyXml(aux::readFile(legacyFile));
        } catch (const Exception &) {
            // An unusable old list is no loss worth reporting: the built-in presets follow.
        }
    }
    return readBuiltIn();
}

// Takes the list from the caller and not from the model. A failure ends in the log, and the caller
// isn't told; save() is the variant that reports it and returns false.
void Manager::saveTypes(const QVariantList &list)
{
    try {
        writeTypes(list);
    } catch (const Exception &e) {
        toolbox::logger::errorLine()
            << QStringLiteral("Error saving paper type presets: ") + e.message();
    }
}

bool Manager::save() const
{
    try {
        writeTypes(items());
        return true;
    } catch (const Exception &e) {
        const QString message = translate("Paper", "The paper types were not saved.")
            + QLatin1Char('\n') + e.message();
        // The first text is for the user, translated and with the reason on a second line; the
        // second is the bare reason.
        toolbox::error::report(message.toStdString(), e.message().toStdString(),
            toolbox::error::location(
                "bool PaperTypes::Manager::save() const", std::this_thread::get_id()),
            toolbox::error::event::kError | toolbox::error::event::kWarning);
        return false;
    }
}

void Manager::writeTypes(const QVariantList &list)
{
    // Every entry goes through the same reading as setItems, so the file always has all five
    // keys with their types, whatever the caller's maps hold.
    QJsonArray types;
    for (const QVariant &element : list)
        types.append(jsonOf(presetOf(element.toMap())));
    const QJsonObject root { { QStringLiteral("version"), kFormatVersion },
        { QStringLiteral("types"), types } };

    const QString path = userFilePath();
    // Has to come before the write: when it throws, the write is never reached and the old file
    // stays in place.
    protectUserFile(path);
    aux::writeFile(path, QJsonDocument(root).toJson(QJsonDocument::Indented));
}

QVariantList Manager::readJson(const QByteArray &bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    // Text that doesn't parse gives a null document, so syntax errors end here as well as a
    // top-level array.
    if (!document.isObject())
        throw Exception(QStringLiteral("Unable to read save paper type information"));

    const QJsonObject root = document.object();
    // toInt gives -1 for a missing version, for text such as "2" and for a fraction, so all of
    // these are reported as no version.
    const int version = root.value(QStringLiteral("version")).toInt(-1);
    if (version == kFormatVersion) {
        // A missing list is an error, while an empty array is a valid list without presets.
        if (!root.contains(QStringLiteral("types")))
            throw Exception(QStringLiteral("Invalid paper type information format: no types"));
        return root.value(QStringLiteral("types")).toArray().toVariantList();
    }
    if (version == -1)
        throw Exception(QStringLiteral("Invalid paper type information format: no version"));
    throw Exception(QStringLiteral("Unsupported paper type information format"));
}

QVariantList Manager::readLegacyXml(const QByteArray &bytes)
{
    // The whole document is read before anything is judged, so a syntax error anywhere wins
    // over a wrong root, as with a tree parser.
    QXmlStreamReader xml(bytes);
    QString rootName;
    QString rootVersion;
    QVariantList types;
    // On a syntax error readNext gives Invalid and atEnd becomes true, so the loop ends and
    // hasError tells the cause afterwards.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        // The first start element is the root. Its name and version are only noted here and judged
        // after the loop.
        if (rootName.isNull()) {
            rootName = xml.qualifiedName().toString();
            rootVersion = attributes.value(QStringLiteral("version")).toString();
            continue;
        }
        // Matches at any depth below the root; other elements are passed over without an error.
        if (xml.qualifiedName() != QLatin1String("type"))
            continue;

        const QString name = attributes.value(kName).toString();
        bool isNumber = false;
        const float thickness = attributes.value(kThickness).toFloat(&isNumber);
        // "inf" and "nan" read as numbers but are no board thickness.
        if (name.isEmpty() || !isNumber || !std::isfinite(thickness))
            continue;
        // There is no flute attribute, so presetOf later sets 0. A missing or unknown side-tint
        // gives an invalid colour here, which presetOf turns into white.
        types.append(QVariantMap { { kName, name }, { kThickness, static_cast<double>(thickness) },
            { kImage, attributes.value(QStringLiteral("side-image")).toString() },
            { kTint, colourOf(attributes.value(QStringLiteral("side-tint")).toString()) } });
    }
    if (xml.hasError() || rootName.isNull())
        throw Exception(QStringLiteral("Invalid old paper types format: not xml"));
    if (rootName != QLatin1String("paper-types"))
        throw Exception(QStringLiteral("Invalid old paper types format: xml has wrong root tag"));
    bool isInt = false;
    if (rootVersion.toInt(&isInt) != kLegacyFormatVersion || !isInt)
        throw Exception(QStringLiteral("Unsupported old paper types format version"));
    return types;
}

// The last source for loadTypes, so it doesn't pass an Exception on: it logs the failure and gives
// an empty list.
QVariantList Manager::readBuiltIn()
{
    try {
        return readJson(aux::readFile(kBuiltInResource));
    } catch (const Exception &e) {
        toolbox::logger::errorLine()
            << QStringLiteral("Built-in paper type presets unreadable: ") + e.message();
        return {};
    }
}

} // namespace PaperTypes
