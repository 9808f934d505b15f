// A whole model tree in a document: edited, undone, redone, saved, reloaded and dumped.

#include "tests/toolbox/qt/model/TestStores.h"
#include "toolbox/qt/model/ImageObject.h"
#include "toolbox/qt/model/access_point.h"
#include "toolbox/qt/model/registerStoreType.h"
#include "toolbox/qt/model/serializer/Binary.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using namespace toolbox::qt::model;

namespace qv::test {

// Trunk --branch--> Branch --leaves--> SubmodelsList of Twig (angle, name, thickness, picture)
class Twig : public DataStore
{
    Q_OBJECT
    Q_PROPERTY(toolbox::qt::model::ImageObject *picture READ picture NOTIFY pictureChanged)

public:
    // Q_INVOKABLE lets the constructor be called through the meta-object, which is how append
    // makes a twig from its class name. The argument type is matched by its written name, hence
    // the full qualification.
    Q_INVOKABLE explicit Twig(toolbox::qt::model::Document *doc)
        : DataStore(doc)
    {
        // Values outside the range are clamped, not refused: setting 500 gives 180.
        registerDataProperty("angle", 0.0, -180.0, 180.0, Value);
        registerDataProperty("name", QString(), boundNone(), boundNone(), Value);
        registerDataProperty("thickness", QVariant::fromValue(toolbox::paper::universal_t()),
            boundNone(), boundNone(), Value);
        // The picture is a store of its own, made for the same document, so its edits land on the
        // same undo stack as the twig's.
        registerDataProperty("picture", variantFromStore(create<ImageObject>(doc)), boundNone(),
            boundNone(), Submodel);
    }
    // Hands out a plain pointer; it is good for as long as the property holds this image object.
    ImageObject *picture() const { return submodel<ImageObject>("picture").get(); }

signals:
    void pictureChanged();
};

// Puts a list between trunk and twigs, so that paths, undo and saving have to pass through an
// index as well as through names.
class Branch : public DataStore
{
    Q_OBJECT
    Q_PROPERTY(toolbox::qt::model::SubmodelsList *leaves READ leaves NOTIFY leavesChanged)

public:
    Q_INVOKABLE explicit Branch(toolbox::qt::model::Document *doc)
        : DataStore(doc)
    {
        registerDataProperty("leaves", variantFromStore(create<SubmodelsList>(doc)), boundNone(),
            boundNone(), Submodel);
    }
    SubmodelsList *leaves() const { return submodel<SubmodelsList>("leaves").get(); }

signals:
    void leavesChanged();
};

// Creating a trunk also creates its branch and the empty list, so the tree is complete down to the
// leaves from the start.
class Trunk : public DataStore
{
    Q_OBJECT
    Q_PROPERTY(qv::test::Branch *branch READ branch NOTIFY branchChanged)

public:
    Q_INVOKABLE explicit Trunk(toolbox::qt::model::Document *doc)
        : DataStore(doc)
    {
        registerDataProperty(
            "branch", variantFromStore(create<Branch>(doc)), boundNone(), boundNone(), Submodel);
    }
    Branch *branch() const { return submodel<Branch>("branch").get(); }

signals:
    void branchChanged();
};

} // namespace qv::test

namespace {

using namespace qv::test;

// A document with its own undo stack and a trunk as root. The stack is declared first because the
// document's initialiser takes it.
struct Tree
{
    Tree()
        : stack(new QUndoStack)
        , document(registered(), {}, stack)
    {
        // The types are registered by now: registered() ran while the document was being
        // initialised.
        document.setRoot(create<Trunk>(&document));
    }
    // Static because it is called before the Tree is fully built. It runs once for each Tree, so
    // twice in a test that makes two.
    static VersionHandlerPtr registered()
    {
        registerTestTypes();
        registerStoreType<Twig>();
        registerStoreType<Branch>();
        registerStoreType<Trunk>();
        return std::make_shared<TestVersion>();
    }
    Trunk &trunk() const { return static_cast<Trunk &>(*document.root()); }
    // The cast is unchecked, so i must be a valid index. Fetch the twig anew after an undo or a
    // load, since the list may then hold other objects.
    Twig &twig(int i) const { return static_cast<Twig &>(*trunk().branch()->leaves()->at(i)); }
    access_point at(const QString &path) const
    {
        return access_point::keyPathValue(document.root().get(), path);
    }

