/*
 * Forwards artboard calls to the host's function table in sAIArtboard, with constructors that
 * obtain a host handle and destructors that give it back. The constructor's error code is kept,
 * and the forwarding methods return it without calling the host when it is set. Since the
 * constructors already call through sAIArtboard, it must be set before an object of either class
 * is made. GetArtboardName uses both classes together to read one name.
 */
#include "plugin/sdk/IAIArtboards.h"

namespace ai {

ArtboardProperties::ArtboardProperties()
    : m_error(sAIArtboard->Init(&m_ref))
{ }

ArtboardProperties::~ArtboardProperties()
{
    // Release depends on the handle, not on m_error: the header starts m_ref as null, so a handle
    // the host never filled in is skipped.
    if (m_ref)
        sAIArtboard->Dispose(m_ref);
}

AIErr ArtboardProperties::GetPosition(AIRealRect &position) const
{
    return m_error ? m_error : sAIArtboard->GetPosition(m_ref, &position);
}

AIErr ArtboardProperties::SetPosition(const AIRealRect &position)
{
    return m_error ? m_error : sAIArtboard->SetPosition(m_ref, &position);
}

AIErr ArtboardProperties::GetName(ai::UnicodeString &name) const
{
    return m_error ? m_error : sAIArtboard->GetName(m_ref, name);
}

AIErr ArtboardProperties::SetName(const ai::UnicodeString &name)
{
    return m_error ? m_error : sAIArtboard->SetName(m_ref, name);
}

ArtboardList::ArtboardList()
    : m_error(sAIArtboard->GetArtboardList(&m_ref))
{ }

ArtboardList::~ArtboardList()
{
    if (m_ref)
        sAIArtboard->ReleaseArtboardList(m_ref);
}

AIErr ArtboardList::GetCount(ai_ArtboardID &count) const
{
    return m_error ? m_error : sAIArtboard->GetCount(m_ref, &count);
}

AIErr ArtboardList::GetArtboardProperties(ai_ArtboardID index, ArtboardProperties &properties) const
{
    // Both objects must have been made; if both failed, the list's error is the one returned.
    if (m_error || properties.initError())
        return m_error ? m_error : properties.initError();
    return sAIArtboard->GetArtboardProperties(m_ref, index, properties.ref());
}

AIErr ArtboardList::AddNew(ArtboardProperties &properties, ai_ArtboardID *index)
{
    if (m_error || properties.initError())
        return m_error ? m_error : properties.initError();
    return sAIArtboard->AddNew(m_ref, properties.ref(), index);
}

AIErr ArtboardList::Update(ai_ArtboardID index, const ArtboardProperties &properties)
{
    if (m_error || properties.initError())
        return m_error ? m_error : properties.initError();
    return sAIArtboard->Update(m_ref, index, properties.ref());
}

AIErr ArtboardList::SetActive(ai_ArtboardID index)
{
    return m_error ? m_error : sAIArtboard->SetActive(m_ref, index);
}

AIErr ArtboardUtils::GetArtboardName(ai_ArtboardID index, ai::UnicodeString &name, bool &isDefault)
{
    ArtboardList list;
    ArtboardProperties properties;
    if (AIErr error = list.GetArtboardProperties(index, properties))
        return error;
    if (AIErr error = properties.GetName(name))
        return error;
    // An empty stored name marks a generic one. The index counts from 0 and the shown number from
    // 1, so index 0 gives "Artboard 1".
    isDefault = name.empty();
    if (isDefault)
        name = ai::UnicodeString::FromUTF8("Artboard " + std::to_string(index + 1));
    return kNoErr;
}

} // namespace ai
