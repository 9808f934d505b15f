/*
 * Keeps a stack of open elements, each with the shapes found so far and the clones it still waits
 * on. Closing an element folds its tally into its parent and, if it has an id or waits, into a
 * record. A clone of a finished record without waits is counted at once; others stay as waits that
 * finish() resolves through the records. Calls must therefore follow the text: start and end for
 * each element, then finish() once.
 */
#include "app/dieline/svg/CloneCount.h"

#include "app/dieline/DrawingBudget.h"
#include "app/dieline/svg/parser/ElementReader.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <utility>

namespace app::dieline::svg {

namespace {

// Counts past the limit are all refused alike: capped one above it, sums of counts never
// overflow however the clones multiply.
constexpr std::size_t kCap = DrawingBudget::kMostPaths + 1;

std::size_t plus(std::size_t a, std::size_t b) { return std::min(a + b, kCap); }

bool isShapeName(const QStringRef &name)
{
    static const char *const kShapes[]
        = { "path", "line", "rect", "circle", "ellipse", "polygon", "polyline" };
    return std::any_of(std::begin(kShapes), std::end(kShapes),
        [&name](const char *shape) { return name == QLatin1String(shape); });
}

} // namespace

void CloneCount::startElement(const QXmlStreamReader &reader)
{
    sFrame frame;
    if (isShapeName(reader.name())) {
        // One shape enters two tallies: the frame's, for later clones of the elements around it,
        // and the budget's.
        frame.shapes = 1;
        count(1);
    }
    const QXmlStreamAttributes attributes = reader.attributes();
    const QString id = attributes.value(QLatin1String("id")).toString();
    if (!id.isEmpty()) {
        const int record = recordOf(id);
        // The first element of an id is the one clones refer to.
        if (!m_records[record].closed && !m_records[record].open) {
            m_records[record].open = true;
            frame.record = record;
        }
    }
    // Pushed before the clone is looked at, so that its shapes land in the frame of the "use"
    // itself. The record is open by now, so a "use" naming its own id is recognised as a cycle.
    m_open.push_back(std::move(frame));
    if (reader.name() == QLatin1String("use"))
        countClone(m_open.back(), svgparser::cloneReference(attributes));
}

void CloneCount::endElement()
{
    if (m_open.empty())
        return;
    sFrame frame = std::move(m_open.back());
    m_open.pop_back();
    sFrame &parent = m_open.empty() ? m_document : m_open.back();
    parent.shapes = plus(parent.shapes, frame.shapes);
    int record = frame.record;
    if (record < 0 && !frame.waits.empty()) {
        record = int(m_records.size());
        m_records.emplace_back();
    }
    if (record < 0)
        return;
    m_records[record].shapes = frame.shapes;
    m_records[record].waits = std::move(frame.waits);
    m_records[record].closed = true;
    m_records[record].open = false;
    // The parent already took over frame.shapes, so it waits just for what the waits add. The
    // complement is negative even for record 0, where ~0 is -1 and a minus sign would be lost.
    if (!m_records[record].waits.empty())
        parent.waits.push_back(~record);
}

// Example: a root holds a clone of "a", then "a" with 3 shapes. Streaming counts 3; the clone's
// record waits on "a", the root's on the clone's, and resolving them adds 3 more, 6 in all.
void CloneCount::finish()
{
    for (const int wait : m_document.waits)
        count(wait >= 0 ? plus(m_records[wait].shapes, waitingOf(wait)) : waitingOf(~wait));
}

int CloneCount::recordOf(const QString &id)
{
    const auto found = m_ids.constFind(id);
    if (found != m_ids.constEnd())
        return *found;
    const int record = int(m_records.size());
    m_records.emplace_back();
    m_ids.insert(id, record);
    return record;
}

void CloneCount::countClone(sFrame &frame, const QString &href)
{
    if (!href.startsWith(QLatin1Char('#')) || href.size() < 2)
        return;
    const int target = recordOf(href.mid(1));
    const sRecord &record = m_records[target];
    if (record.open)
        return; // an element holding its own clone: a cycle
    if (record.closed && record.waits.empty()) {
        frame.shapes = plus(frame.shapes, record.shapes);
        count(record.shapes);
    } else {
        // The target is either not finished or has waits of its own. If its id never turns up, its
        // record stays at 0 shapes and adds nothing.
        frame.waits.push_back(target);
    }
}

// Known results are reused, so a record shared by many clones is walked once. The start itself is
// not checked for being known: resolving it a second time would add its waits again.
std::size_t CloneCount::waitingOf(int start)
{
    using eState = sRecord::eState;
    // Depth first without recursion: clones of clones may chain as long as the file.
    std::vector<std::pair<int, std::size_t>> path { { start, 0 } };
    m_records[start].state = eState::Resolving;
    while (!path.empty()) {
        auto &[record, next] = path.back();
        sRecord &current = m_records[record];
        if (next == current.waits.size()) {
            current.state = eState::Known;
            path.pop_back();
            continue;
        }
        const int wait = current.waits[next];
        const int other = wait >= 0 ? wait : ~wait;
        sRecord &waited = m_records[other];
        if (waited.state == eState::Unknown) {
            waited.state = eState::Resolving;
            // Growing path may move its storage and leave record and next dangling, so neither is
            // used before the loop restarts. As next has not advanced, the same wait is read again
            // once it is known.
            path.emplace_back(other, 0);
            continue;
        }
        // Known, or resolving: a cycle, which adds nothing.
        if (waited.state == eState::Known)
            current.waiting = plus(
                current.waiting, wait >= 0 ? plus(waited.shapes, waited.waiting) : waited.waiting);
        ++next;
    }
    return m_records[start].waiting;
}

void CloneCount::count(std::size_t shapes)
{
    if (shapes > 0)
        m_budget.countPaths(shapes);
}

} // namespace app::dieline::svg
