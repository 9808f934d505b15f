/*
 * Stores an element's dieline, paper and display settings as properties and derives a side
 * material, a status and a size from them. Property writes pass assignProperty, which replaces
 * unknown engine and flute values, and dataPropertyUpdated then carries changes of side image and
 * tint into the side material. Geometry passes come in through updateFromGeometry: the start sets
 * the status to Processing, the end turns problem levels into a status and the bounding box into a
 * size. Status and size live in members outside the property store.
 */
#include "app/model/QuorvelElement.h"

#include "app/common/FileUtils.h"
#include "app/common/Settings.h"
#include "app/model/SideMaterial.h"
#include "app/model/geometry/ElementGeometry.h"
#include "fold/problems/catalogue.h"
#include "toolbox/logger/logstream.h"
#include "toolbox/qt/images/ImageReading.h"
#include "toolbox/qt/model/Document.h"

#include <QDir>
#include <QImage>

#include <cmath>

namespace app::model {
namespace {

using toolbox::paper::universal_t;
using toolbox::physical::units::Centimeters;
using toolbox::qt::model::ImageObject;
using toolbox::qt::model::ImageObjectPtr;
using toolbox::qt::model::variantFromStore;

const QString kDieline = QStringLiteral("dieline");
const QString kThickness = QStringLiteral("thickness");
const QString kMaterialFront = QStringLiteral("materialFront");
const QString kMaterialBack = QStringLiteral("materialBack");
const QString kSideResourceName = QStringLiteral("sideResourceName");
const QString kSideTintColor = QStringLiteral("sideTintColor");
const QString kBackside = QStringLiteral("backside");
const QString kHighQualityArtwork = QStringLiteral("highQualityArtwork");
const QString kOverrideFrontLayer = QStringLiteral("overrideFrontLayer");
const QString kOverrideBackLayer = QStringLiteral("overrideBackLayer");
const QString kLod = QStringLiteral("lod");
const QString kEngine = QStringLiteral("engine");
const QString kFlute = QStringLiteral("flute");
const QString kAnimation = QStringLiteral("animation");
const QString kSavedUri = QStringLiteral("savedUri");

QVariant centimetres(double value)
{
    return toolbox::paper::variantFromUniversal(universal_t(value, Centimeters));
}

// The value of an enumeration property as one of its members. A number outside 0 .. last,
// however it arrives (a member cast from a bad number, an int, a text, a value of another
// enumeration), becomes `fallback` with a warning: a stored engine version must always name
// an engine that exists. Numbers are read at full width, since converting into the enum
// would truncate them first. Values that are no number at all are left to the store's own
// conversion, which reports them and uses the default.
template <typename Enum>
QVariant knownMember(const QString &key, const QVariant &value, Enum last, Enum fallback)
{
    qint64 number = 0;
    // Holding the right type proves nothing about the number, since a cast can put 99 into the
    // enum, so this case goes through the range test too.
    if (value.userType() == qMetaTypeId<Enum>()) {
        number = value.value<Enum>();
    } else if (value.userType() >= QMetaType::User) {
        // The store would take a value of another user type unconverted.
        toolbox::logger::warningLine() << "Value of type " << value.typeName() << " for " << key
                                       << " replaced by " << int(fallback);
        return QVariant::fromValue(fallback);
    } else if (value.userType() == QMetaType::Double || value.userType() == QMetaType::Float) {
        // Qt's own rounding of a huge or undefined double into an integer is undefined.
        const double real = value.toDouble();
        // With the limit, 2.4 becomes 2 and 2.5 becomes 3, while NaN and 1e12 become -1, which the
        // range test below turns into the fallback.
        number = std::isfinite(real) && std::abs(real) < 1e9 ? qint64(std::round(real)) : -1;
    } else {
        bool isNumber = false;
        // A text such as "3" is read as 3, while "abc" clears the flag.
        number = value.toLongLong(&isNumber);
        if (!isNumber)
            return value;
    }
    // Takes the members to run from 0 to `last` without gaps; a number inside a gap would pass.
    if (number >= 0 && number <= last)
        return QVariant::fromValue(Enum(number));
    toolbox::logger::warningLine()
        << "Unknown " << key << " value " << number << " replaced by " << int(fallback);
    return QVariant::fromValue(fallback);
}

// Side images are named by their bare file name inside the side-images folder. A name from
// a project file is untrusted: it must not reach files elsewhere.
bool isSideImageFileName(const QString &name)
{
    // Two dots in a row are refused anywhere, so "a..b.png" fails as well. The colon rules out
    // drive prefixes such as "C:" and Qt resource paths. An empty name passes, so the caller tests
    // for that first.
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QLatin1String("..")) && !name.contains(QLatin1Char(':'))
        && !QDir::isAbsolutePath(name);
}

bool isFinite(const QuorvelElement::box_t &box)
{
    // One infinity or NaN is enough to refuse the box. The later test of max against min would not
    // do, as an infinite maximum passes it.
    for (double value : box) {
        if (!std::isfinite(value))
            return false;
    }
    return true;
}

// A side image whose header declares too many pixels is left out, with an error in the log.
QImage loadSideImageFile(const QString &path)
{
    // Just the size error is handled here; other exceptions go on to the caller. The null image
    // returned leaves the side without a picture.
    try {
        return toolbox::qt::images::load(path);
    } catch (const toolbox::qt::images::ImageTooLarge &tooLarge) {
        toolbox::logger::errorLine() << tooLarge.message();
        return QImage();
    }
}

} // namespace

