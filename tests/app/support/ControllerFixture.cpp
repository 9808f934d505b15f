/*
 * Gives each test a fresh application controller and pulls dielines into its document through a
 * temporary manager that knows only the JSON provider. The element helpers read that same
 * document, so they see what a pull has added.
 */
#include "tests/app/support/ControllerFixture.h"

#include "app/common/Settings.h"
#include "app/dieline/DielineManager.h"
#include "app/dieline/LongOperation.h"
#include "app/dieline/json/JSONDataProvider.h"
#include "app/model/Model.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "tests/support/TestHelpers.h"
#include "toolbox/qt/model/SubmodelsList.h"

namespace qv::test {

void ControllerTest::SetUp()
{
    app::settings()->removeValue(QStringLiteral("mru"));
    // No test asks the maker's update service.
    app::settings()->set(QStringLiteral("UpdateChecker/Disabled"), true);
    controller = AppController::instance();
    // Cleared after the controller is made, so events reported during its creation do not count in
    // the test.
    reportedEvents().clear();
}

void ControllerTest::TearDown()
{
    // The fixture's reference goes first; kept longer, it would hold the controller alive past the
    // release.
    controller.reset();
    AppController::releaseInstance();
    app::settings()->removeValue(QStringLiteral("mru"));
}

void pullDieline(AppController &controller, const QString &address)
{
    app::dieline::DielineManager manager([&controller] { return controller.document(); },
        { { app::dieline::eProviderType::JSON,
            [] { return std::make_shared<app::dieline::json::JSONDataProvider>(); } } });
    auto *operation = manager.prepareOperation(nullptr);
    bool done = false;
    // Connected before the pull, as no event loop runs here: a signal coming later would leave the
    // flag false and fail the check.
    QObject::connect(operation, &app::dieline::LongOperation::done, [&done] { done = true; });
    manager.pull(operation, app::dieline::DielineId(address));
    EXPECT_TRUE(done) << address.toStdString();
    // Deleted while `done` still exists, because the connected lambda writes to it by reference.
    delete operation;
}

void ControllerTest::pullSample(const QString &address) { pullDieline(*controller, address); }

int ControllerTest::elementCount() const
{
    return controller->document()->model()->elementsList()->count();
}

std::shared_ptr<app::model::QuorvelElement> ControllerTest::elementAt(int index) const
{
    // Null when the list's item is of another type.
    return std::dynamic_pointer_cast<app::model::QuorvelElement>(
        controller->document()->model()->elementsList()->at(index));
}

} // namespace qv::test
