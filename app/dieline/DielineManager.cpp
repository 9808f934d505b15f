/*
 * Moves dielines between the open document and the providers behind files, the online generator
 * and Illustrator. The constructor makes the providers; push and pull pick one by the address's
 * prefix, put the request in a shared Pending record and start the provider, which may answer at
 * once or later. An answer, an exception, the timeout and a cancel all meet in that record, whose
 * finished flag lets the first one win. A pulled dieline goes on through completePull to
 * applyPull, which changes the document inside one undo macro. Both transfers need an operation
 * that is not done yet, such as prepareOperation returns.
 */
#include "app/dieline/DielineManager.h"

#include "app/common/Result.h"
#include "app/dieline/Dieline.h"
#include "app/dieline/IDielineDataProvider.h"
#include "app/dieline/LongOperation.h"
#include "app/dieline/ProviderResult.h"
#include "app/dieline/eps/EPSDataProvider.h"
#include "app/dieline/illustrator/IllustratorDataProvider.h"
#include "app/dieline/json/JSONDataProvider.h"
#include "app/dieline/online/RemoteServerDataProvider.h"
#include "app/dieline/package/PackageDataProvider.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "toolbox/error/exception.h"
#include "toolbox/error/report.h"
#include "toolbox/logger/logstream.h"
#include "toolbox/qt/files/WriteError.h"
#include "toolbox/qt/ui/keepOnApplicationSide.h"

#include <QPointer>
#include <QUndoStack>

#include <algorithm>
#include <thread>

namespace app::dieline {

namespace {

using app::model::QuorvelElement;
using toolbox::qt::ui::keepOnApplicationSide;

const QString kPullFailed = QStringLiteral("Error getting data");
const QString kPushFailed = QStringLiteral("Error sending data");

// The properties an updated element takes over from the pulled store; everything else of the
// element (name, visibility, placement, layers, fold progress, meta data) stays.
const char *const kTakenSubmodels[] = { "dieline", "materialFront", "materialBack" };
// A property that a pull should overwrite on an existing element must stand in one of these two
// lists. A new element needs neither, because the whole store is added to the document.
const char *const kTakenValues[]
    = { "thickness", "sideResourceName", "sideTintColor", "flute", "engine" };

// Covers both reasons for a missing provider: a prefix that matches no type, and a known type
// whose provider did not start. Only Illustrator gets its own wording; a missing EPS provider
// gives the general text with the address.
QString noProviderText(const DielineId &address)
{
    // The Illustrator link has no provider when it could not listen for plug-ins.
    if (detectProviderTypeOnly(address) == eProviderType::Illustrator)
        return QStringLiteral("Illustrator is not connected.");
    return QStringLiteral("No dieline source or target handles \"%1\".").arg(address.toString());
}

// Falls back to a fixed text when what() is empty, so that the failure still has a description to
// show and log.
QString exceptionText(const std::exception &error)
{
    const QString text = qstringFromStdString(error.what());
    return text.isEmpty() ? QStringLiteral("Unknown error") : text;
}

} // namespace

// One push or pull waiting for its provider. Shared by the provider's callback and the
// timeout; whichever comes first finishes it, the other finds it finished.
struct DielineManager::Pending
{
    // Guarded pointers, because the operation and the element can both be deleted while the
    // provider works; they then read as null instead of dangling.
    QPointer<LongOperation> operation;
    DielineId address;
    QPointer<QuorvelElement> element;
    // Tells the two meanings of a null element apart: false means a pull into a new element, true
    // means the element has been deleted since.
    bool forExistingElement = false;
    // Kept until the answer, so the provider outlives the transfer.
    ProviderPtr provider;
    // Set once and never cleared. Code that ends the transfer or acts on an answer must test it
    // first, since finish does not test it itself.
    bool finished = false;