QuorvelElement::QuorvelElement(toolbox::qt::model::Document *doc)
    : Element(doc)
    , m_meta(std::make_shared<QuorvelElementMeta>())
{
    // Read once, as the registered default of this element, so a later change of the setting does
    // not reach it.
    const bool highQuality
        = app::settings()->get(QStringLiteral("HighQualityArtworkByDefault"), false).toBool();

    const auto drawing = toolbox::qt::model::create<DieDrawing>(doc);
    const auto front = toolbox::qt::model::create<Material>(doc);
    const auto back = toolbox::qt::model::create<Material>(doc);

    const QVariant none = boundNone();
    registerDataProperty("dieline", variantFromStore(drawing), none, none, Submodel);
    // The thinnest allowed paper is both the default and the lower bound.
    registerDataProperty("thickness", centimetres(kMinThicknessCm), centimetres(kMinThicknessCm),
        centimetres(kMaxThicknessCm), Value);
    registerDataProperty("materialFront", variantFromStore(front), none, none, Submodel);
    registerDataProperty("materialBack", variantFromStore(back), none, none, Submodel);
    registerDataProperty("sideResourceName", QString(), none, none, Value);
    registerDataProperty("sideTintColor", QColor(Qt::white), none, none, Value);
    registerDataProperty("backside", false, none, none, Value);
    registerDataProperty("highQualityArtwork", highQuality, none, none, Value);
    registerDataProperty("overrideFrontLayer", QString(), none, none, Value);
    registerDataProperty("overrideBackLayer", QString(), none, none, Value);
    // Registered without bounds, as is the animation value below, so a range has to be kept by the
    // callers.
    registerDataProperty("lod", 0.5, none, none, Value);
    registerDataProperty("engine", QVariant::fromValue(quorvel::V4), none, none, Value);
    // A new element starts with Horizontal, whereas an unknown flute number is replaced by Off in
    // assignProperty.
    registerDataProperty("flute", qvariantFromPaperFlute(quorvel::Horizontal), none, none, Value);
    registerDataProperty("animation", 1.0, none, none, Value);
    registerDataProperty("savedUri", QString(), none, none, Value);
    // Written once a pull has succeeded, after the pull's own undo step: recorded, it would
    // be a step of its own that undoes nothing the user sees.
    setDataPropertyParticipation(QStringLiteral("savedUri"), Serialized);

    // Made after the properties are registered, because its image and tint are read from them.
    // Until this point dataPropertyUpdated returns early, so the first values have to be copied by
    // hand.
    m_sideMaterial = SideMaterial::create();
    m_sideMaterial->set_rgbImage(loadSideImage(get_sideResourceName()));
    m_sideMaterial->set_rgbTint(get_sideTintColor());
}

QuorvelElement::~QuorvelElement() = default;

DieDrawingPtr QuorvelElement::dieline() const { return submodel<DieDrawing>("dieline"); }

MaterialPtr QuorvelElement::materialFront() const { return submodel<Material>("materialFront"); }

MaterialPtr QuorvelElement::materialBack() const { return submodel<Material>("materialBack"); }

universal_t QuorvelElement::get_thickness() const { return propertyAsUniversal(*this, kThickness); }

void QuorvelElement::set_thickness(const universal_t &thickness)
{
    // The length keeps its unit inside the variant; the bounds given at registration are in
    // centimetres.
    set_dataProperty(kThickness, toolbox::paper::variantFromUniversal(thickness));
}

QString QuorvelElement::get_sideResourceName() const
{
    return get_dataProperty(kSideResourceName).toString();
}

void QuorvelElement::set_sideResourceName(const QString &name)
{
    set_dataProperty(kSideResourceName, name);
}

