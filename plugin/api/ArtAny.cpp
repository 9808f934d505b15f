/*
 * Walks the host's art tree and reads properties of single art objects through the art suite.
 * parent(), firstChild() and nextSibling() make one host call and wrap the handle they get without
 * owning it. A null handle gives an empty wrapper, which is what ends the loops in children(),
 * followingSiblings(), labelName() and isHidden(). Host error codes go to raiseOnError with a text
 * naming the method.
 */
#include "plugin/api/ArtAny.h"

#include "plugin/api/raiseOnError.h"
#include "plugin/host/Suites.h"

namespace api {

ArtAny ArtAny::parent() const
{
    if (isEmpty())
        return {};
    AIArtHandle parent = nullptr;
    raiseOnError(sAIArt->GetArtParent(handle(), &parent),
        "AIArtSuite::GetArtParent() failed in ArtAny::parent()");
    return ArtAny(parent);
}

ArtAny ArtAny::firstChild() const
{
    if (isEmpty())
        return {};
    AIArtHandle child = nullptr;
    raiseOnError(sAIArt->GetArtFirstChild(handle(), &child),
        "AIArtSuite::GetArtFirstChild() failed in ArtAny::firstChild()");
    return ArtAny(child);
}

ArtAny ArtAny::nextSibling() const
{
    if (isEmpty())
        return {};
    AIArtHandle sibling = nullptr;
    raiseOnError(sAIArt->GetArtSibling(handle(), &sibling),
        "AIArtSuite::GetArtSibling() failed in ArtAny::nextSibling()");
    return ArtAny(sibling);
}

// The list is complete before the caller sees it, so the caller's loop does not depend on sibling
// links that its own edits may change. An empty wrapper or childless art gives an empty vector.
std::vector<ArtAny> ArtAny::children() const
{
    std::vector<ArtAny> result;
    for (ArtAny child = firstChild(); !child.isEmpty(); child = child.nextSibling())
        result.push_back(child);
    return result;
}

std::vector<ArtAny> ArtAny::followingSiblings() const
{
    std::vector<ArtAny> result;
    for (ArtAny sibling = nextSibling(); !sibling.isEmpty(); sibling = sibling.nextSibling())
        result.push_back(sibling);
    return result;
}

short ArtAny::type() const
{
    short type = kUnknownArt;
    raiseOnError(
        sAIArt->GetArtType(handle(), &type), "AIArtSuite->GetArtType() failed in ArtAny::type().");
    return type;
}

ai::UnicodeString ArtAny::name() const
{
    ai::UnicodeString name;
    raiseOnError(sAIArt->GetArtName(handle(), name, nullptr),
        "AIArtSuite->GetArtName() failed in ArtAny::name().");
    return name;
}

// Tells a name given by the user from one the host made up, which name() returns without
// distinction.
ai::UnicodeString ArtAny::readNonDefaultName() const
{
    ai::UnicodeString name;
    AIBoolean isDefault = kAIFalse;
    raiseOnError(sAIArt->GetArtName(handle(), name, &isDefault),
        "AIArtSuite->GetArtName() failed in ArtAny::readNonDefaultName().");
    return isDefault ? ai::UnicodeString() : name;
}

// The search starts at the parent and stops at the nearest compound path. A path "a" inside a
// compound path "b" gives "b"; if "b" is only a default name the result is empty, with no fall
// back to "a".
ai::UnicodeString ArtAny::labelName() const
{
    for (ArtAny ancestor = parent(); !ancestor.isEmpty(); ancestor = ancestor.parent()) {
        if (ancestor.type() == kCompoundPathArt)
            return ancestor.readNonDefaultName();
    }
    return readNonDefaultName();
}

AIRealRect ArtAny::bounds() const
{
    AIRealRect bounds;
    raiseOnError(sAIArt->GetArtBounds(handle(), &bounds),
        "AIArtSuite->GetArtBounds() failed in ArtAny::bounds().");
    return bounds;
}

bool ArtAny::hasAttributes(std::int32_t mask) const
{
    if (isEmpty())
        return false;
    std::int32_t attributes = 0;
    raiseOnError(sAIArt->GetArtUserAttr(handle(), mask, &attributes),
        "AIArtSuite::GetArtUserAttr() failed in ArtAny::hasAttributes()");
    // Comparing with the whole mask demands all bits: mask 6 with attributes 2 gives 2, not 6, so
    // false. A mask of 0 is true for any non-empty art.
    return (attributes & mask) == mask;
}

bool ArtAny::isHidden() const
{
    // Starts from a borrowed wrapper of this art, so climbing leaves this object and its ownership
    // alone.
    for (ArtAny art(handle()); !art.isEmpty(); art = art.parent()) {
        std::int32_t attributes = 0;
        raiseOnError(sAIArt->GetArtUserAttr(art.handle(), kArtHidden, &attributes),
            "AIArtSuite::GetArtUserAttr() failed in ArtAny::isHidden()");
        if (attributes & kArtHidden)
            return true;
    }
    return false;
}

bool ArtAny::hasFillOrStroke() const
{
    return sAIArt->ArtHasFill(handle()) || sAIArt->ArtHasStroke(handle());
}

} // namespace api
