#pragma once

#include "plugin/sdk/AIArtboard.h"

// The SDK-side helper classes over the artboard suite: a list handle and a property record
// that release themselves. Each call returns the host's code; a list or record the host
// failed to make answers every call with that failure.
extern const AIArtboardSuite *sAIArtboard;

namespace ai {

class ArtboardProperties
{
public:
    ArtboardProperties();
    ~ArtboardProperties();
    ArtboardProperties(const ArtboardProperties &) = delete;
    ArtboardProperties &operator=(const ArtboardProperties &) = delete;

    AIErr GetPosition(AIRealRect &position) const;
    AIErr SetPosition(const AIRealRect &position);
    AIErr GetName(ai::UnicodeString &name) const;
    AIErr SetName(const ai::UnicodeString &name);

    AIArtboardPropertiesRef ref() const { return m_ref; }
    AIErr initError() const { return m_error; }

private:
    AIArtboardPropertiesRef m_ref = nullptr;
    AIErr m_error;
};

class ArtboardList
{
public:
    ArtboardList();
    ~ArtboardList();
    ArtboardList(const ArtboardList &) = delete;
    ArtboardList &operator=(const ArtboardList &) = delete;

    AIErr GetCount(ai_ArtboardID &count) const;
    AIErr GetArtboardProperties(ai_ArtboardID index, ArtboardProperties &properties) const;
    AIErr AddNew(ArtboardProperties &properties, ai_ArtboardID *index);
    AIErr Update(ai_ArtboardID index, const ArtboardProperties &properties);
    AIErr SetActive(ai_ArtboardID index);

private:
    AIArtboardListRef m_ref = nullptr;
    AIErr m_error;
};

namespace ArtboardUtils {
// The name of the current document's artboard at `index`; whether it is a generic one.
AIErr GetArtboardName(ai_ArtboardID index, ai::UnicodeString &name, bool &isDefault);
} // namespace ArtboardUtils

} // namespace ai
