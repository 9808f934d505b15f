#pragma once

#include "app/shell/batch/CommandLineFold.h"

// The batch fold of an SVG dieline: the artwork comes from the images next to the SVG file and
// their tints from "params.json" there, read as a file package reads them (so a package folder
// folds through its "layout.svg"). Writes only the exporter's files. Main thread.
class CommandLineFoldSVG : public CommandLineFold
{
public:
    void setParams(const QMap<QString, QVariant> &options, const QStringList &positionals) override;
    bool run() override;

    // The application document exported into `files`, to be put in place beside the output.
    void Export(app::exporter::FolderFiles &files) const;

private:
    // The files the fold reads: the SVG file, the package files beside it and the side image.
    QStringList inputs() const;

    QString m_svgPath;
    QString m_svgFolder;
    QString m_outputPath;
    QString m_absoluteOutput;
    sCommonOptions m_common;
};
