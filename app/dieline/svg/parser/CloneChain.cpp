/*
 * Resolves "use" references against an index of ids and bounds the recursion of the reader with
 * two scope guards that share one chain. A Clone puts its target on the chain and takes it off
 * when it dies; a Level does the same with the nesting count. Both must therefore end in the
 * reverse order of their making, as locals of a recursive reader do. Their constructors throw
 * before they change the chain, since a guard whose constructor throws gets no destructor call.
 */
#include "app/dieline/svg/parser/CloneChain.h"

#include "app/common/Exception.h"
#include "app/dieline/svg/parser/ElementReader.h"
#include "translation/translate.h"

#include <algorithm>

namespace svgparser {

namespace {

constexpr const char *kContext = "Dielines";

} // namespace

CloneChain::CloneChain(const QDomElement &root)
    : m_root(root)
{ }

void CloneChain::indexIds(const QDomElement &root)
{
    // Document order, the first element of an id winning; the document is at most
    // kMostNesting deep, so the walk keeps its own stack small.
    std::vector<QDomElement> pending { root };
    while (!pending.empty()) {
        const QDomElement element = pending.back();
        pending.pop_back();
        const QString id = element.attribute(QStringLiteral("id"));
        // QHash::insert would replace an earlier element of the same id, so the test is what lets
        // the first one win.
        if (!id.isEmpty() && !m_ids.contains(id))
            m_ids.insert(id, element);
        const std::size_t first = pending.size();
        for (QDomElement child = element.firstChildElement(); !child.isNull();
             child = child.nextSiblingElement())
            pending.push_back(child);
        // The stack is popped from its end, so the children just pushed are turned round: a, b, c
        // become c, b, a, and a is visited with all its descendants before b.
        std::reverse(pending.begin() + std::ptrdiff_t(first), pending.end());
    }
}

CloneChain::Clone::Clone(CloneChain &chain, const QDomElement &use)
    : m_chain(chain)
{
    const QString reference = cloneReference(use);
    const int line = use.lineNumber();
    if (!reference.startsWith(QLatin1Char('#')) || reference.size() < 2) {
        if (reference.isEmpty())
            throw LoadingException(translate(kContext,
                "Line %1: a clone ('use' element) refers to nothing: it has no "
                "'href'")
                                       .arg(line));
        throw LoadingException(translate(kContext,
            "Line %1: the clone ('use' element) of '%2' refers to another file, which is not read")
                                   .arg(line)
                                   .arg(reference));
    }
    const QString id = reference.mid(1);
    // Drawings without clones never pay for the index.
    if (!chain.m_root.isNull()) {
        chain.indexIds(chain.m_root);
        // A null root marks the index as built, so later clones go straight to the lookup.
        chain.m_root = QDomElement();
    }
    m_target = chain.m_ids.value(id);
    if (m_target.isNull())
        throw LoadingException(translate(kContext,
            "Line %1: the clone ('use' element) of '#%2' refers to nothing: the file has no "
            "element of that id")
                                   .arg(line)
                                   .arg(id));
    // A clone inside what it refers to, directly or through clones of clones, repeats forever.
    if (std::find(chain.m_targets.begin(), chain.m_targets.end(), m_target)
        != chain.m_targets.end())
        throw LoadingException(translate(kContext,
            "Line %1: the clone ('use' element) of '#%2' is inside the element it refers to: "
            "the clones form a cycle")
                                   .arg(line)
                                   .arg(id));
    // Tested before the push: with 32 targets on the chain the next clone is refused. Clones side
    // by side do not add up, as each leaves the chain before the next is read.
    if (int(chain.m_targets.size()) >= kMostChainedClones)
        throw LoadingException(translate(
            kContext, "Line %1: clones of clones ('use' elements) are chained more than %2 deep")
                                   .arg(line)
                                   .arg(kMostChainedClones));
    chain.m_targets.push_back(m_target);
}

CloneChain::Clone::~Clone() { m_chain.m_targets.pop_back(); }

CloneChain::Level::Level(CloneChain &chain, const QDomElement &container)
    : m_chain(chain)
{
    // With 256 levels alive the next container is refused, and the count stays as it was.
    if (chain.m_nesting >= kMostNesting)
        throw LoadingException(translate(kContext,
            "Line %1: the clones ('use' elements) nest the drawing more than %2 elements deep")
                                   .arg(container.lineNumber())
                                   .arg(kMostNesting));
    ++chain.m_nesting;
}

CloneChain::Level::~Level() { --m_chain.m_nesting; }

} // namespace svgparser
