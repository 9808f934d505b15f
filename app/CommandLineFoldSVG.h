#pragma once

#include "app/CommandLineFold.h"

namespace app::model {
class Material;
class QuorvelDocument;
} // namespace app::model

// The batch fold of an SVG dieline: the artwork comes from the images next to the SVG file (a
// file package folder folds through its "layout.svg"), their tints from "params.json" there.
// Writes only the exporter's files. Main thread.
class CommandLineFoldSVG : public CommandLineFold
{
public:
    void setParams(const QMap<QString, QVariant> &options, const QStringList &positionals) override;
    bool run() override;

    // The application document exported to the output path; nothing written yet.
    FileMap Export() const;

private:
    std::shared_ptr<app::model::Material> sideMaterial(app::model::QuorvelDocument &document,
        const QString &side, const QVariantMap &params) const;

    QString m_svgPath;
    QString m_svgFolder;
    QString m_outputPath;
    QString m_absoluteOutput;
    sCommonOptions m_common;
};
