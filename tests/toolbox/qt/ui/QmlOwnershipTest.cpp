#include "toolbox/qt/ui/keepOnApplicationSide.h"

#include "toolbox/qt/model/Blob.h"
#include "toolbox/qt/model/DataStore.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/ImageObject.h"
#include "toolbox/qt/registerMetaTypes.h"
#include "toolbox/qt/ui/LongOperation.h"
#include "toolbox/qt/ui/OperationResult.h"
#include "toolbox/qt/ui/registerMetaTypes.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJSValue>
#include <QMetaType>
#include <QPointer>
#include <QQmlEngine>

#include <memory>

namespace {

using namespace toolbox::qt::model;
using toolbox::qt::ui::keepOnApplicationSide;

class EmptyVersions : public VersionHandler
{
public:
    EmptyVersions()
        : VersionHandler({})
    { }
    int versionOf(const QVariantMap &) const override { return 1; }
    int currentVersion() const override { return 1; }
};

// What the user interface hands to QML: a document and an image by property, and stores by
// invokable, once as the user interface must (kept on the application side) and once bare.
class Presenter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *document READ document CONSTANT)
    Q_PROPERTY(QObject *image READ image CONSTANT)

public:
    Presenter()
        : m_document(std::make_shared<EmptyVersions>(), {})
        , m_image(create<ImageObject>(&m_document))
        , m_kept(create<DataStore>(&m_document))
    {
        m_document.setRoot(create<DataStore>(&m_document));
    }

    QObject *document() { return &m_document; }
    QObject *image() const { return m_image.get(); }

    Q_INVOKABLE QObject *keptStore() const
    {
        keepOnApplicationSide(m_kept.get());
        return m_kept.get();
    }
    // A parentless object nothing else owns, so the collector may really delete it.
    Q_INVOKABLE QObject *bareObject()
    {
        m_bare = new QObject;
        return m_bare;
    }

    Document m_document;
    ImageObjectPtr m_image;
    DataStorePtr m_kept;
    QPointer<QObject> m_bare;
};

class QmlOwnershipTest : public ::testing::Test
{
protected:
    QmlOwnershipTest()
    {
        toolbox::qt::registerMetaTypes();
        keepOnApplicationSide(&presenter);
        engine.globalObject().setProperty(
            QStringLiteral("presenter"), engine.newQObject(&presenter));
    }

    // Runs the script, drops every value it made and lets the collector delete what it owns.
    void runAndCollect(const QString &script)
    {
        ASSERT_FALSE(engine.evaluate(script).isError()) << script.toStdString();
        engine.collectGarbage();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    Presenter presenter;
    QQmlEngine engine;
};

TEST_F(QmlOwnershipTest, objectsReadByPropertyStayWithTheirTree)
{
    const QPointer<QObject> root = presenter.m_document.modelRaw();
    const QPointer<QObject> blob = presenter.m_image->get_encodedImage();

    runAndCollect(QStringLiteral("(function() { var read = [presenter.document.model, "
                                 "presenter.image.encodedImage]; return read.length; })()"));

    ASSERT_FALSE(root.isNull());
    ASSERT_FALSE(blob.isNull());
    EXPECT_EQ(QQmlEngine::objectOwnership(root), QQmlEngine::CppOwnership);
    EXPECT_EQ(QQmlEngine::objectOwnership(blob), QQmlEngine::CppOwnership);
}

TEST_F(QmlOwnershipTest, objectsReturnedByInvokablesNeedKeepingOnTheApplicationSide)
{
    const QPointer<QObject> kept = presenter.m_kept.get();

    runAndCollect(QStringLiteral("(function() { var made = [presenter.keptStore(), "
                                 "presenter.bareObject()]; return made.length; })()"));

    // The kept store survives the collector; the bare object, which an invokable alone gave
    // to the script engine, is deleted by it, which for a store would be a double delete.
    ASSERT_FALSE(kept.isNull());
    EXPECT_EQ(QQmlEngine::objectOwnership(kept), QQmlEngine::CppOwnership);
    EXPECT_TRUE(presenter.m_bare.isNull());
}

TEST(QmlOwnershipRegistrationTest, uiMetaTypesAreKnownByName)
{
    toolbox::qt::ui::registerMetaTypes();
    EXPECT_NE(QMetaType::type("toolbox::qt::ui::LongOperation*"), QMetaType::UnknownType);
    EXPECT_NE(QMetaType::type("toolbox::qt::ui::OperationResult*"), QMetaType::UnknownType);
}

} // namespace

#include "QmlOwnershipTest.moc"
