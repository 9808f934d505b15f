#pragma once

#include <QHash>
#include <QString>

#include <cstddef>
#include <vector>

class QXmlStreamReader;

namespace app::dieline {
class DrawingBudget;
} // namespace app::dieline

namespace app::dieline::svg {

// Counts the shapes an SVG document holds and draws while its text streams by, before its
// tree is built: every shape element once where it stands, and for every clone ("use") once
// more all that its referenced element holds, clones within it included. The shapes go to a
// budget as soon as they are known, so a document that a few thousand clones blow up past the
// limit is refused at the clone that passes it, in the memory of one record per element with
// an id. A clone of an element further on is counted when the text has ended. References to
// nothing and cycles add nothing here: the reading refuses them where they are drawn. One
// reading, one thread.
class CloneCount
{
public:
    explicit CloneCount(DrawingBudget &budget)
        : m_budget(budget)
    { }

    // At the start of every element, then at its end.
    void startElement(const QXmlStreamReader &reader);
    void endElement();
    // Once the text has ended: counts the clones of elements that came after them.
    void finish();

private:
    // An element with an id, or one whose count waits on an element not read yet.
    struct sRecord
    {
        std::size_t shapes = 0; // within it, clones counted
        // What it waits on: a record index for a clone of that record's element, the
        // complement (~index) for an element inside it that waits itself.
        std::vector<int> waits;
        bool closed = false;
        bool open = false;
        // The counts once known, for the resolution at the end.
        enum class eState : unsigned char { Unknown, Resolving, Known } state = eState::Unknown;
        std::size_t waiting = 0; // what the waits add
    };
    struct sFrame
    {
        int record = -1;
        std::size_t shapes = 0;
        std::vector<int> waits;
    };

    int recordOf(const QString &id);
    void countClone(sFrame &frame, const QString &href);
    std::size_t waitingOf(int record);
    void count(std::size_t shapes);

    DrawingBudget &m_budget;
    QHash<QString, int> m_ids;
    std::vector<sRecord> m_records;
    std::vector<sFrame> m_open;
    sFrame m_document;
};

} // namespace app::dieline::svg
