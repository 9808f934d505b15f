/*
 * Finds the art on an artboard in two ways. One fills a set of the host straight from an
 * artboard's index. The other runs in steps: the action marks the art on the active artboard as
 * selected in the document, the matching call gathers the marked art into memory held by the host,
 * and the caller locks that memory to read it and then disposes of it.
 */
#include "tools/fake_illustrator/SelectionSuites.h"

#include "plugin/sdk/AIArtSetGenerator.h"
#include "plugin/sdk/AISelection.h"
#include "tools/fake_illustrator/ArtTree.h"
#include "tools/fake_illustrator/Host.h"

#include <cstring>

// The C faces of the suites that find the art on an artboard: directly (the generator) or by
// selecting all on the active artboard and reading the selection back.
namespace fake_illustrator {

namespace {

Host &host() { return Host::current(); }

constexpr const char *kSelectAllInArtboard = "adobe_selectAll_in_artboard";

AIErr generateForNthArtboard(std::int32_t index, AIArtSet artSet, AIBoolean)
{
    if (AIErr error = host().enter("AIArtSetGeneratorSuite::GenerateForNthArtboard"))
        return error;
    sDocument *document = host().currentDocument();
    if (!document)
        return kNoDocumentErr;
    std::vector<AIArtHandle> *items = host().artSet(artSet);
    const auto &boards = document->content.artboards;
    // The sign is tested before the cast, since -1 would turn into a huge index. The set is
    // emptied only once all checks pass, so a refused call leaves its contents alone.
    if (!items || index < 0 || std::size_t(index) >= boards.size())
        return kBadParameterErr;
    items->clear();
    for (const std::uint64_t id :
        ArtTree(document->content).artOnBoard(boards[std::size_t(index)].bounds))
        items->push_back(ArtTree::artHandle(id));
    return kNoErr;
}

const AIArtSetGeneratorSuite kArtSetGenerator { generateForNthArtboard };

// Selecting is a change of the document, taken back with the rest by an undoable scope.
void selectAll(sContent &content)
{
    // A lambda cannot name itself, so it is handed itself as `self`; the written return type is
    // needed for that call, which comes before one could be deduced.
    const auto clear = [](const auto &self, ArtList &art) -> void {
        for (sArt &a : art) {
            a.selected = false;
            self(self, a.children);
        }
    };
    const auto clearLayers = [&](const auto &self, std::vector<sLayer> &layers) -> void {
        for (sLayer &l : layers) {
            clear(clear, l.art);
            self(self, l.sublayers);
        }
    };
    // Runs first, and even without artboards, so an earlier selection never survives beside the
    // new one.
    clearLayers(clearLayers, content.layers);
    if (content.artboards.empty())
        return;
    ArtTree tree(content);
    const sRect &board = content.artboards.at(std::size_t(content.activeArtboard)).bounds;
    for (const std::uint64_t id : tree.artOnBoard(board))
        tree.node(ArtTree::artHandle(id))->art->selected = true;
}

AIErr playActionEvent(const char *eventName, std::int32_t, AIActionParamValueRef)
{
    if (AIErr error = host().enter("AIActionManagerSuite::PlayActionEvent"))
        return error;
    sDocument *document = host().currentDocument();
    if (!document)
        return kNoDocumentErr;
    // The only action the stand-in knows.
    if (std::strcmp(eventName, kSelectAllInArtboard) != 0)
        return kBadParameterErr;
    selectAll(document->content);
    return kNoErr;
}

const AIActionManagerSuite kActionManager { playActionEvent };

AIErr getSelectedArt(AIMdMemoryHandle *store, std::int32_t *count)
{
    if (AIErr error = host().enter("AIMatchingArtSuite::GetSelectedArt"))
        return error;
    sDocument *document = host().currentDocument();
    if (!document)
        return kNoDocumentErr;
    // Each marked item is listed, a parent before its children, so a marked group and a marked
    // child both appear. With nothing selected the count is 0 and the handle null.
    std::vector<AIArtHandle> selected;
    const auto collect = [&](const auto &self, const ArtList &art) -> void {
        for (const sArt &a : art) {
            if (a.selected)
                selected.push_back(ArtTree::artHandle(a.id));
            self(self, a.children);
        }
    };
    const auto collectLayers = [&](const auto &self, const std::vector<sLayer> &layers) -> void {
        for (const sLayer &l : layers) {
            collect(collect, l.art);
            self(self, l.sublayers);
        }
    };
    // The count below must be read before the vector is moved into host memory, as its contents
    // are gone from here afterwards.
    collectLayers(collectLayers, document->content.layers);
    *count = std::int32_t(selected.size());
    *store = selected.empty() ? nullptr : host().newMemory(std::move(selected));
    return kNoErr;
}

const AIMatchingArtSuite kMatchingArt { getSelectedArt };

AIErr disposeHandle(AIMdMemoryHandle handle)
{
    if (AIErr error = host().enter("AIMdMemorySuite::MdMemoryDisposeHandle"))
        return error;
    // Null passes, which suits the null that getSelectedArt gives for an empty selection.
    return !handle || host().disposeMemory(handle) ? kNoErr : kBadParameterErr;
}

// Gives the host's own array, not a copy, so the pointer must not be used after the handle is
// disposed of.
AIErr lockHandle(AIMdMemoryHandle handle, void **block)
{
    if (AIErr error = host().enter("AIMdMemorySuite::MdMemoryLockHandle"))
        return error;
    std::vector<AIArtHandle> *memory = host().memory(handle);
    if (!memory)
        return kBadParameterErr;
    *block = memory->data();
    return kNoErr;
}

const AIMdMemorySuite kMdMemory { disposeHandle, lockHandle };

} // namespace

const void *artSetGeneratorSuite() { return &kArtSetGenerator; }
const void *actionManagerSuite() { return &kActionManager; }
const void *matchingArtSuite() { return &kMatchingArt; }
const void *mdMemorySuite() { return &kMdMemory; }

} // namespace fake_illustrator
