#include "tools/fake_illustrator/DocumentSuites.h"

#include "plugin/sdk/AIArtboard.h"
#include "tools/fake_illustrator/Host.h"

#include <cmath>

// The C faces of the artboard suite. The list handle stands for the current document's list;
// property records are the host's until disposed.
namespace fake_illustrator {

namespace {

Host &host() { return Host::current(); }

// Positions beyond this distance from the origin leave the canvas.
constexpr double kCanvasReach = 8192;

AIArtboardListRef kList = reinterpret_cast<AIArtboardListRef>(std::uintptr_t(1));

std::vector<sArtboard> *artboards(AIArtboardListRef list)
{
    sDocument *document = host().currentDocument();
    return document && list == kList ? &document->content.artboards : nullptr;
}

AIErr getArtboardList(AIArtboardListRef *list)
{
    if (AIErr error = host().enter("AIArtboardSuite::GetArtboardList"))
        return error;
    if (!host().currentDocument())
        return kNoDocumentErr;
    *list = kList;
    return kNoErr;
}

AIErr releaseArtboardList(AIArtboardListRef list)
{
    if (AIErr error = host().enter("AIArtboardSuite::ReleaseArtboardList"))
        return error;
    return list == kList ? kNoErr : kBadParameterErr;
}

AIErr getCount(AIArtboardListRef list, ai_ArtboardID *count)
{
    if (AIErr error = host().enter("AIArtboardSuite::GetCount"))
        return error;
    const auto *boards = artboards(list);
    if (!boards)
        return kBadParameterErr;
    *count = ai_ArtboardID(boards->size());
    return kNoErr;
}

AIErr init(AIArtboardPropertiesRef *properties)
{
    if (AIErr error = host().enter("AIArtboardSuite::Init"))
        return error;
    *properties = host().newArtboardProperties();
    host().artboardProperties(*properties)->bounds = { 0, 792, 612, 0 };
    return kNoErr;
}

AIErr dispose(AIArtboardPropertiesRef properties)
{
    if (AIErr error = host().enter("AIArtboardSuite::Dispose"))
        return error;
    return host().disposeArtboardProperties(properties) ? kNoErr : kBadParameterErr;
}

AIErr getArtboardProperties(
    AIArtboardListRef list, ai_ArtboardID index, AIArtboardPropertiesRef properties)
{
    if (AIErr error = host().enter("AIArtboardSuite::GetArtboardProperties"))
        return error;
    const auto *boards = artboards(list);
    sArtboard *record = host().artboardProperties(properties);
    if (!boards || !record || index < 0 || std::size_t(index) >= boards->size())
        return kBadParameterErr;
    *record = (*boards)[std::size_t(index)];
    return kNoErr;
}

AIErr getPosition(AIArtboardPropertiesRef properties, AIRealRect *position)
{
    if (AIErr error = host().enter("AIArtboardSuite::GetPosition"))
        return error;
    const sArtboard *record = host().artboardProperties(properties);
    if (!record)
        return kBadParameterErr;
    *position
        = { record->bounds.left, record->bounds.top, record->bounds.right, record->bounds.bottom };
    return kNoErr;
}

AIErr setPosition(AIArtboardPropertiesRef properties, const AIRealRect *position)
{
    if (AIErr error = host().enter("AIArtboardSuite::SetPosition"))
        return error;
    sArtboard *record = host().artboardProperties(properties);
    if (!record || position->left > position->right || position->bottom > position->top)
        return kBadParameterErr;
    for (const double edge : { position->left, position->top, position->right, position->bottom }) {
        if (std::abs(edge) > kCanvasReach)
            return kAIArtboardOutOfCanvasErr;
    }
    record->bounds = { position->left, position->top, position->right, position->bottom };
    return kNoErr;
}

AIErr getName(AIArtboardPropertiesRef properties, ai::UnicodeString &name)
{
    if (AIErr error = host().enter("AIArtboardSuite::GetName"))
        return error;
    const sArtboard *record = host().artboardProperties(properties);
    if (!record)
        return kBadParameterErr;
    name = ai::UnicodeString::FromUTF8(record->name);
    return kNoErr;
}

AIErr setName(AIArtboardPropertiesRef properties, const ai::UnicodeString &name)
{
    if (AIErr error = host().enter("AIArtboardSuite::SetName"))
        return error;
    sArtboard *record = host().artboardProperties(properties);
    if (!record)
        return kBadParameterErr;
    record->name = name.as_UTF8();
    return kNoErr;
}

AIErr addNew(AIArtboardListRef list, AIArtboardPropertiesRef properties, ai_ArtboardID *index)
{
    if (AIErr error = host().enter("AIArtboardSuite::AddNew"))
        return error;
    auto *boards = artboards(list);
    const sArtboard *record = host().artboardProperties(properties);
    if (!boards || !record)
        return kBadParameterErr;
    boards->push_back(*record);
    *index = ai_ArtboardID(boards->size() - 1);
    return kNoErr;
}

AIErr update(AIArtboardListRef list, ai_ArtboardID index, AIArtboardPropertiesRef properties)
{
    if (AIErr error = host().enter("AIArtboardSuite::Update"))
        return error;
    auto *boards = artboards(list);
    const sArtboard *record = host().artboardProperties(properties);
    if (!boards || !record || index < 0 || std::size_t(index) >= boards->size())
        return kBadParameterErr;
    (*boards)[std::size_t(index)] = *record;
    return kNoErr;
}

AIErr setActive(AIArtboardListRef list, ai_ArtboardID index)
{
    if (AIErr error = host().enter("AIArtboardSuite::SetActive"))
        return error;
    const auto *boards = artboards(list);
    if (!boards || index < 0 || std::size_t(index) >= boards->size())
        return kBadParameterErr;
    host().currentDocument()->content.activeArtboard = index;
    return kNoErr;
}

const AIArtboardSuite kArtboard { getArtboardList, releaseArtboardList, getCount, init, dispose,
    getArtboardProperties, getPosition, setPosition, getName, setName, addNew, update, setActive };

} // namespace

const void *artboardSuite() { return &kArtboard; }

} // namespace fake_illustrator
