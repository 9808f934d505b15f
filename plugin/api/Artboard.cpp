/*
 * Reads, moves, fills and creates artboards through the host's artboard list. An object holds only
 * an index, and its methods build a fresh list and properties object when they need them, so
 * nothing is cached between calls. SetPosition() and SetName() work on a local properties object;
 * AddNew() or Update() hands it to the list. setBounds() relies on content(), which in turn relies
 * on bounds() to choose the layers.
 */
#include "plugin/api/Artboard.h"

#include "plugin/api/Document.h"
#include "plugin/api/raiseOnError.h"
#include "plugin/host/Suites.h"

namespace api {

namespace {

// The host keeps artboard positions in single precision.
AIRealRect singlePrecision(const plugin::logic::Bounds &b)
{
    // Each edge goes through float and back, so 0.1 is passed on as about 0.1000000015.
    return { double(float(b.left)), double(float(b.top)), double(float(b.right)),
        double(float(b.bottom)) };
}

} // namespace

std::int32_t Artboard::count()
{
    ai_ArtboardID count = 0;
    raiseOnError(ai::ArtboardList().GetCount(count),
        "ai::ArtboardList::GetCount() failed in Artboard::count()");
    return count;
}

// The default-name flag is required by the call but not used: a generic name is returned like any
// other.
std::string Artboard::name() const
{
    ai::UnicodeString name;
    bool isDefault = false;
    raiseOnError(ai::ArtboardUtils::GetArtboardName(m_index, name, isDefault),
        "ai::ArtboardUtils::GetArtboardName() failed in Artboard::name()");
    return name.as_UTF8();
}

plugin::logic::Bounds Artboard::bounds() const
{
    const ai::ArtboardList list;
    ai::ArtboardProperties properties;
    const char *text = "ai::ArtboardProperties::GetPosition() failed in Artboard::bounds()";
    // Whatever error the lookup gives, the caller sees kBadParameterErr; errors from GetPosition()
    // below keep their own code.
    if (list.GetArtboardProperties(m_index, properties) != kNoErr)
        raiseOnError(kBadParameterErr, text);
    AIRealRect position;
    raiseOnError(properties.GetPosition(position), text);
    return { position.left, position.top, position.right, position.bottom };
}

// The same lookup as in bounds(), but a failure is the answer rather than an exception.
bool Artboard::isValid() const
{
    ai::ArtboardProperties properties;
    return ai::ArtboardList().GetArtboardProperties(m_index, properties) == kNoErr;
}

void Artboard::setBounds(const plugin::logic::Bounds &bounds, bool moveContent)
{
    // The content must be collected before the position changes, because content() compares layers
    // with the artboard's current bounds; afterwards it would find the art at the new place.
    // Without `moveContent` the wrapper is empty, its count is 0 and the loop below does nothing.
    const ArtSet content = moveContent ? this->content() : ArtSet();
    ai::ArtboardList list;
    ai::ArtboardProperties properties;
    AIRealRect old;
    AIErr error = list.GetArtboardProperties(m_index, properties);
    // The position is read only if the lookup succeeded; either error is reported under the one
    // text.
    raiseOnError(error ? error : properties.GetPosition(old),
        "ai::ArtboardProperties::GetPosition() failed in ArtBoard::setBounds()");
    raiseOnError(properties.SetPosition(singlePrecision(bounds)),
        "ai::ArtboardProperties::SetPosition() failed in ArtBoard::setBounds()");
    raiseOnError(list.Update(m_index, properties),
        "ai::ArtboardList::Update() failed in ArtBoard::setBounds()");

    AIRealMatrix move;
    // The shift is new corner minus old: left 10 to 110 and top 50 to 20 moves content by (100,
    // -30). A resize that keeps the top-left corner gives a zero shift.
    sAIRealMath->AIRealMatrixSetTranslate(&move, bounds.left - old.left, bounds.top - old.top);
    for (std::size_t i = 0; i < content.count(); ++i) {
        raiseOnError(sAITransformArt->TransformArt(content.getItem(i).handle(), &move, 1.0,
                         kTransformObjects | kTransformChildren),
            "AITransformArtSuite::TransformArt() failed in ArtBoard::setBounds()");
    }
}

// Layers are chosen whole by their artwork bounds, so a returned group may also hold art that lies
// outside the artboard. An invalid index throws from bounds() before any layer is examined.
ArtSet Artboard::content() const
{
    ArtSet set = ArtSet::construct();
    const plugin::logic::Bounds board = bounds();
    for (const plugin::logic::LayerPtr &layer : Document().enumLayers(false)) {
        if (!layer->findArtworkBounds().intersects(board))
            continue;
        AIArtHandle group = nullptr;
        raiseOnError(sAIArt->GetFirstArtOfLayer(static_cast<Layer &>(*layer).handle(), &group),
            "AIArtSuite::GetFirstArtOfLayer() failed in Artboard::content()");
        // A layer may yield no group; a null handle must not be added to the set.
        if (group)
            set.append(ArtAny(group));
    }
    return set;
}

std::shared_ptr<Artboard> Artboard::makeNew(
    const std::string &name, const plugin::logic::Bounds &bounds)
{
    ai::ArtboardProperties properties;
    // The position is tested before AddNew(), so bounds outside the canvas fail with the list
    // still untouched.
    if (AIErr error = properties.SetPosition(singlePrecision(bounds))) {
        raiseOnError(error,
            error == kAIArtboardOutOfCanvasErr
                ? "Unable to create backside artboard. Please make sure there is enough space and "
                  "try again."
                : "ai::ArtboardProperties::SetPosition() failed in Artboard::makeNew()");
    }
    ai::ArtboardList list;
    ai_ArtboardID index = 0;
    raiseOnError(list.AddNew(properties, &index),
        "ai::ArtboardList::AddNew() failed in Artboard::makeNew()");
    // The entry was added without this name; setting it changes only the local properties until
    // Update() writes them to the index AddNew() returned.
    raiseOnError(properties.SetName(ai::UnicodeString(name, kAIUTF8CharacterEncoding)),
        "ai::ArtboardProperties::SetName() failed in Artboard::makeNew()");
    raiseOnError(
        list.Update(index, properties), "ai::ArtboardList::Update() failed in Artboard::makeNew()");
    return std::make_shared<Artboard>(index);
}

} // namespace api