QColor QuorvelElement::get_sideTintColor() const { return propertyAsColor(*this, kSideTintColor); }

void QuorvelElement::set_sideTintColor(const QColor &colour)
{
    set_dataProperty(kSideTintColor, colour);
}

bool QuorvelElement::get_backside() const { return getBoolProperty(kBackside); }

void QuorvelElement::set_backside(bool backside) { set_dataProperty(kBackside, backside); }

bool QuorvelElement::get_highQualityArtwork() const { return getBoolProperty(kHighQualityArtwork); }

void QuorvelElement::set_highQualityArtwork(bool highQuality)
{
    set_dataProperty(kHighQualityArtwork, highQuality);
}

QString QuorvelElement::get_overrideFrontLayer() const
{
    return get_dataProperty(kOverrideFrontLayer).toString();
}

void QuorvelElement::set_overrideFrontLayer(const QString &layer)
{
    set_dataProperty(kOverrideFrontLayer, layer);
}

QString QuorvelElement::get_overrideBackLayer() const
{
    return get_dataProperty(kOverrideBackLayer).toString();
}

void QuorvelElement::set_overrideBackLayer(const QString &layer)
{
    set_dataProperty(kOverrideBackLayer, layer);
}

double QuorvelElement::get_lod() const { return getDoubleProperty(kLod); }

void QuorvelElement::set_lod(double lod) { set_dataProperty(kLod, lod); }

quorvel::QuorvelVersion QuorvelElement::get_engine() const
{
    // A value that cannot be read as a version gives V1, unlike the default and the replacement on
    // writing, which are both V4.
    return propertyAsEngineVersion(*this, kEngine);
}

void QuorvelElement::set_engine(quorvel::QuorvelVersion engine)
{
    set_dataProperty(kEngine, quorvel::variantFromQuorvelVersion(engine));
}

quorvel::PaperFluteSimulation QuorvelElement::get_flute() const
{
    return propertyAsFlute(*this, kFlute);
}

void QuorvelElement::set_flute(quorvel::PaperFluteSimulation flute)
{
    setFluteProperty(*this, kFlute, flute);
}

double QuorvelElement::get_animation() const { return getDoubleProperty(kAnimation); }

void QuorvelElement::set_animation(double animation) { set_dataProperty(kAnimation, animation); }

QString QuorvelElement::get_savedUri() const { return get_dataProperty(kSavedUri).toString(); }

void QuorvelElement::set_savedUri(const QString &uri) { set_dataProperty(kSavedUri, uri); }

void QuorvelElement::setStatus(QuorvelGeometryStatus status)
{
    // Listeners hear of real changes only: two passes started in a row emit statusChanged once.
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged();
}

void QuorvelElement::setSideImage(const QString &name, const QImage &picture)
{
    // The pair is stored before the name is written. That write leads through dataPropertyUpdated
    // to loadSideImage, which finds the picture by this name; in the other order it would look for
    // a file instead.
    m_givenSideName = name;
    m_givenSidePicture = picture;
    // With the name unchanged, the property has no change to report, so the new picture is loaded
    // directly.
    if (get_sideResourceName() == name)
        m_sideMaterial->set_rgbImage(loadSideImage(name));
    else
        set_sideResourceName(name);
}

// Returns an image object even when there is no picture: an empty, refused or too large image
// gives an object around a null QImage. The document must exist, as it is used without a test.
ImageObjectPtr QuorvelElement::loadSideImage(const QString &name) const
{
    QImage image;
    if (!name.isEmpty()) {
        // The given picture wins over a file of the same name and needs no file at all. The last
        // pair alone is remembered: after "a" and then "b" were given, going back to "a" looks in
        // the folder.
        if (name == m_givenSideName)
            image = m_givenSidePicture;
        else if (isSideImageFileName(name))
            image = loadSideImageFile(aux::sideImagePath(name));
        else
            toolbox::logger::warningLine()
                << "Side image name refused, not a file name of the side-images folder: " << name;
    }
    // Made silently: the side image follows the element's own (recorded) change.
    auto object = std::make_shared<ImageObject>(document(), image);
    // The object is built directly with make_shared, so it is made known to the document here.
    document()->registerStore(object);
    return object;
}

void QuorvelElement::geometryPassStarted() { setStatus(Processing); }

