#pragma once

#include "plugin/sdk/AIArtSet.h"
#include "plugin/sdk/AIArtboard.h"
#include "plugin/sdk/AISelection.h"
#include "plugin/sdk/AITypes.h"
#include "plugin/sdk/AIUnicodeString.h"
#include "plugin/sdk/SPBasic.h"
#include "tools/fake_illustrator/ArtTree.h"
#include "tools/fake_illustrator/Model.h"
#include "tools/fake_illustrator/XmlStore.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fake_illustrator {

struct sHostVersion
{
    int major = 30;
    int minor = 1;
    int revision = 2;
};

// The stand-in for Illustrator that plug-in builds run in, here or in the fake-illustrator
// program: holds the open documents, offers the host suites through its basic suite, and keeps
// each document's undo history. Everything between the outermost push of an application
// context and its pop is one change of the current document: one undo step named by the undo
// suite unless silent (asked for during the change or just before its push). Every suite call is
// logged by name ("AIUndoSuite::SetSilent"), and any one can be made to fail. One host a process,
// made and used on the main thread.
class Host
{
public:
    explicit Host(const sHostVersion &version = {});
    ~Host();
    Host(const Host &) = delete;
    Host &operator=(const Host &) = delete;

    // The host of this process; asserts that there is one.
    static Host &current();

    const sHostVersion &version() const { return m_version; }
    const SPBasicSuite *basicSuite() const;

    // Documents. An opened document becomes the current one.
    sDocument &openDocument(sDocument document);
    // Closes the current document; the one opened before it becomes current. False for none.
    bool closeDocument();
    // Closes that document; false when it is not open.
    bool closeDocument(AIDocumentHandle handle);
    sDocument *currentDocument();
    sDocument *findDocument(AIDocumentHandle handle);
    // The art tree of `document`'s content, kept from call to call: it follows art the suites
    // add and rebuilds itself after other changes.
    ArtTree &artTree(sDocument &document);
    AIDocumentHandle handle(const sDocument &document) const;
    // Takes back the current document's last step, or brings it back; the step's menu text,
    // or nothing when there is none.
    std::optional<std::string> undo();
    std::optional<std::string> redo();

    // Suites.
    // The host then has no suite of that name, as an older one would not.
    void withholdSuite(const std::string &name);
    // How many acquisitions of the suite are not released.
    int acquiredCount(const std::string &name) const;
    const void *acquireSuite(const std::string &name, std::int32_t version);
    // Every suite asked for, by name and version, in order, whether it was given or not.
    const std::vector<std::pair<std::string, std::int32_t>> &suiteRequests() const
    {
        return m_suiteRequests;
    }
    bool releaseSuite(const std::string &name);

