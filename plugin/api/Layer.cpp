/*
 * Reads and changes one layer through host calls on the wrapper's handle; nothing is cached, so
 * each getter shows the layer's present state. Attribute calls, the bounds and the child list
 * report the host's code through raiseOnError(), while deletion, navigation and firstArt() give
 * the text alone. Navigation returns new wrappers that do not own their layers, so dropping one
 * leaves the document unchanged.
 */
#include "plugin/api/Layer.h"

#include "plugin/api/ArtSet.h"
#include "plugin/api/raiseOnError.h"
#include "plugin/host/Suites.h"

namespace api {

namespace {

// The "no code" rows: the host's code is not part of the message.
void raiseWithoutCode(AIErr code, const char *text)
{
    if (code != kNoErr)
        throw PluginException(text);
}

} // namespace

std::string Layer::name() const
{
    ai::UnicodeString title;
    raiseOnError(sAILayer->GetLayerTitle(handle(), title),
        "AILayerSuite::GetLayerTitle() failed in Layer::name()");
    return title.as_UTF8();
}

void Layer::setName(const std::string &text)
{
    // The bytes are taken as UTF-8, the encoding that name() returns.
    raiseOnError(
        sAILayer->SetLayerTitle(handle(), ai::UnicodeString(text, kAIUTF8CharacterEncoding)),
        "AILayerSuite::SetLayerTitle() failed in Layer::setName()");
}

bool Layer::visible() const
{
    AIBoolean visible = kAIFalse;
    raiseOnError(sAILayer->GetLayerVisible(handle(), &visible),
        "AILayerSuite::GetLayerVisible() failed in Layer::visible()");
    return visible != kAIFalse;
}

void Layer::setVisible(bool on)
{
    raiseOnError(sAILayer->SetLayerVisible(handle(), on ? kAITrue : kAIFalse),
        "AILayerSuite::SetLayerVisible() failed in Layer::setVisible()");
}

bool Layer::locked() const
{
    // The host keeps the opposite property, editable, so the answer is inverted: kAIFalse there
    // means locked.
    AIBoolean editable = kAITrue;
    raiseOnError(sAILayer->GetLayerEditable(handle(), &editable),
        "AILayerSuite::GetLayerEditable() failed in Layer::locked()");
    return editable == kAIFalse;
}

void Layer::lock()
{
    raiseOnError(sAILayer->SetLayerEditable(handle(), kAIFalse),
        "AILayerSuite::SetLayerEditable() failed in Layer::lock()");
}

void Layer::unlock()
{
    raiseOnError(sAILayer->SetLayerEditable(handle(), kAITrue),
        "AILayerSuite::SetLayerEditable() failed in Layer::unlock()");
}

plugin::logic::Bounds Layer::findArtworkBounds() const
{
    // A named local, because the set has to stay alive while the host works with its handle.
    const ArtSet art(*this);
    AIRealRect rect;
    raiseOnError(sAIRasterize->ComputeArtBounds(art.handle(), &rect, kAIFalse),
        "AIRasterizeSuite::ComputeArtBounds() failed in Layer::findArtworkBounds()");
    return { rect.left, rect.top, rect.right, rect.bottom };
}

void Layer::deleteLayer()
{
    raiseWithoutCode(sAILayer->DeleteLayer(handle()),
        "AILayerSuite::DeleteLayer() failed in Layer::deleteLayer()");
    // Reached only once the host has deleted the layer; after a failure the wrapper keeps its
    // handle. As the wrapper is not an owner, reset() does not delete the layer a second time.
    // Other wrappers of the same layer are not cleared and must not be used any more.
    reset(nullptr, false);
}

Layer Layer::parent() const
{
    AILayerHandle parent = nullptr;
    // Having no parent is not an error here: a null handle becomes an empty wrapper, and only an
    // error code throws. previous() and next() work the same way.
    raiseWithoutCode(sAILayer->GetLayerParent(handle(), &parent),
        "AILayerSuite::GetLayerParent() failed in Layer::parent()");
    return Layer(parent);
}

Layer Layer::previous() const
{
    AILayerHandle previous = nullptr;
    raiseWithoutCode(sAILayer->GetPrevLayer(handle(), &previous),
        "AILayerSuite::GetPrevLayer() failed in Layer::previous()");
    return Layer(previous);
}

Layer Layer::next() const
{
    AILayerHandle next = nullptr;
    raiseWithoutCode(sAILayer->GetNextLayer(handle(), &next),
        "AILayerSuite::GetNextLayer() failed in Layer::next()");
    return Layer(next);
}

ArtAny Layer::firstArt() const
{
    AIArtHandle art = nullptr;
    raiseWithoutCode(sAIArt->GetFirstArtOfLayer(handle(), &art),
        "AIArtSuite::GetFirstArtOfLayer() failed in Layer::firstArt()");
    return ArtAny(art);
}

std::vector<std::shared_ptr<Layer>> Layer::enumChildren() const
{
    std::vector<std::shared_ptr<Layer>> children;
    AILayerHandle child = nullptr;
    raiseOnError(sAILayer->GetLayerFirstChild(handle(), &child),
        "AILayerSuite::GetLayerFirstChild() failed in Layer::enumChildren()");
    while (child) {
        children.push_back(std::make_shared<Layer>(child));
        // The current handle is passed by value before the call overwrites `child` with the next
        // sibling; null ends the loop.
        raiseOnError(sAILayer->GetNextLayer(child, &child),
            "AILayerSuite::GetNextLayer() failed in Layer::enumChildren()");
    }
    return children;
}

} // namespace api
