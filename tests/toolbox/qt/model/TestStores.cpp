/*
 * Builds the stores of the test model. Each store constructor registers its keys with a default,
 * bounds and a kind, and the accessors in the header read the values back by those keys. A
 * TestDocument takes its optional undo stack first, then registers the types and builds the
 * document, and last creates the root, which brings two leaves of its own.
 */
#include "tests/toolbox/qt/model/TestStores.h"

#include "toolbox/qt/model/registerStoreType.h"
#include "toolbox/qt/registerMetaTypes.h"

namespace qv::test {

using toolbox::qt::model::DataStore;

TestLeaf::TestLeaf(toolbox::qt::model::Document *doc)
    : DataStore(doc)
{
    registerDataProperty("angle", 0.0, -180.0, 180.0, Value);
    registerDataProperty("name", QString(), boundNone(), boundNone(), Value);
    registerDataProperty("thickness",
        QVariant::fromValue(toolbox::paper::qvariantToUniversal(QStringLiteral("0.3_mm"))),
        QVariant::fromValue(toolbox::paper::qvariantToUniversal(QStringLiteral("0.1_mm"))),
        QVariant::fromValue(toolbox::paper::qvariantToUniversal(QStringLiteral("10_mm"))), Value);
    registerDataProperty("count", 1, 0, boundNone(), Value); // a lower bound alone bounds nothing
    // Successive edits of count can share one undo step, while angle keeps a step for each edit;
    // the merge tests rely on this difference.
    setDataPropertyUndoBehaviour("count", Merge);
    registerDataProperty(
        "extent", QVariant::fromValue(toolbox::paper::multi_t()), boundNone(), boundNone(), Value);
}

TestRoot::TestRoot(toolbox::qt::model::Document *doc)
    : DataStore(doc)
{
    registerDataProperty("child",
        toolbox::qt::model::variantFromStore(toolbox::qt::model::create<TestLeaf>(doc)),
        boundNone(), boundNone(), Submodel);
    registerDataProperty("quiet",
        toolbox::qt::model::variantFromStore(toolbox::qt::model::create<TestLeaf>(doc)),
        boundNone(), boundNone(), Submodel);
    setDataPropertyParticipation("quiet", Serialized);
    registerDataProperty(
        "spare", toolbox::qt::model::variantFromStore(nullptr), boundNone(), boundNone(), Submodel);
}

TestShelf::TestShelf(toolbox::qt::model::Document *doc)
    : DataStore(doc)
{
    registerDataProperty("folds",
        toolbox::qt::model::variantFromStore(
            toolbox::qt::model::create<toolbox::qt::model::SubmodelsList>(doc)),
        boundNone(), boundNone(), Submodel);
}

void TestShelf::addLeaves(int count)
{
    for (int i = 0; i < count; ++i) {
        const auto leaf = toolbox::qt::model::create<TestLeaf>(document());
        // The list size is read before the append, so an empty shelf gets 10, 20, 30 and a second
        // call goes on with 40. The 18th leaf reaches 180, the upper bound registered for angle.
        leaf->set_dataProperty("angle", 10.0 * (folds()->count() + 1));
        folds()->append(leaf);
    }
}

TestLeaf *TestShelf::leaf(int index) const
{
    // The cast gives null for an entry that is not a TestLeaf. The index is passed on unchecked.
    return dynamic_cast<TestLeaf *>(folds()->at(index).get());
}

void registerTestTypes()
{
    static const bool done = [] {
        toolbox::qt::registerMetaTypes();
        toolbox::qt::model::registerStoreType<TestLeaf>();
        toolbox::qt::model::registerStoreType<TestRoot>();
        toolbox::qt::model::registerStoreType<TestShelf>();
        return true;
    }();
    (void)done;
}

namespace {

// Runs in the initialiser list of TestDocument, so the types are registered before the Document
// and its first store are built.
std::shared_ptr<TestVersion> registeredVersion()
{
    registerTestTypes();
    return std::make_shared<TestVersion>();
}

} // namespace

TestDocument::TestDocument(bool withUndo)
    : stack(withUndo ? new QUndoStack : nullptr)
    , document(registeredVersion(), {}, stack)
{
    root = toolbox::qt::model::create<TestRoot>(&document);
    document.setRoot(root);
}

} // namespace qv::test