    // The caller must pass a non-null result, as it is read when the operation is gone.
    void finish(const std::shared_ptr<aux::Result> &result, QuorvelElement *target)
    {
        // Set before the operation is told, so that an answer arriving while its listeners run is
        // already seen as late.
        finished = true;
        // Breaks a possible ownership cycle: the completion holds this record, the record holds
        // the provider, and the provider may still hold the completion.
        provider.reset();
        if (!operation) {
            toolbox::logger::warningLine()
                << "Dieline transfer ended after its operation was deleted: "
                << (result->ok() ? QStringLiteral("ok") : result->description());
            return;
        }
        if (!operation->finish(result, target))
            toolbox::logger::infoLine() << "Dieline transfer ended after its operation was done";
    }
};

// Returns factories rather than providers, so nothing starts until the constructor calls them, one
// by one, inside its try block.
DielineManager::ProviderFactories DielineManager::defaultProviders()
{
    return {
        { eProviderType::Package, [] { return std::make_shared<package::PackageDataProvider>(); } },
        { eProviderType::EPS, [] { return std::make_shared<eps::EPSDataProvider>(); } },
        { eProviderType::JSON, [] { return std::make_shared<json::JSONDataProvider>(); } },
        { eProviderType::Server,
            [] { return std::make_shared<online::RemoteServerDataProvider>(); } },
        { eProviderType::Illustrator,
            [] { return std::make_shared<illustrator::IllustratorDataProvider>(); } },
    };
}

// Takes the factories in the order given. When a type is listed twice, the later provider replaces
// the earlier one in the map.
DielineManager::DielineManager(
    DocumentSource document, const ProviderFactories &providers, aux::ClockPtr clock)
    : m_document(std::move(document))
    , m_clock(std::move(clock))
{
    const toolbox::error::location where(
        "app::dieline::DielineManager::DielineManager()", std::this_thread::get_id());
    for (const auto &[type, factory] : providers) {
        // One provider that cannot start (a busy port) must not take the others with it.
        try {
            // An empty factory, or one that returns null, leaves no entry. The map therefore holds
            // no null providers, and the loops over it call them without a test.
            if (ProviderPtr provider = factory ? factory() : nullptr)
                m_providers[static_cast<int>(type)] = std::move(provider);
        } catch (const std::exception &error) {
            toolbox::error::report(error.what(), error.what(), where, 0);
        } catch (...) {
            toolbox::error::report("Unknown fatal error", "An uncaught exception", where,
                toolbox::error::event::kFatal);
        }
    }
    // A provider may outlive the manager inside a pending callback.
    const QPointer<DielineManager> self(this);
    for (auto &entry : m_providers) {
        entry.second->notifier = [self] {
            if (self)
                emit self->connectionsChanged();
        };
        entry.second->progressed = [self](const DielineId &address, double fraction) {
            if (self)
                self->showProgress(address, fraction);
        };
    }
}

DielineManager::~DielineManager()
{
    // The guarded pointer in these hooks turns null only in the QObject destructor, after the
    // members are gone. Without clearing them here, a provider that calls back while it is being
    // destroyed would reach a half-destroyed manager.
    for (auto &entry : m_providers) {
        entry.second->notifier = nullptr;
        entry.second->progressed = nullptr;
    }
}

QVariantMap DielineManager::newPackageFolder(const QString &parent, const QString &name) const
{
    // Only a WriteError becomes an "error" entry; other exceptions pass on to the caller.
    try {
        return { { QStringLiteral("path"),
            package::PackageDataProvider::newPackageFolder(parent, name) } };
    } catch (const toolbox::qt::files::WriteError &error) {
        return { { QStringLiteral("error"), error.message() } };
    }
}

bool DielineManager::isValidId(DielineId address)
{
    const ProviderPtr provider = providerFor(address);
    return provider && provider->isValidId(address);
}

// Lists by type value, not by creation order: the default providers are created as Package, EPS,
// JSON, Server, Illustrator, but appear here as Package (1), Server (2), Illustrator (3), EPS (4),
// JSON (5).
QVariantList DielineManager::connections(eDirection direction)
{
    QVariantList list;
    for (const auto &entry : m_providers)
        list += entry.second->connections(direction);
    return list;
}

QVariantList DielineManager::providerConnections(eProviderType providerType, eDirection direction)
{
    // Uses find because operator[] would insert a null provider for a missing type, which the
    // loops over the map would then call.
    const auto found = m_providers.find(static_cast<int>(providerType));
    if (found == m_providers.end())
        return {};
    return found->second->connections(direction);
}

LongOperation *DielineManager::prepareOperation(QuorvelElement *element)
{
    return new LongOperation(element);
}

void DielineManager::push(LongOperation *operation, DielineId address)
{
    // An operation that is already done has had its outcome, so the request is only logged and no
    // second result is sent.
    if (!operation || operation->isDone()) {
        toolbox::logger::warningLine() << "Dieline push without a pending operation ignored";
        return;
    }
    QuorvelElement *element = operation->element();
    const ProviderPtr provider = providerFor(address);
    // Tested before the element, so when both are missing the user reads about the provider.
    if (!provider) {
        fail(operation, kPushFailed, noProviderText(address), element);
        return;
    }
    if (!element) {
        fail(operation, kPushFailed, QStringLiteral("There is no element to send."), element);
        return;
    }
    keepOnApplicationSide(element);

    auto pending = std::make_shared<Pending>();
    pending->operation = operation;
    pending->address = address;
    pending->element = element;
    pending->forExistingElement = true;
    pending->provider = provider;
    // The completion shares ownership of the record, which keeps it alive for as long as the
    // provider holds on to the callback.
    auto completion = [pending](std::shared_ptr<aux::Result> result) {
        if (pending->finished) {
            toolbox::logger::warningLine() << "Late or repeated push answer dropped";
            return;
        }
        if (!result)
            result = aux::makeResult(kPushFailed, QStringLiteral("Nothing was reported."));
        // Reads the guarded pointer at answer time, so an element deleted during the push is
        // passed on as null.
        pending->finish(result, pending->element);
    };
    // The qualified call in the else branch bypasses virtual dispatch: the base class's save runs
    // even if the provider overrides it. The provider may answer and then throw, so both handlers
    // test finished and let the answer stand.
    try {
        // A provider that cannot save must say so rather than report a push that wrote nothing.
        if (provider->canSave())
            provider->save(element, address, completion);
        else
            provider->IDielineDataProvider::save(element, address, completion);
    } catch (const std::exception &error) {
        if (!pending->finished)
            pending->finish(aux::makeResult(kPushFailed, exceptionText(error)), element);
    } catch (...) {
        if (!pending->finished)
            pending->finish(aux::makeResult(kPushFailed, QStringLiteral("Unknown error")), element);
    }
    // A provider that answered inside save has nothing left to follow, so no timer or cancel
    // connection is made for it.
    if (!pending->finished)
        watch(pending, kPushFailed);
}

void DielineManager::pull(LongOperation *operation, DielineId address)
{
    if (!operation || operation->isDone()) {
        toolbox::logger::warningLine() << "Dieline pull without a pending operation ignored";
        return;
    }
    QuorvelElement *element = operation->element();
    keepOnApplicationSide(element);
    const ProviderPtr provider = providerFor(address);
    if (!provider) {
        fail(operation, kPullFailed, noProviderText(address), element);
        return;
    }

    auto pending = std::make_shared<Pending>();
    pending->operation = operation;
    pending->address = address;
    pending->element = element;
    pending->forExistingElement = operation->forExistingElement();
    pending->provider = provider;
    const QPointer<DielineManager> self(this);
    auto completion = [self, pending](std::shared_ptr<Dieline> dieline, std::string error) {
        if (pending->finished) {
            toolbox::logger::warningLine() << "Late or repeated pull answer dropped";
            return;
        }
        // A provider can outlive the manager through the record. There is then no one to apply the
        // dieline, but the operation must still end.
        if (!self) {
            pending->finish(aux::makeResult(kPullFailed,
                                QStringLiteral("The dieline arrived after Quorvel closed its "
                                               "dieline sources.")),
                pending->element);
            return;
        }
        self->completePull(pending, dieline, error);
    };
    // Without this test the null element would reach the provider looking like a request for a new
    // one.
    if (pending->forExistingElement && !element) {
        pending->finish(aux::makeResult(kPullFailed,
                            QStringLiteral("The element was deleted before the pull started.")),
            nullptr);
        return;
    }
    try {
        provider->load(address, element, completion);
    } catch (const std::exception &error) {
        if (!pending->finished)
            pending->finish(aux::makeResult(kPullFailed, exceptionText(error)), element);
    } catch (...) {
        if (!pending->finished)
            pending->finish(aux::makeResult(kPullFailed, QStringLiteral("Unknown error")), element);
    }
    if (!pending->finished)
        watch(pending, kPullFailed);
}

DielineManager::ProviderPtr DielineManager::providerFor(const DielineId &address) const
{
    const auto type = detectProviderTypeOnly(address);
    if (type == eProviderType::Unknown)
        return nullptr;
    const auto found = m_providers.find(static_cast<int>(type));
    return found == m_providers.end() ? nullptr : found->second;
}

// For failures found before a Pending record exists. The operation must not be null; push and pull
// have tested it by then.
void DielineManager::fail(LongOperation *operation, const QString &title,
    const QString &description, QuorvelElement *element)
{
    toolbox::logger::warningLine() << title << ": " << description;
    operation->finish(aux::makeResult(title, description), element);
}

void DielineManager::watch(const std::shared_ptr<Pending> &pending, const QString &title)
{
    // Drops ended transfers whenever a new one is added, so the list does not grow with the number
    // of transfers made.
    m_running.erase(std::remove_if(m_running.begin(), m_running.end(),
                        [](const std::weak_ptr<Pending> &entry) {
                            const auto running = entry.lock();
                            return !running || running->finished;
                        }),
        m_running.end());
    m_running.push_back(pending);
    // A strong pointer in the connection would keep the record alive until the operation or the
    // manager is deleted, long after the transfer has ended.
    const std::weak_ptr<Pending> weak = pending;
    connect(pending->operation, &LongOperation::canceledChanged, this, [weak] {
        const auto cancelled = weak.lock();
        if (!cancelled || cancelled->finished)
            return;
        // The operation is done already; the provider need not answer any more.
        const ProviderPtr provider = std::move(cancelled->provider);
        // Set before the provider hears of the cancel, so an answer it gives from inside cancel is
        // dropped. The provider was moved into a local first, which keeps it alive through that
        // call and releases it from the record.
        cancelled->finished = true;
        toolbox::logger::infoLine() << "Dieline transfer cancelled by the user";
        if (provider)
            provider->cancel(cancelled->address);
    });
    armTimeout(pending, title);
}

// Transfers are matched by address alone, so two running transfers with the same address both show
// the fraction.
void DielineManager::showProgress(const DielineId &address, double fraction)
{
    for (const std::weak_ptr<Pending> &entry : m_running) {
        const auto running = entry.lock();
        if (running && !running->finished && running->address == address && running->operation)
            running->operation->setProgress(fraction);
    }
}

void DielineManager::armTimeout(const std::shared_ptr<Pending> &pending, const QString &title)
{
    // Zero or less means no time limit: the transfer then waits for the provider's answer or the
    // user's cancel.
    if (m_timeoutMs <= 0)
        return;
    // The timer shares ownership of the record, so a provider that discards its completion
    // unanswered still leads to a failure here. The delay is read now; a later setTimeout affects
    // only transfers started after it. The default is 10 * 60 * 1000 = 600000 ms, ten minutes.
    m_clock->callAfter(std::chrono::milliseconds(m_timeoutMs), this, [pending, title] {
        if (pending->finished)
            return;
        toolbox::logger::warningLine() << "Dieline provider did not answer in time";
        pending->finish(aux::makeResult(title,
                            QStringLiteral("The dieline source or target did not answer in time.")),
            pending->element);
    });
}

// Turns the provider's answer into one result and ends the transfer with it. Exceptions from
// applyPull stop here and become failures, so they do not travel back into the provider that
// called the completion.
void DielineManager::completePull(const std::shared_ptr<Pending> &pending,
    const std::shared_ptr<Dieline> &dieline, const std::string &error)
{
    // Keeps the provider alive for dielineName while the pending record lets go of it.
    const ProviderPtr provider = pending->provider;
    if (pending->operation && pending->operation->isDone()) {
        // Cancelled while the provider worked: the user no longer wants this dieline.
        toolbox::logger::infoLine() << "Pulled dieline of a cancelled operation dropped";
        // The result is a mere placeholder, as the operation already has its outcome; the call is
        // made to mark the record finished and release the provider.
        pending->finish(std::make_shared<aux::Result>(), pending->element);
        return;
    }
    std::shared_ptr<aux::Result> result;
    QuorvelElement *element = pending->element;
    try {
        // The error text counts only when there is no dieline. If that text is empty too, a
        // general message takes its place.
        if (!dieline) {
            const QString text = qstringFromStdString(error);
            result = aux::makeResult(kPullFailed,
                text.isEmpty() ? QStringLiteral("Quorvel failed to get a dieline, nothing returned")
                               : text);
        } else {
            // Replaces the element with the one the dieline ended in, which for a new element is
            // the one just added. If applyPull throws, the earlier value stays.
            std::tie(result, element) = applyPull(pending, dieline);
        }
    } catch (const std::exception &failure) {
        result = aux::makeResult(kPullFailed, exceptionText(failure));
    } catch (...) {
        result = aux::makeResult(kPullFailed, QStringLiteral("Unknown error"));
    }
    if (!result->ok())
        toolbox::logger::warningLine() << "Dieline pull failed: " << result->description();
    pending->finish(result, element);
}

// The checks and the building come first and report failure by returning. Once the macro is open,
// failure is reported by throwing, so that the handler below can close the macro and undo it.
std::pair<std::shared_ptr<aux::Result>, QuorvelElement *> DielineManager::applyPull(
    const std::shared_ptr<Pending> &pending, const std::shared_ptr<Dieline> &dieline)
{
    QuorvelElement *element = pending->element;
    if (pending->forExistingElement && !element) {
        return { aux::makeResult(kPullFailed,
                     QStringLiteral("The element was deleted before its dieline arrived.")),
            nullptr };
    }
    // Asked for on arrival, not when the pull began, so a new element goes into the document open
    // now. The shared pointer keeps that document alive until this method returns.
    const std::shared_ptr<app::model::QuorvelDocument> document
        = m_document ? m_document() : nullptr;
    if (!document)
        return { aux::makeResult(kPullFailed, QStringLiteral("No document is open.")), element };
    // The user may have opened another document while the provider worked; an element of the
    // earlier one must not be changed through the new document's undo stack.
    if (element && element->document() != document.get()) {
        return { aux::makeResult(kPullFailed,
                     QStringLiteral("The element is no longer part of the open document.")),
            element };
    }

    // Runs before the macro is opened, so a dieline that cannot be built leaves no empty step in
    // the history.
    const ElementResult built = dieline->createElement(document.get(), element);
    if (built.error)
        return { built.error, element };
    if (!built.store) {
        return { aux::makeResult(kPullFailed,
                     QStringLiteral("Quorvel failed to get a dieline, nothing returned")),
            element };
    }

    QUndoStack *stack = document->undoStack();
    const int indexBefore = stack ? stack->index() : 0;
    // Groups what the property changes or the append push onto this stack into one step. A path
    // out of the code below must reach endMacro exactly once, or later commands would join this
    // macro.
    if (stack)
        stack->beginMacro(QString());
    try {
        if (element) {
            for (const char *key : kTakenSubmodels) {
                const QString name = QString::fromLatin1(key);
                element->set_dataProperty(name, built.store->get_dataProperty(name));
            }
            for (const char *key : kTakenValues) {
                const QString name = QString::fromLatin1(key);
                element->set_dataProperty(name, built.store->get_dataProperty(name));
            }
        } else {
            const QString key = QStringLiteral("name");
            const QString defaultName
                = built.store->get_dataPropertyInfo(key).defaultValue.toString();
            const QString current = built.store->get_dataProperty(key).toString();
            // A name that came with the dieline is kept; only an empty or default one gives way to
            // the provider's. This must happen before the append, so the element enters the list
            // already named.
            if (current.isEmpty() || current == defaultName) {
                const ProviderPtr provider = pending->provider;
                if (provider)
                    built.store->set_dataProperty(key, provider->dielineName(dieline));
            }
            const auto model = document->model();
            // Throws instead of returning a failure, because the macro is open and has to be
            // closed and undone.
            if (!model || !model->elementsList() || !model->elementsList()->append(built.store))
                throw toolbox::error::exception("The new element could not be added.");
            element = built.store.get();
        }
    } catch (...) {
        // Leave the document as it was: no half-applied pull in the history.
        if (stack) {
            // Closed first, since QUndoStack refuses to undo while a macro is open. Closing moves
            // the index from, say, 4 to 5, and undo takes it back to 4. Inside an outer macro the
            // index stays at 4, and undo is not called.
            stack->endMacro();
            if (stack->index() > indexBefore)
                stack->undo();
        }
        // completePull catches this and turns it into the failure the operation reports.
        throw;
    }
    if (stack)
        stack->endMacro();
    keepOnApplicationSide(element);
    return { std::make_shared<aux::Result>(), element };
}

} // namespace app::dieline