// The status is set first and the size after it, so a listener of statusChanged still sees the
// size of the previous pass. Whoever needs both should wait for geometryChanged, which comes last.
void QuorvelElement::geometryPassFinished(const std::vector<int> &problemLevels, const box_t &box)
{
    QuorvelGeometryStatus status = OK;
    // The worst level decides: 0, 1, 0 gives Warning and 1, 2, 1 gives Error, where the loop can
    // stop because nothing ranks higher. An empty list stays OK.
    for (int level : problemLevels) {
        if (level == 2) {
            status = Error;
            break;
        }
        if (level != 0)
            status = Warning;
    }
    setStatus(status);

    // A flat or empty model (max not above min on some axis) or a box that is not a number
    // has no size.
    bool usable = isFinite(box);
    // The box holds the three minima at 0 to 2 and the maxima at 3 to 5, so axis 1 compares box[4]
    // with box[1].
    for (int axis = 0; usable && axis < 3; ++axis)
        usable = box[axis + 3] > box[axis];

    // The value -1 on all three axes means that there is no size.
    double extent[3] = { -1.0, -1.0, -1.0 };
    if (usable) {
        // The axis-aligned box of the transformed box: the translation moves it only.
        const sMatrix4x4 t = get_transform();
        const double half[3]
            = { (box[3] - box[0]) / 2, (box[4] - box[1]) / 2, (box[5] - box[2]) / 2 };
        // Each row adds up the half sizes weighted by absolute coefficients, so that opposite
        // signs cannot cancel out. A 4 x 2 x 1 box has halves 2, 1 and 0.5; turned by 90 degrees
        // about z, row 0 gives 2 * 1 = 2 and row 1 gives 2 * 2 = 4, so the result is 2 x 4 x 1.
        // The translation in m[12] to m[14] is not read.
        for (int row = 0; row < 3; ++row) {
            extent[row] = 2
                * (std::abs(double(t.m[row])) * half[0] + std::abs(double(t.m[4 + row])) * half[1]
                    + std::abs(double(t.m[8 + row])) * half[2]);
        }
        // A finite box can still give an infinite or undefined extent through the matrix. One such
        // axis discards all three, so the size is never partly valid.
        if (!std::isfinite(extent[0]) || !std::isfinite(extent[1]) || !std::isfinite(extent[2]))
            extent[0] = extent[1] = extent[2] = -1.0;
    }
    // The existing object is updated in place, so those who hold it see the new size. The lengths
    // are in centimetres, including the -1 marks.
    m_meta->setLength(universal_t(extent[0], Centimeters));
    m_meta->setWidth(universal_t(extent[1], Centimeters));
    m_meta->setHeight(universal_t(extent[2], Centimeters));
    // Emitted for a box without a size too, because the fold result may have changed all the same.
    emit geometryChanged();
}

void QuorvelElement::updateFromGeometry(const ElementGeometry &geometry, bool finished)
{
    if (!finished) {
        geometryPassStarted();
        return;
    }
    const ElementSnapshotPtr snapshot = geometry.snapshot();
    // Without a snapshot there is nothing to evaluate: status and size stay as they were and no
    // signal is sent.
    if (!snapshot)
        return;
    std::vector<int> levels;
    levels.reserve(snapshot->problems().size());
    // The levels become plain numbers here, and geometryPassFinished compares them with 0 and 2,
    // so the numbering of app::problems::level has to agree with it.
    for (const auto &problem : snapshot->problems())
        levels.push_back(int(app::problems::level(problem)));
    geometryPassFinished(levels, snapshot->boundingBox());
}

void QuorvelElement::dataPropertyUpdated(const QString &key)
{
    // The base class handles the change first, before the side material follows.
    Element::dataPropertyUpdated(key);
    if (!m_sideMaterial)
        return; // still constructing
    // Doing this here instead of in the setters also covers writes that reach the property by its
    // key.
    if (key == kSideResourceName)
        m_sideMaterial->set_rgbImage(loadSideImage(get_sideResourceName()));
    else if (key == kSideTintColor)
        m_sideMaterial->set_rgbTint(get_sideTintColor());
}

bool QuorvelElement::assignProperty(
    const QString &key, sDataPropertyInfo &info, const QVariant &value)
{
    // The value is replaced before the store sees it, so an unknown number is not what gets
    // assigned. V4 serves as both the last member and the replacement: an engine added after it
    // would be turned into V4 until the third argument names the new one.
    if (key == kEngine)
        return Element::assignProperty(
            key, info, knownMember(key, value, quorvel::V4, quorvel::V4));
    // Vertical is the upper end of the range here, and an unknown flute turns the simulation off
    // instead of picking a direction.
    if (key == kFlute)
        return Element::assignProperty(
            key, info, knownMember(key, value, quorvel::Vertical, quorvel::Off));
    return Element::assignProperty(key, info, value);
}

} // namespace app::model
