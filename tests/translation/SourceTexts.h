#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace qv::test {

// A text the program translates, found in its sources.
struct sSourceText
{
    QString context;
    QString source;
    QString file; // relative to the source root
    QString disambiguation; // empty when the call gives none
};

struct sSourceScan
{
    std::vector<sSourceText> texts;
    // "file: name" of each tr, qsTr, qsTrId, QT_TR_NOOP or QT_TR_N_NOOP call, whose context
    // would be a class or file name instead of one of the program's contexts.
    QStringList contextless;
};

// Every `translate`, `qsTranslate`, `QCoreApplication::translate` and `QT_TRANSLATE_NOOP` call
// in the C++, QML and JavaScript files below `folders` of `root` whose context and text are
// string literals, the context also a constant of the same file (`kContext = "Export";`).
// A literal third argument is the disambiguation. Adjacent literals join; comments are skipped.
sSourceScan scanSources(const QString &root, const QStringList &folders);

} // namespace qv::test
