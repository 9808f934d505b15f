// The host-dependent part of the artboard wrapper, alone in its file so that tests build it
// for each form.
#include "plugin/api/Artboard.h"
#include "plugin/api/raiseOnError.h"
#include "plugin/host/Suites.h"

#if QV_PLUGIN_HOST_MAJOR < 22
#include "plugin/api/makeModificationScope.h"
#endif

namespace api {

#if QV_PLUGIN_HOST_MAJOR >= 22

ArtSet Artboard::artObjectsInBoard() const
{
    ArtSet set = ArtSet::construct();
    raiseOnError(sAIArtSetGenerator->GenerateForNthArtboard(m_index, set.handle(), kAITrue),
        "AIArtSetGeneratorSuite::GenerateForNthArtboard() failed in "
        "Artboard::artObjectsInBoard()");
    return set;
}

#else

ArtSet Artboard::artObjectsInBoard() const
{
    ArtSet set;
    // Activating the artboard and selecting are changes of the document: taken back.
    const auto scope = makeModificationScope(true);
    raiseOnError(ai::ArtboardList().SetActive(m_index),
        "ai::ArtboardList::SetActive() failed in Artboard::artObjectsInBoard()");
    raiseOnError(
        sAIActionManager->PlayActionEvent("adobe_selectAll_in_artboard", kDialogNone, nullptr),
        "AIActionManagerSuite::PlayActionEvent('adobe_selectAll_in_artboard') failed in "
        "Artboard::artObjectsInBoard()");
    AIMdMemoryHandle store = nullptr;
    std::int32_t count = 0;
    raiseOnError(sAIMatchingArt->GetSelectedArt(&store, &count),
        "AIMatchingArtSuite::GetSelectedArt()  failed in Artboard::artObjectsInBoard()");
    if (store) {
        void *block = nullptr;
        const AIErr lockError = sAIMdMemory->MdMemoryLockHandle(store, &block);
        if (!lockError) {
            const auto *art = static_cast<const AIArtHandle *>(block);
            for (std::int32_t i = 0; i < count; ++i)
                set.append(ArtAny(art[i]));
        }
        // The handle goes back to the host whether or not its block could be read.
        const AIErr disposeError = sAIMdMemory->MdMemoryDisposeHandle(store);
        raiseOnError(lockError,
            "AIMdMemorySuite::MdMemoryLockHandle() failed in Artboard::artObjectsInBoard()");
        raiseOnError(disposeError,
            "AIMdMemorySuite::MdMemoryDisposeHandle()  failed in Artboard::artObjectsInBoard()");
    }
    return set;
}

#endif

} // namespace api
