#pragma once

#include <QDomElement>
#include <QHash>
#include <QString>

#include <vector>

namespace svgparser {

// The clones ("use" elements) one reading follows: the document's elements by id, the chain of
// elements the clone being read refers to, directly and through clones of clones, and how deep
// the reading has nested its containers, clones included. Refuses, with LoadingException and
// the reason, a clone of nothing or of another file, a cycle, a chain longer than
// kMostChainedClones and containers nested past kMostNesting, which the document itself keeps
// to and which bounds the reading's stack. Lives on the reading's stack; one thread.
class CloneChain
{
public:
    static constexpr int kMostChainedClones = 32;
    static constexpr int kMostNesting = 256;

    explicit CloneChain(const QDomElement &root);

    // Follows a clone while it lives: the element `use` refers to, refused as above.
    class Clone
    {
    public:
        Clone(CloneChain &chain, const QDomElement &use);
        ~Clone();
        Clone(const Clone &) = delete;
        Clone &operator=(const Clone &) = delete;

        const QDomElement &target() const { return m_target; }

    private:
        CloneChain &m_chain;
        QDomElement m_target;
    };

    // One container level more while it lives, refused past kMostNesting.
    class Level
    {
    public:
        Level(CloneChain &chain, const QDomElement &container);
        ~Level();
        Level(const Level &) = delete;
        Level &operator=(const Level &) = delete;

    private:
        CloneChain &m_chain;
    };

private:
    void indexIds(const QDomElement &root);

    QDomElement m_root; // until its ids are indexed, at the first clone
    QHash<QString, QDomElement> m_ids;
    std::vector<QDomElement> m_targets;
    int m_nesting = 0;
};

} // namespace svgparser