    // The call log, and failure injection: every later call of `function` returns `code`.
    const std::vector<std::string> &calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }
    // Whether calls are logged (the default). A host that serves a plug-in for long, as the
    // fake-illustrator program does, keeps no log nobody reads.
    void setLogCalls(bool log) { m_logCalls = log; }
    void failCalls(const std::string &function, AIErr code);
    void clearFailures() { m_failures.clear(); }
    // Logs a suite call; the error injected for it, 0 when none.
    AIErr enter(const char *function);

    // Plug-ins: the reference the host gives a loaded plug-in, and what it told the host.
    SPPluginRef addPlugin(const std::string &path);
    struct sPlugin
    {
        std::string path;
        std::string name;
        std::vector<std::string> notifierTypes;
    };
    sPlugin *plugin(SPPluginRef ref);

    // Application contexts, state tokens and undo recording: what the context and undo suites
    // do.
    void pushAppContext();
    bool popAppContext();
    int contextDepth() const { return m_depth; }
    AIStateToken takeStateToken();
    bool restoreStateToken(AIDocumentHandle document, AIStateToken token);
    void setSilent(bool silent);
    void setUndoText(const ai::UnicodeString &undoText, const ai::UnicodeString &redoText);
    void undoChanges();

    // A new id for something added to a document.
    std::uint64_t newId() { return m_nextId++; }

    // Art sets the plug-in made and has not disposed: their handles, in order.
    AIArtSet newArtSet();
    std::vector<AIArtHandle> *artSet(AIArtSet set);
    bool disposeArtSet(AIArtSet set);
    std::size_t artSetCount() const { return m_artSets.size(); }

    // Every document's metadata.
    XmlStore &xml() { return m_xml; }

    // Memory handles given to the plug-in, each holding art handles.
    AIMdMemoryHandle newMemory(std::vector<AIArtHandle> block);
    std::vector<AIArtHandle> *memory(AIMdMemoryHandle handle);
    bool disposeMemory(AIMdMemoryHandle handle);
    std::size_t memoryCount() const { return m_memory.size(); }

    // The pixels of the raster art the host made, by art id; null for other art.
    void setPixels(std::uint64_t artId, sPixels pixels);
    const sPixels *pixels(std::uint64_t artId) const;
    // Removes and returns them.
    sPixels takePixels(std::uint64_t artId);
    void dropPixels(std::uint64_t artId);
    std::size_t pixelsCount() const { return m_pixels.size(); }

    // Rasters with an edge longer than this many pixels come out blank, as from a host that
    // runs out of memory; 0 for no limit.
    void setLargestRaster(int edge) { m_largestRaster = edge; }
    int largestRaster() const { return m_largestRaster; }
    // The width and height in pixels of every raster the rasterize suite made, in order.
    std::vector<std::pair<int, int>> &rasterSizes() { return m_rasterSizes; }

    // Memory blocks handed to the plug-in and not freed.
    void *newBlock(std::size_t size);
    bool freeBlock(void *block);
    std::size_t blockCount() const { return m_blocks.size(); }

    // Artboard property records the plug-in made and has not disposed.
    AIArtboardPropertiesRef newArtboardProperties();
    sArtboard *artboardProperties(AIArtboardPropertiesRef properties);
    bool disposeArtboardProperties(AIArtboardPropertiesRef properties);

private:
    struct sSuite
    {
        std::int32_t version;
        const void *table;
    };
    // The change under way between the outermost push and its pop.
    struct sTransaction
    {
        std::uint64_t documentId = 0; // 0: none was open
        sContent start;
        bool silent = false;
        std::string undoText = "Undo";
        std::string redoText = "Redo";
    };
    struct sToken
    {
        std::uint64_t documentId;
        sContent content;
    };

    void giveIds(sContent &content);
    void endTransaction();

    static Host *s_current;

    const sHostVersion m_version;
    std::map<std::string, sSuite> m_suites;
    std::map<std::string, int> m_acquired;
    std::vector<std::pair<std::string, std::int32_t>> m_suiteRequests;
    std::vector<std::unique_ptr<sDocument>> m_documents; // the last is current
    std::unique_ptr<ArtTree> m_artTree;
    std::uint64_t m_artTreeDocument = 0;
    std::uint64_t m_nextId = 1;
    std::vector<std::string> m_calls;
    bool m_logCalls = true;
    std::map<std::string, AIErr> m_failures;
    std::vector<std::unique_ptr<sPlugin>> m_plugins;
    int m_depth = 0;
    sTransaction m_transaction;
    // Silence asked for before the push that opens the next change.
    bool m_pendingSilent = false;
    std::map<std::uint64_t, sToken> m_tokens;
    std::map<std::uint64_t, std::vector<AIArtHandle>> m_artSets;
    std::map<std::uint64_t, sArtboard> m_artboardProperties;
    std::map<std::uint64_t, std::vector<AIArtHandle>> m_memory;
    std::map<std::uint64_t, sPixels> m_pixels;
    int m_largestRaster = 0;
    std::vector<std::pair<int, int>> m_rasterSizes;
    std::map<void *, std::unique_ptr<char[]>> m_blocks;
    XmlStore m_xml;
};

} // namespace fake_illustrator
