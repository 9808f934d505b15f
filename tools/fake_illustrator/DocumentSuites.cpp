/*
 * Serves the calls a plug-in makes about documents and artboards by reading and writing the Host's
 * documents directly. A call first passes through Host::enter, which logs it and may answer with
 * an injected error, and then works on a document or on a property record. Artboards are edited in
 * two stages: a record is made, filled from an artboard or by the setters, and reaches the
 * document through AddNew or Update. Nothing here records undo steps; the Host does that by
 * comparing content when the outermost application context is popped.
 */
#include "tools/fake_illustrator/DocumentSuites.h"

#include "plugin/sdk/AIArtboard.h"
#include "plugin/sdk/AIDocument.h"
#include "plugin/sdk/AIDocumentList.h"
#include "tools/fake_illustrator/Host.h"

#include <cmath>

// The C faces of the document, document-list and artboard suites. The artboard list handle
// stands for the current document's list; property records are the host's until disposed.
namespace fake_illustrator {

namespace {

Host &host() { return Host::current(); }

// AI Document Suite

// Calls `body` with the current document; kNoDocumentErr without one.
template <typename Body> AIErr withDocument(const char *function, Body body)
{
    // The call is logged and an injected error returned before the document is looked up, so a
    // forced failure wins over kNoDocumentErr and leaves the caller's output untouched.
    if (AIErr error = host().enter(function))
        return error;
    sDocument *document = host().currentDocument();
    return document ? body(*document) : kNoDocumentErr;
}

AIErr getDocument(AIDocumentHandle *document)
{
    return withDocument("AIDocumentSuite::GetDocument", [&](sDocument &d) {
        *document = host().handle(d);
        return kNoErr;
    });
}

AIErr getDocumentFileSpecification(ai::FilePath &file)
{
    return withDocument("AIDocumentSuite::GetDocumentFileSpecification", [&](sDocument &d) {
        // Cloud documents are refused here and named by getCloudDocumentName instead, which in
        // turn refuses local ones.
        if (d.cloud)
            return kCantHappenErr;
        // A document without a path answers with a path made from its name alone.
        file = ai::FilePath(ai::UnicodeString::FromUTF8(d.path.empty() ? d.name : d.path));
        return kNoErr;
    });
}

AIErr getDocumentModified(AIBoolean *modified)
{
    return withDocument("AIDocumentSuite::GetDocumentModified", [&](sDocument &d) {
        *modified = d.modified ? kAITrue : kAIFalse;
        return kNoErr;
    });
}

AIErr setDocumentModified(AIBoolean modified)
{
    return withDocument("AIDocumentSuite::SetDocumentModified", [&](sDocument &d) {
        // The flag lies outside the document's content, so setting it makes no undo step. Clearing
        // it inside an application context does not last if the content changed there, because
        // Host::endTransaction sets it again at the outermost pop.
        d.modified = modified != kAIFalse;
        return kNoErr;
    });
}

AIErr getDocumentScale(AIReal *scale)
{
    return withDocument("AIDocumentSuite::GetDocumentScale", [&](sDocument &d) {
        *scale = d.content.scale;
        return kNoErr;
    });
}

AIErr isCloudDocument(AIBoolean *isCloud)
{
    return withDocument("AIDocumentSuite::IsCloudDocument", [&](sDocument &d) {
        *isCloud = d.cloud ? kAITrue : kAIFalse;
        return kNoErr;
    });
}

AIErr getCloudDocumentName(ai::UnicodeString &name)
{
    return withDocument("AIDocumentSuite::GetCloudDocumentName", [&](sDocument &d) {
        if (!d.cloud)
            return kBadParameterErr;
        name = ai::UnicodeString::FromUTF8(d.name);
        return kNoErr;
    });
}

AIErr getDocumentBleeds(AIDocumentBleeds *bleeds)
{
    return withDocument("AIDocumentSuite::GetDocumentBleeds", [&](sDocument &d) {
        const sBleeds &b = d.content.bleeds;
        *bleeds = { b.top, b.left, b.bottom, b.right };
        return kNoErr;
    });
}

// Positions beyond this distance from the origin leave the canvas.
constexpr double kCanvasReach = 8192;

AIErr getDocumentMaxArtboardBounds(AIRealRect *bounds)
{
    // Vertical positions grow upwards, so top is the positive edge. The square runs from -8192 to
    // 8192 both ways, the same reach that setPosition holds artboards to.
    return withDocument("AIDocumentSuite::GetDocumentMaxArtboardBounds", [&](sDocument &) {
        *bounds = { -kCanvasReach, kCanvasReach, kCanvasReach, -kCanvasReach };
        return kNoErr;
    });
}

// Entries are matched to the struct's members by position. getDocumentModified and isCloudDocument
// share a signature, so swapping them would still compile and give the plug-in wrong answers.
const AIDocumentSuite kDocument { getDocument, getDocumentFileSpecification, getDocumentModified,
    setDocumentModified, getDocumentScale, isCloudDocument, getCloudDocumentName, getDocumentBleeds,
    getDocumentMaxArtboardBounds };

// AI Document List Suite

// The ruler units a preset's number names; points for any other.
std::string unitsText(std::int32_t units)
{
    switch (units) {
    case kInchesUnits:
        return "in";
    case kCentimetersUnits:
        return "cm";
    case kMillimetersUnits:
        return "mm";
    default:
        return "pt";
    }
}

// Builds the whole document from the preset; the unnamed string and short parameters have no
// effect. The result becomes the current document, and its handle is written only on success.
AIErr newDocument(
    const ai::UnicodeString &, AINewDocumentPreset *preset, short, AIDocumentHandle *document)
{
    if (AIErr error = host().enter("AIDocumentListSuite::New"))
        return error;
    // Written as !(x > 0) rather than x <= 0 so that a NaN size is refused together with zero and
    // negative ones.
    if (!preset || !(preset->width > 0) || !(preset->height > 0) || preset->numArtboards < 1)
        return kBadParameterErr;
    sDocument made;
    made.name = preset->title.empty() ? "Untitled-1" : preset->title.as_UTF8();
    made.content.units = unitsText(preset->units);
    made.content.bleeds
        = { preset->bleedTop, preset->bleedLeft, preset->bleedBottom, preset->bleedRight };
    // The id 0 is temporary: openDocument numbers the layer through giveIds.
    made.content.layers.push_back({ 0, "Layer 1", true, false, true, {}, {} });
    // All artboards get the same bounds, with the lower left corner at the origin. A 612 by 792
    // preset with two artboards gives "Artboard 1" and "Artboard 2", both with left 0, top 792,
    // right 612 and bottom 0; layout and spacing go only into the preset record below.
    for (std::int32_t i = 0; i < preset->numArtboards; ++i) {
        made.content.artboards.push_back(
            { "Artboard " + std::to_string(i + 1), { 0, preset->height, preset->width, 0 } });
    }
    // Keeps the request as it was understood, with the fallback title already applied. It reads
    // made.name and the bleeds, so it has to come before made is moved into the host.
    made.preset = sNewPreset { made.name, preset->width, preset->height, preset->numArtboards,
        preset->artboardLayout, preset->artboardSpacing, preset->artboardRowsOrCols,
        preset->colorMode, preset->units, preset->rasterResolution, preset->transparencyGrid,
        preset->previewMode, made.content.bleeds };
    *document = host().handle(host().openDocument(std::move(made)));
    return kNoErr;
}

AIErr closeDocument(AIDocumentHandle document)
{
    if (AIErr error = host().enter("AIDocumentListSuite::Close"))
        return error;
    // Any open document can be closed this way, not just the current one. A handle that matches
    // none, such as one already closed, gives kBadParameterErr.
    return host().closeDocument(document) ? kNoErr : kBadParameterErr;
}

const AIDocumentListSuite kDocumentList { newDocument, closeDocument };

// AI Artboard Suite

AIArtboardListRef kList = reinterpret_cast<AIArtboardListRef>(std::uintptr_t(1));

// Looks the artboards up afresh on each call, so a list reference taken earlier follows whichever
// document is current now. Null means either no document or a foreign list, and callers report
// both as kBadParameterErr.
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
    // There is nothing to free, as the list is a constant. Releasing it twice, or after the
    // document has closed, therefore succeeds.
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

// Makes a record that belongs to no document yet. It starts as a 612 by 792 board at the origin,
// and the plug-in must pass it to dispose when done.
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

// Copies the artboard into the record, replacing its name and bounds. Later setter calls change
// that copy alone until update writes it back.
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
    // Zero width or height is accepted; only reversed edges are refused. This check comes before
    // the canvas check, so a rectangle failing both gives kBadParameterErr.
    if (!record || position->left > position->right || position->bottom > position->top)
        return kBadParameterErr;
    // All four edges are tested before the record is touched, so a refused position leaves the old
    // one in place. An edge at exactly 8192 passes, while a right edge of 8200 gives
    // kAIArtboardOutOfCanvasErr.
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
    // The document takes a copy, so the record stays the plug-in's and can be changed and added
    // again. The new board goes last: with two boards present, its index is 2.
    boards->push_back(*record);
    *index = ai_ArtboardID(boards->size() - 1);
    return kNoErr;
}

// Overwrites the whole artboard, name included, with the record. A record fresh from init would
// also reset the bounds, so fill it with getArtboardProperties first when changing a single
// property.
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
    // The current document needs no null check here, since artboards(list) returned a list only
    // because there is one. The active index is part of the content, so undo snapshots carry it.
    host().currentDocument()->content.activeArtboard = index;
    return kNoErr;
}

const AIArtboardSuite kArtboard { getArtboardList, releaseArtboardList, getCount, init, dispose,
    getArtboardProperties, getPosition, setPosition, getName, setName, addNew, update, setActive };

} // namespace

// The tables are handed out untyped, so the caller must cast each to the struct of the suite it
// asked for. They are constants that outlive any Host.
const void *documentSuite() { return &kDocument; }
const void *documentListSuite() { return &kDocumentList; }
const void *artboardSuite() { return &kArtboard; }

} // namespace fake_illustrator
