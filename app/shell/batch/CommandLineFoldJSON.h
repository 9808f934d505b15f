#pragma once

#include "app/shell/batch/CommandLineFold.h"

// The batch fold of a JSON layout: folds the layout with a drawing of the dieline as its
// artwork, exports the model and writes the flat dieline as EPS and the model's size as JSON
// next to it, as side files of the model: never over a file another model or the user keeps
// there. Main thread.
class CommandLineFoldJSON : public CommandLineFold
{
public:
    void setParams(const QMap<QString, QVariant> &options, const QStringList &positionals) override;
    bool run() override;

    // The application document exported into `files`, to be put in place beside the output.
    void Export(app::exporter::FolderFiles &files) const;

private:
    // Adds the dieline and the size file beside the model under the names SideFileChooser gives
    // them, as the exporters name their side files; throws Exception when no name can be had.
    void addSideFiles(app::exporter::FolderFiles &files, const QByteArray &dieline,
        const quorvel::DieDrawing &drawing, const app::model::ElementSnapshot &snapshot) const;
    // The name proposed for the side file with `suffix` (".eps", ".json") beside the output.
    QString sideFile(const char *suffix) const;
    // The files the fold reads: the layout and the side image.
    QStringList inputs() const;

    QString m_layoutPath;
    QString m_outputPath;
    QString m_absoluteOutput;
    sCommonOptions m_common;
    bool m_back = false;
};