    UndoStackPtr stack;
    Document document;
};

QImage solid(QColor colour)
{
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// The names are fixed, so each test uses file names of its own.
QString tempFile(const char *name) { return QDir::temp().filePath(QString::fromLatin1(name)); }

// Returns nothing because ASSERT_TRUE needs a void function. The file is closed on return, so the
// bytes are on disk before a test or the dump tool opens it.
void saveTo(const Document &document, const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    document.serialize(std::make_shared<serializer::Binary>(document.versionHandler()), &file);
}

// An exception from a damaged file passes through to the caller, which the failed-load test relies
// on.
void loadFrom(Document &document, const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    document.deserialize(std::make_shared<serializer::Binary>(document.versionHandler()), &file);
}

// Makes three twigs that differ in every property: angles 30, 60 and 90, names "flap 0" to "flap
// 2", thicknesses 0.1_mm to 0.3_mm, and hues 0, 100 and 200.
void fill(Tree &tree)
{
    SubmodelsList &leaves = *tree.trunk().branch()->leaves();
    for (int i = 0; i < 3; ++i) {
        // The list makes the twig itself, and twig(i) can be used only after that.
        ASSERT_TRUE(leaves.append(QStringLiteral("qv::test::Twig")));
        Twig &twig = tree.twig(i);
        twig.set_dataProperty("angle", 30.0 * (i + 1));
        twig.set_dataProperty("name", QStringLiteral("flap %1").arg(i));
        twig.set_dataProperty("thickness", QStringLiteral("0.%1_mm").arg(i + 1));
        twig.picture()->set_image(solid(QColor::fromHsv(100 * i, 255, 255)));
    }
}

} // namespace

TEST(ModelTree, editsUndoAndRedoThroughTheWholeTree)
{
    Tree tree;
    fill(tree);
    const int steps = tree.stack->count();
    EXPECT_EQ(tree.twig(2).get_dataProperty("thickness").toString(), "0.3_mm");

    tree.at("branch.leaves.items[1].angle").setValue(500.0);
    EXPECT_EQ(tree.twig(1).get_dataProperty("angle").toDouble(), 180.0);
    tree.twig(1).picture()->set_image(solid(Qt::black));

    // Takes back the two edits above in reverse, first the picture and then the angle, which
    // returns to 30 x 2 = 60.
    tree.stack->undo();
    tree.stack->undo();
    EXPECT_EQ(tree.twig(1).get_dataProperty("angle").toDouble(), 60.0);
    EXPECT_EQ(
        tree.twig(1).picture()->get_image().pixel(0, 0), QColor::fromHsv(100, 255, 255).rgba());
    tree.stack->redo();
    tree.stack->redo();
    EXPECT_EQ(tree.twig(1).get_dataProperty("angle").toDouble(), 180.0);
    EXPECT_EQ(tree.twig(1).picture()->get_image().pixel(0, 0), QColor(Qt::black).rgba());

    // Undoes everything since the root was set. The trunk stays, because setting the root is not
    // on the stack.
    tree.stack->setIndex(0);
    EXPECT_EQ(tree.trunk().branch()->leaves()->count(), 0);
    // Goes forward to the end of fill and leaves the two later edits undone.
    tree.stack->setIndex(steps);
    ASSERT_EQ(tree.trunk().branch()->leaves()->count(), 3);
    EXPECT_EQ(tree.twig(2).get_dataProperty("name").toString(), "flap 2");
}

TEST(ModelTree, savesReloadsAndKeepsTheOldRootOnAFailedLoad)
{
    Tree source;
    fill(source);
    const QString path = tempFile("tree.quorvel3");
    saveTo(source.document, path);

    Tree copy;
    loadFrom(copy.document, path);
    ASSERT_EQ(copy.trunk().branch()->leaves()->count(), 3);
    for (int i = 0; i < 3; ++i) {
        for (const char *key : { "angle", "name", "thickness" })
            EXPECT_EQ(copy.twig(i).get_dataProperty(key), source.twig(i).get_dataProperty(key))
                << key;
        // The source may still hold the image it was given while the copy had to decode its own,
        // so both are brought to one format.
        EXPECT_EQ(copy.twig(i).picture()->get_image().convertToFormat(QImage::Format_ARGB32),
            source.twig(i).picture()->get_image().convertToFormat(QImage::Format_ARGB32));
    }
    copy.stack->undo();
    EXPECT_EQ(copy.trunk().branch()->leaves()->count(), 0) << "the load is one undo step";
    copy.stack->redo();

    QFile whole(path);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    QFile cut(tempFile("cut.quorvel3"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // Half of a valid file starts correctly and then breaks off, so the failure comes after
    // loading has begun.
    cut.write(bytes.left(bytes.size() / 2));
    // Closed so that the bytes are written out before the file is opened again for loading.
    cut.close();

    // Keeps the old root alive, so an equal pointer afterwards means the same object and not a new
    // one at a reused address.
    const DataStorePtr before = copy.document.root();
    EXPECT_THROW(loadFrom(copy.document, cut.fileName()), std::exception);
    EXPECT_EQ(copy.document.root(), before);
    EXPECT_EQ(copy.twig(2).get_dataProperty("name").toString(), "flap 2");
}

TEST(ModelTree, dumpToolPrintsTheSavedFile)
{
    Tree tree;
    fill(tree);
    const QString path = tempFile("dump.quorvel3");
    saveTo(tree.document, path);

    QProcess dump;
    // QV3DUMP is a string literal set by the build, the path of the dump program.
    dump.start(QStringLiteral(QV3DUMP), { path });
    ASSERT_TRUE(dump.waitForFinished(qv::test::kPatienceMs));
    // Shows the tool's own error output if it fails.
    ASSERT_EQ(dump.exitCode(), 0) << dump.readAllStandardError().toStdString();
    const QJsonObject map = QJsonDocument::fromJson(dump.readAllStandardOutput()).object();
    // Index 1 is the second twig, so the values expected are those of i = 1 in fill: 60, "flap 1"
    // and 0.2_mm.
    const QJsonObject twig = map["root"]["branch"]["leaves"]["items"][1].toObject();
    EXPECT_EQ(twig["model_type"].toString(), "qv::test::Twig");
    EXPECT_EQ(twig["angle"].toDouble(), 60.0);
    EXPECT_EQ(twig["name"].toString(), "flap 1");
    // JSON has no type for a thickness or for bytes, so the dump writes each as an object that
    // describes the value.
    EXPECT_EQ(twig["thickness"]["value"].toString(), "0.2_mm");
    EXPECT_EQ(twig["picture"]["encodedImage"]["data"]["type"].toString(), "QByteArray");
}

#include "ModelTreeTest.moc"
