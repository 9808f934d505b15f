#include "plugin/DocumentModificationScope.h"

#include "plugin/host/Suites.h"

// The host's results are not checked here: a failing call only means that its effect does
// not happen, and the scope must not throw from its destructor.

DocumentModificationScope::DocumentModificationScope(SPPluginRef pluginRef, bool undoable)
    : m_pluginRef(pluginRef)
    , m_undoable(undoable)
{
    if (!sAIContext)
        return;
    if (m_undoable)
        m_tokenTaken = sAIContext->TakeStateToken(&m_stateToken) == kNoErr;
    else if (sAIUndo)
        sAIUndo->SetSilent(kAITrue);
    sAIContext->PushAppContext(m_pluginRef, &m_appContext);
}

DocumentModificationScope::~DocumentModificationScope()
{
    if (!sAIContext)
        return;
    AIDocumentHandle document = nullptr;
    if (m_undoable) {
        if (sAIDocument && sAIDocument->GetDocument(&document) != kNoErr)
            document = nullptr;
        if (sAIUndo)
            sAIUndo->UndoChanges();
    }
    sAIContext->PopAppContext(m_appContext);
    if (m_tokenTaken && document)
        sAIContext->RestoreStateToken(document, m_stateToken);
}

void DocumentModificationScope::setUndoText(
    const std::string &undoText, const std::string &redoText)
{
    if (!m_undoable || !m_tokenTaken || !sAIUndo)
        return;
    sAIUndo->SetUndoTextUS(ai::UnicodeString(undoText, kAIPlatformCharacterEncoding),
        ai::UnicodeString(redoText, kAIPlatformCharacterEncoding));
}

void DocumentModificationScope::commit() { m_undoable = false; }
