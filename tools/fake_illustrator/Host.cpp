/*
 * Keeps the state behind the suites: open documents, undo history, and the objects a plug-in holds
 * handles to. Most handles are numbers from one rising counter cast to pointer types and looked up
 * in maps, so a stale one is simply not found. A change runs from pushAppContext, which snapshots
 * the current document, to the matching popAppContext, where endTransaction compares and stores an
 * undo step. undo and redo then move steps between the document's two stacks.
 */
#include "tools/fake_illustrator/Host.h"

#include "tools/fake_illustrator/ModelJson.h"
#include "tools/fake_illustrator/Suites.h"

#include <cassert>

namespace fake_illustrator {

Host *Host::s_current = nullptr;

// The offered suites are copied into a map of this host's own, so withholdSuite affects this host
// alone. The assertion comes before s_current is set, so a second host alive at the same time is
// caught in builds with assertions on.
Host::Host(const sHostVersion &version)
    : m_version(version)
{
    assert(!s_current && "one Host a process");
    s_current = this;
    for (const sOfferedSuite &suite : offeredSuites())
        m_suites[suite.name] = { suite.version, suite.table };
}

// Clearing the pointer lets the process make another host afterwards.
Host::~Host() { s_current = nullptr; }

Host &Host::current()
{
    assert(s_current && "make a fake_illustrator::Host first");
    return *s_current;
}

// The qualified name is needed: a plain basicSuite() would find this member and call itself
// without end.
const SPBasicSuite *Host::basicSuite() const { return fake_illustrator::basicSuite(); }

// Numbers everything depth first, overwriting ids already there. In a new host the document takes
// 1, its first layer 2, that layer's two childless art objects 3 and 4, and its sublayer 5; custom
// colours and swatches follow the layers.
void Host::giveIds(sContent &content)
{
    // A lambda cannot name itself, so it receives itself as self. The explicit void return type is
    // required because it could not be deduced while the body is still calling itself.
    const auto giveArt = [this](auto &self, ArtList &art) -> void {
        for (sArt &a : art) {
            a.id = m_nextId++;
            self(self, a.children);
        }
    };
    const auto giveLayers = [&](auto &self, std::vector<sLayer> &layers) -> void {
        for (sLayer &l : layers) {
            l.id = m_nextId++;
            giveArt(giveArt, l.art);
            self(self, l.sublayers);
        }
    };
    giveLayers(giveLayers, content.layers);
    for (sCustomColor &color : content.customColors)
        color.id = m_nextId++;
    for (sSwatch &swatch : content.swatches)
        swatch.id = m_nextId++;
}

ArtTree &Host::artTree(sDocument &document)
{
    // One tree is cached, for the document last asked about. The id is compared as well as the
    // address, since a new document may be allocated where a closed one was.
    if (!m_artTree || m_artTreeDocument != document.id
        || &m_artTree->content() != &document.content) {
        m_artTree = std::make_unique<ArtTree>(document.content);
        m_artTreeDocument = document.id;
    }
    return *m_artTree;
}

sDocument &Host::openDocument(sDocument document)
{
    document.id = m_nextId++;
    giveIds(document.content);
    // Each document is allocated on its own, so the returned reference stays valid while the
    // vector grows, until that document is closed.
    m_documents.push_back(std::make_unique<sDocument>(std::move(document)));
    return *m_documents.back();
}

bool Host::closeDocument()
{
    if (m_documents.empty())
        return false;
    m_documents.pop_back();
    return true;
}

bool Host::closeDocument(AIDocumentHandle handle)
{
    for (auto at = m_documents.begin(); at != m_documents.end(); ++at) {
        if (this->handle(**at) == handle) {
            m_documents.erase(at);
            return true;
        }
    }
    return false;
}

sDocument *Host::currentDocument()
{
    return m_documents.empty() ? nullptr : m_documents.back().get();
}

sDocument *Host::findDocument(AIDocumentHandle handle)
{
    for (const auto &document : m_documents) {
        if (this->handle(*document) == handle)
            return document.get();
    }
    return nullptr;
}

AIDocumentHandle Host::handle(const sDocument &document) const
{
    // Ids start at 1 and are not reused, so no open document has a null handle and the handle of a
    // closed one never matches a later one.
    return reinterpret_cast<AIDocumentHandle>(std::uintptr_t(document.id));
}

// Restores the whole content from the step's snapshot. The snapshot is copied, not moved, because
// the step goes on to the redo stack with both sides intact, and the text is copied out before the
// step is moved away.
std::optional<std::string> Host::undo()
{
    sDocument *document = currentDocument();
    if (!document || document->undoSteps.empty())
        return std::nullopt;
    sStep step = std::move(document->undoSteps.back());
    document->undoSteps.pop_back();
    document->content = step.before;
    document->modified = true;
    const std::string text = step.undoText;
    document->redoSteps.push_back(std::move(step));
    return text;
}

std::optional<std::string> Host::redo()
{
    sDocument *document = currentDocument();
    if (!document || document->redoSteps.empty())
        return std::nullopt;
    sStep step = std::move(document->redoSteps.back());
    document->redoSteps.pop_back();
    document->content = step.after;
    document->modified = true;
    const std::string text = step.redoText;
    document->undoSteps.push_back(std::move(step));
    return text;
}

// A table already acquired stays usable and can still be released, since the counts are kept apart
// in m_acquired.
void Host::withholdSuite(const std::string &name) { m_suites.erase(name); }

int Host::acquiredCount(const std::string &name) const
{
    const auto found = m_acquired.find(name);
    return found == m_acquired.end() ? 0 : found->second;
}

const void *Host::acquireSuite(const std::string &name, std::int32_t version)
{
    m_suiteRequests.emplace_back(name, version);
    const auto found = m_suites.find(name);
    // An older version than the one offered is accepted, a newer one is not: with version 3
    // offered, asking for 2 returns the table and asking for 4 returns null. The request is
    // recorded either way.
    if (found == m_suites.end() || version > found->second.version)
        return nullptr;
    ++m_acquired[name];
    return found->second.table;
}

bool Host::releaseSuite(const std::string &name)
{
    const auto found = m_acquired.find(name);
    if (found == m_acquired.end() || found->second == 0)
        return false;
    --found->second;
    return true;
}

void Host::failCalls(const std::string &function, AIErr code) { m_failures[function] = code; }

AIErr Host::enter(const char *function)
{
    if (m_logCalls)
        m_calls.emplace_back(function);
    // This early return spares building a std::string for the lookup on every call when no failure
    // is set.
    if (m_failures.empty())
        return kNoErr;
    const auto found = m_failures.find(function);
    return found == m_failures.end() ? kNoErr : found->second;
}

SPPluginRef Host::addPlugin(const std::string &path)
{
    m_plugins.push_back(std::make_unique<sPlugin>());
    m_plugins.back()->path = path;
    return reinterpret_cast<SPPluginRef>(m_plugins.back().get());
}

// The reference is compared with the known records and not dereferenced, so an unknown one gives
// null.
Host::sPlugin *Host::plugin(SPPluginRef ref)
{
    for (const auto &record : m_plugins) {
        if (reinterpret_cast<SPPluginRef>(record.get()) == ref)
            return record.get();
    }
    return nullptr;
}

void Host::pushAppContext()
{
    // Only the outermost push opens a change; nested ones just raise the depth. Push, push, pop,
    // pop thus yields one comparison, at the last pop.
    if (m_depth++ > 0)
        return;
    m_transaction = sTransaction();
    m_transaction.silent = m_pendingSilent;
    // The early request for silence is used up here, so it covers this change and not the next.
    // Without a document the id stays 0, which no open document has, and endTransaction then finds
    // nothing to compare.
    m_pendingSilent = false;
    if (const sDocument *document = currentDocument()) {
        m_transaction.documentId = document->id;
        m_transaction.start = document->content;
    }
}

bool Host::popAppContext()
{
    if (m_depth == 0)
        return false;
    if (--m_depth == 0)
        endTransaction();
    return true;
}

void Host::endTransaction()
{
    sDocument *document = nullptr;
    // The document is found by id because the current one may have changed since the push. If it
    // was closed meanwhile, nothing is recorded.
    for (const auto &open : m_documents) {
        if (open->id == m_transaction.documentId)
            document = open.get();
    }
    if (!document || sameContent(document->content, m_transaction.start))
        return;
    document->modified = true;
    // A silent change marks the document modified but adds no step and leaves the redo stack as it
    // was.
    if (m_transaction.silent)
        return;
    // The start snapshot can be moved out because the next outermost push resets the transaction.
    // The content is copied, as the document goes on using it.
    document->undoSteps.push_back({ m_transaction.undoText, m_transaction.redoText,
        std::move(m_transaction.start), document->content });
    document->redoSteps.clear();
}

AIStateToken Host::takeStateToken()
{
    const sDocument *document = currentDocument();
    if (!document)
        return nullptr;
    const std::uint64_t id = m_nextId++;
    m_tokens[id] = { document->id, document->content };
    return reinterpret_cast<AIStateToken>(std::uintptr_t(id));
}

bool Host::restoreStateToken(AIDocumentHandle handle, AIStateToken token)
{
    const auto found = m_tokens.find(reinterpret_cast<std::uintptr_t>(token));
    sDocument *document = findDocument(handle);
    if (found == m_tokens.end() || !document || document->id != found->second.documentId)
        return false;
    // A token works once: a successful restore moves its content out and erases it. A failed one,
    // for a closed or different document, keeps the token.
    document->content = std::move(found->second.content);
    m_tokens.erase(found);
    return true;
}

void Host::setSilent(bool silent)
{
    // During a change the last call wins. Outside one the wish waits for the next outermost push,
    // and a call with false withdraws it.
    if (m_depth > 0)
        m_transaction.silent = silent;
    else
        m_pendingSilent = silent;
}

void Host::setUndoText(const ai::UnicodeString &undoText, const ai::UnicodeString &redoText)
{
    if (m_depth == 0)
        return;
    m_transaction.undoText = undoText.as_UTF8();
    m_transaction.redoText = redoText.as_UTF8();
}

void Host::undoChanges()
{
    if (m_depth == 0)
        return;
    for (const auto &open : m_documents) {
        // The snapshot is copied because popAppContext still compares against it. If nothing else
        // changes before the pop, the two match and no step is made.
        if (open->id == m_transaction.documentId)
            open->content = m_transaction.start;
    }
}

AIArtSet Host::newArtSet()
{
    const std::uint64_t id = m_nextId++;
    // Indexing the map is what creates the empty set. Map entries do not move, so a pointer from
    // artSet stays valid until that set is disposed.
    m_artSets[id];
    return reinterpret_cast<AIArtSet>(std::uintptr_t(id));
}

std::vector<AIArtHandle> *Host::artSet(AIArtSet set)
{
    const auto found = m_artSets.find(reinterpret_cast<std::uintptr_t>(set));
    return found == m_artSets.end() ? nullptr : &found->second;
}

bool Host::disposeArtSet(AIArtSet set)
{
    return m_artSets.erase(reinterpret_cast<std::uintptr_t>(set)) == 1;
}

AIArtboardPropertiesRef Host::newArtboardProperties()
{
    const std::uint64_t id = m_nextId++;
    m_artboardProperties[id];
    return reinterpret_cast<AIArtboardPropertiesRef>(std::uintptr_t(id));
}

sArtboard *Host::artboardProperties(AIArtboardPropertiesRef properties)
{
    const auto found = m_artboardProperties.find(reinterpret_cast<std::uintptr_t>(properties));
    return found == m_artboardProperties.end() ? nullptr : &found->second;
}

bool Host::disposeArtboardProperties(AIArtboardPropertiesRef properties)
{
    // Erasing reports how many entries went, so a second dispose of the same record returns false.
    return m_artboardProperties.erase(reinterpret_cast<std::uintptr_t>(properties)) == 1;
}

AIMdMemoryHandle Host::newMemory(std::vector<AIArtHandle> block)
{
    const std::uint64_t id = m_nextId++;
    m_memory[id] = std::move(block);
    return reinterpret_cast<AIMdMemoryHandle>(std::uintptr_t(id));
}

std::vector<AIArtHandle> *Host::memory(AIMdMemoryHandle handle)
{
    const auto found = m_memory.find(reinterpret_cast<std::uintptr_t>(handle));
    return found == m_memory.end() ? nullptr : &found->second;
}

bool Host::disposeMemory(AIMdMemoryHandle handle)
{
    return m_memory.erase(reinterpret_cast<std::uintptr_t>(handle)) == 1;
}

} // namespace fake_illustrator

namespace fake_illustrator {

void Host::setPixels(std::uint64_t artId, sPixels pixels) { m_pixels[artId] = std::move(pixels); }

const sPixels *Host::pixels(std::uint64_t artId) const
{
    const auto found = m_pixels.find(artId);
    return found == m_pixels.end() ? nullptr : &found->second;
}

void Host::dropPixels(std::uint64_t artId) { m_pixels.erase(artId); }

// The art must have pixels: at() throws std::out_of_range otherwise, so check with pixels() first
// when unsure.
sPixels Host::takePixels(std::uint64_t artId)
{
    sPixels taken = std::move(m_pixels.at(artId));
    m_pixels.erase(artId);
    return taken;
}

void *Host::newBlock(std::size_t size)
{
    // A request for zero bytes still gets one, so its address refers to real storage. The bytes
    // start out zeroed.
    auto block = std::make_unique<char[]>(size == 0 ? 1 : size);
    void *address = block.get();
    m_blocks[address] = std::move(block);
    return address;
}

// Only addresses from newBlock that are not yet freed are accepted; null or a repeated free
// returns false.
bool Host::freeBlock(void *block) { return m_blocks.erase(block) == 1; }

} // namespace fake_illustrator
