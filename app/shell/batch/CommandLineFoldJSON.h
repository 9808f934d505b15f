#pragma once

#include "app/shell/batch/CommandLineFold.h"

// The batch fold of a JSON layout: folds the layout with a drawing of the dieline as its
// artwork, exports the model and writes the flat dieline as EPS and the model's size as JSON
// next to it. Main thread.
class CommandLineFoldJSON : public CommandLineFold
{
public:
    void setParams(const QMap<QString, QVariant> &options, const QStringList &positionals) override;
    bool run() override;

    // The application document exported into `files`, to be put in place beside the output.
    void Export(app::exporter::FolderFiles &files) const;

private:
    // The name of the side file with `suffix` (".eps", ".json") beside the output.
    QString sideFile(const char *suffix) const;
    // The files the fold reads: the layout and the side image.
    QStringList inputs() const;

    QString m_layoutPath;
    QString m_outputPath;
    QString m_absoluteOutput;
    sCommonOptions m_common;
    bool m_back = false;
};
