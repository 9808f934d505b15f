/*
 * Turns engine problems into what the user sees: a severity, a name, translated texts and a link.
 * A constant table keyed by problem code is translated once into a Catalogue, which level() and
 * describe() then search. A problem whose code is 0 or has no entry falls back to the texts it
 * carries itself, at level 0. A null problem is accepted throughout: it has level 0, is described
 * by an empty ProblemInfo and is dropped by filterCoded().
 */
#include "fold/problems/catalogue.h"

#include "fold/engine/Problem.h"
#include "translation/translate.h"

namespace app::problems {

namespace {

// Must equal the context literal in the QT_TRANSLATE_NOOP calls below: translations are extracted
// under that literal and looked up under this constant, so a mismatch would show the untranslated
// texts.
constexpr const char *kContext = "Problems";
// Every explaining page lives below the maker's product site.
constexpr const char *kSite = "https://www.quillbarrow.com/quorvel/";

// These are the values ProblemInfo::level documents. 0 is left out because it means that a problem
// has no catalogue entry.
constexpr std::int32_t kWarning = 1;
constexpr std::int32_t kError = 2;

// One row of the table, holding plain pointers to string literals so that the whole table can be
// constexpr. QT_TRANSLATE_NOOP only marks a literal for extraction and leaves it as it is; the
// translation itself happens in build().
struct Entry
{
    // The same numbers as the constants in problemCodes.h, written out again. Nothing compares the
    // two lists when compiling, so a new code needs a row here as well, or its problems show their
    // own texts at level 0.
    std::int32_t code;
    // Either kWarning or kError, copied unchanged into ProblemInfo::level.
    std::int32_t level;
    const char *title; // translation source text, also the untranslated name
    const char *description; // translation source text
    // Appended directly to kSite, which already ends in a slash, so it must not begin with one.
    const char *page; // below kSite; nullptr when the problem has no page
};

// The titles and descriptions are the translators' source texts: changing one loses its
// translations. Related problems share one page.
constexpr Entry kEntries[] = {
    { 0x10001, kError, QT_TRANSLATE_NOOP("Problems", "Unexpected error"),
        QT_TRANSLATE_NOOP(
            "Problems", "Something goes very wrong here. Please use a newer folding engine."),
        nullptr },
    { 0x10002, kError, QT_TRANSLATE_NOOP("Problems", "Dieline is too complex"),
        QT_TRANSLATE_NOOP("Problems",
            "The dieline has too many curve pieces, crease lines or crossing lines to fold. "
            "Simplify it or split it into several dielines."),
        nullptr },
    { 0x30001, kWarning, QT_TRANSLATE_NOOP("Problems", "Misaligned elements"),
        QT_TRANSLATE_NOOP("Problems",
            "Although Quorvel tolerates misaligned paths to some extent, it is "
            "recommended to join the dieline elements properly to avoid ambiguity and "
            "possible folding errors."),
        "tutorials/misaligned-elements" },
    { 0x30002, kWarning, QT_TRANSLATE_NOOP("Problems", "Elements are too small"),
        QT_TRANSLATE_NOOP("Problems",
            "Dieline contains very small elements which may lead to incorrect results, "
            "consider simplifying the highlighted segments."),
        "tutorials/small-elements" },
    { 0x30003, kError, QT_TRANSLATE_NOOP("Problems", "Crease line issue"),
        QT_TRANSLATE_NOOP("Problems",
            "Crease lines must begin and end on cut lines. This one almost does that, "
            "but is still too far from the cut. Consider aligning the crease line, so "
            "it ends exactly on the cut, not near the cut."),
        "tutorials/crease-lines" },
    { 0x30004, kError, QT_TRANSLATE_NOOP("Problems", "Triangulation failed"),
        QT_TRANSLATE_NOOP("Problems",
            "Unable to complete the triangulation starting from the highlighted edge. "
            "Try fixing the previous errors, it usually helps."),
        "tutorials/triangulation" },
    { 0x30005, kError, QT_TRANSLATE_NOOP("Problems", "Triangulation failed"),
        QT_TRANSLATE_NOOP(
            "Problems", "Maximum triangles count is reached. Please report this to developers."),
        "tutorials/triangulation" },
    { 0x30006, kError, QT_TRANSLATE_NOOP("Problems", "Outside hole or cut"),
        QT_TRANSLATE_NOOP("Problems",
            "There is a hole or cut that goes outside of the main outline. Use "
            "multiple dielines if you need a multi-piece shape."),
        "tutorials/outside-holes" },
    { 0x30007, kError, QT_TRANSLATE_NOOP("Problems", "Intersecting holes"),
        QT_TRANSLATE_NOOP(
            "Problems", "There are two holes at the same place. Holes can't intersect."),
        "tutorials/intersecting-holes" },
    { 0x30008, kError, QT_TRANSLATE_NOOP("Problems", "Impossible shape"),
        QT_TRANSLATE_NOOP("Problems",
            "You can't fold this shape in real life. The highlighted edge is not "
            "connected after folding."),
        "tutorials/impossible-shape" },
    { 0x40001, kError, QT_TRANSLATE_NOOP("Problems", "Layout is empty"),
        QT_TRANSLATE_NOOP("Problems", "Quorvel can't find cut lines in the dieline."),
        "tutorials/empty-layout" },
    { 0x40002, kWarning, QT_TRANSLATE_NOOP("Problems", "Overlapping elements"),
        QT_TRANSLATE_NOOP("Problems",
            "There are two or more paths at the same place. Check the highlighted "
            "element and remove the duplicates."),
        "tutorials/overlapping-elements" },
    { 0x40003, kError, QT_TRANSLATE_NOOP("Problems", "Crease line is not straight"),
        QT_TRANSLATE_NOOP(
            "Problems", "Crease lines must be straight, this one is not and is ignored."),
        "tutorials/crease-lines" },
    { 0x40004, kWarning, QT_TRANSLATE_NOOP("Problems", "Almost vertical"),
        QT_TRANSLATE_NOOP("Problems",
            "The crease line looks like it is vertical, but it also has a small "
            "horizontal offset. Consider making it perfectly vertical to avoid folding "
            "issues."),
        "tutorials/crease-alignment" },
    { 0x40005, kWarning, QT_TRANSLATE_NOOP("Problems", "Almost horizontal"),
        QT_TRANSLATE_NOOP("Problems",
            "The crease line looks like it is horizontal, but it also has a small "
            "vertical offset. Consider making it perfectly horizontal to avoid folding "
            "issues."),
        "tutorials/crease-alignment" },
    { 0x40006, kWarning, QT_TRANSLATE_NOOP("Problems", "No crease lines found"),
        QT_TRANSLATE_NOOP("Problems",
            "The dieline contains no crease lines. Ignore this if you make a flat "
            "shape, otherwise consider properly defining creases with dashed lines."),
        "tutorials/no-crease-lines" },
    { 0x40007, kError, QT_TRANSLATE_NOOP("Problems", "Invalid crease line"),
        QT_TRANSLATE_NOOP("Problems",
            "Crease lines must begin and end on cut lines. This one doesn't and is "
            "ignored. Check the highlighted elements."),
        "tutorials/crease-lines" },
    { 0x40008, kWarning, QT_TRANSLATE_NOOP("Problems", "Hanging element fixed"),
        QT_TRANSLATE_NOOP("Problems",
            "The hanging edge was adjusted to meet another edge. A hanging vertex was "
            "moved onto the other edge. Consider fixing the dieline, so the edges "
            "intersect there."),
        "tutorials/hanging-elements" },
    { 0x40009, kWarning, QT_TRANSLATE_NOOP("Problems", "Hanging element fixed"),
        QT_TRANSLATE_NOOP("Problems",
            "The hanging edge was extended to meet another edge. A vertex was added at "
            "their intersection. Consider fixing the dieline, so the edges intersect "
            "there."),
        "tutorials/hanging-elements" },
    { 0x4000A, kWarning, QT_TRANSLATE_NOOP("Problems", "The points are too close"),
        QT_TRANSLATE_NOOP("Problems",
            "Consider either combining these points or move them apart to avoid "
            "further errors."),
        "tutorials/close-points" },
    { 0x4000B, kError, QT_TRANSLATE_NOOP("Problems", "Can't find main outline"),
        QT_TRANSLATE_NOOP("Problems",
            "No suitable starting point. Quorvel needs a closed path making the outer "
            "edge of the dieline."),
        "tutorials/main-outline" },
    { 0x4000C, kError, QT_TRANSLATE_NOOP("Problems", "Unexpected error"),
        QT_TRANSLATE_NOOP("Problems",
            "Please contact support with this dieline. Meanwhile consider using other "
            "folding engines."),
        "support/contact" },
    { 0x4000D, kError, QT_TRANSLATE_NOOP("Problems", "Separate element"),
        QT_TRANSLATE_NOOP("Problems",
            "This dieline consists of multiple pieces. Only one will be used, the rest "
            "will be ignored. Consider using multiple dielines if you need a "
            "multi-piece shape."),
        "tutorials/separate-elements" },
    { 0x4000E, kError, QT_TRANSLATE_NOOP("Problems", "Hanging element"),
        QT_TRANSLATE_NOOP("Problems",
            "There is a path that goes outside of the main outline. Use multiple "
            "dielines if you need a multi-piece shape."),
        "tutorials/hanging-elements" },
    { 0x4000F, kError, QT_TRANSLATE_NOOP("Problems", "Hanging element"),
        QT_TRANSLATE_NOOP("Problems", "The path goes inside a hole. This is most likely an error."),
        "tutorials/hanging-elements" },
    { 0x40010, kError, QT_TRANSLATE_NOOP("Problems", "Hanging element"),
        QT_TRANSLATE_NOOP("Problems",
            "There is a path that doesn't make a loop and contains crease lines. This "
            "is likely an error, consider checking it."),
        "tutorials/hanging-elements" },
    { 0x40011, kError, QT_TRANSLATE_NOOP("Problems", "Nested element"),
        QT_TRANSLATE_NOOP("Problems",
            "There is a nested element in the hole. This is not supported, the element "
            "will be ignored."),
        "tutorials/separate-elements" },
    { 0x40012, kWarning, QT_TRANSLATE_NOOP("Problems", "Main outline"),
        QT_TRANSLATE_NOOP("Problems", "Here is the main outline that Quorvel detected."), nullptr },
    { 0x40013, kError, QT_TRANSLATE_NOOP("Problems", "Path is not closed"),
        QT_TRANSLATE_NOOP("Problems",
            "Quorvel can't meet the ends of the path. Check the highlighted points and "
            "make sure there is no gaps there."),
        "tutorials/main-outline" },
    { 0x40014, kError, QT_TRANSLATE_NOOP("Problems", "Crease line in main outline"),
        QT_TRANSLATE_NOOP("Problems",
            "The main outline cannot contain crease lines as there's nothing to fold "
            "on the other side of it."),
        "tutorials/crease-in-outline" },
    { 0x40015, kError, QT_TRANSLATE_NOOP("Problems", "Impossible crease line"),
        QT_TRANSLATE_NOOP("Problems",
            "Geometry elements on both sides of this crease line belong to the same "
            "plane, but are forced to have an angle between them. There must be "
            "another path between these geometry elements around this crease line."),
        "tutorials/impossible-crease-line" },
    { 0x40016, kError, QT_TRANSLATE_NOOP("Problems", "Broken shape"),
        QT_TRANSLATE_NOOP("Problems",
            "The shape is broken after folding. The highlighted elements are not "
            "aligned anymore."),
        "tutorials/broken-shape" },
    { 0x40017, kWarning, QT_TRANSLATE_NOOP("Problems", "Multiple anchors"),
        QT_TRANSLATE_NOOP("Problems",
            "Multiple anchors defined. Only one will be used. Consider using anchor "
            "rotation options if you need to properly position the shape."),
        "tutorials/anchors" },
    { 0x40018, kWarning, QT_TRANSLATE_NOOP("Problems", "Invalid anchor"),
        QT_TRANSLATE_NOOP("Problems",
            "The anchor is outside of the dieline or inside a hole. Consider moving "
            "the anchor inside the dieline."),
        "tutorials/anchors" },
    { 0x40019, kError, QT_TRANSLATE_NOOP("Problems", "Inconsistent crease lines"),
        QT_TRANSLATE_NOOP("Problems",
            "Crease lines between the same panels have different folding angles or "
            "animations."),
        "tutorials/inconsistent-creases" },
};

// Makes the lookup table from kEntries. The translations are fetched here and stored as finished
// strings, so later lookups do not translate again. It runs only through the static in
// catalogue().
Catalogue build()
{
    Catalogue map;
    for (const Entry &entry : kEntries) {
        ProblemInfo info;
        info.level = entry.level;
        // The name takes the source text as it is, so logs read the same in every interface
        // language, while the title below starts from the same text and is translated.
        info.name = QString::fromUtf8(entry.title);
        info.title = translate(kContext, entry.title);
        info.description = translate(kContext, entry.description);
        // Without this test a null page would give the bare site address instead of the empty link
        // that means there is no page.
        if (entry.page)
            info.link = QString::fromLatin1(kSite) + QString::fromLatin1(entry.page);
        // Codes have to be unique in kEntries, since the map is searched for a single entry per
        // code.
        map.insert(entry.code, info);
    }
    return map;
}

// The fallback for problems the catalogue does not know. Level and link keep their defaults, 0 and
// empty, and the detail is not added to the texts.
ProblemInfo describeFromOwnTexts(const quorvel::Problem &problem)
{
    ProblemInfo info;
    info.name = QString::fromStdString(problem.title);
    // No translation is looked up for these texts, so name and title are identical here, unlike
    // those of a catalogue entry.
    info.title = info.name;
    info.description = QString::fromStdString(problem.description);
    return info;
}

} // namespace

// Returns by value, so a caller cannot alter the stored entries. Iterators belong to the returned
// object: keep it in a local variable while searching, as level() and describe() do.
Catalogue catalogue()
{
    // Filled once, on first use, so the texts keep the language active at that moment; the
    // static's initialisation is thread-safe should a worker ever ask first.
    static const Catalogue stored = build();
    return stored;
}

// Gives just the severity, without building any texts: 1 for 0x30001, a warning, and 2 for
// 0x10002, an error. The result 0 covers a null problem, code 0 and a code without an entry, so it
// cannot tell these cases apart.
std::int32_t level(const ProblemPtr &problem)
{
    if (!problem || problem->code == 0)
        return 0;
    // The search and the end test must use the same object; calling catalogue() for each would
    // compare iterators of two different copies.
    const Catalogue map = catalogue();
    const auto found = map.constFind(problem->code);
    // The end test comes first because the end iterator must not be dereferenced.
    return found == map.constEnd() ? 0 : found->level;
}

// Describes one problem in the first way that fits: empty for null, the catalogue entry for a
// known code, otherwise the problem's own texts. Where an entry exists it wins, and the title and
// description stored in the problem are not used.
ProblemInfo describe(const ProblemPtr &problem)
{
    if (!problem)
        return {};
    if (problem->code != 0) {
        const Catalogue map = catalogue();
        const auto found = map.constFind(problem->code);
        if (found != map.constEnd()) {
            // A copy, because the detail added below belongs to this one problem and must not
            // reach the shared entry.
            ProblemInfo info = *found;
            // Without a detail the texts stay as catalogued, with no dangling colon. A drawing
            // past the crossings limit gets "Dieline is too complex: it holds more than 4000
            // crossings of lines".
            if (!problem->detail.empty()) {
                const QString detail = QString::fromStdString(problem->detail);
                info.name += QStringLiteral(": ") + detail;
                // The detail is added as the engine wrote it, so a translated title can end in
                // untranslated words. The description stays unchanged.
                info.title += QStringLiteral(": ") + detail;
            }
            return info;
        }
    }
    // Reached with code 0 and with a code that has no entry, so an unknown finding is still shown
    // rather than lost.
    return describeFromOwnTexts(*problem);
}

// Keeps the problems that carry a code, in their order and with duplicates. Only code 0 and null
// are dropped: a code missing from the catalogue passes, although level() gives 0 for it. For
// example, null, code 0 and 0x30001 leave just the last.
std::vector<ProblemPtr> filterCoded(const std::vector<ProblemPtr> &problems)
{
    std::vector<ProblemPtr> coded;
    // The input size is the upper bound, so the loop never has to reallocate.
    coded.reserve(problems.size());
    for (const ProblemPtr &problem : problems) {
        if (problem && problem->code != 0)
            coded.push_back(problem);
    }
    return coded;
}

// Describes a whole list one for one: entry i of the result belongs to problems[i]. A null problem
// yields an empty ProblemInfo instead of being skipped, which keeps the positions aligned. Call
// filterCoded() first if problems without a code are not wanted.
QVector<ProblemInfo> describeAll(const std::vector<ProblemPtr> &problems)
{
    QVector<ProblemInfo> infos;
    infos.reserve(static_cast<int>(problems.size()));
    for (const ProblemPtr &problem : problems)
        infos.append(describe(problem));
    return infos;
}

} // namespace app::problems
