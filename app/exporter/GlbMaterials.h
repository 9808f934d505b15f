#pragma once

#include "app/exporter/ExportScene.h"

#include <QByteArray>
#include <QImage>
#include <QVariantMap>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace app::exporter {

// The materials and embedded PNG images of one GLB export: board materials become PBR
// records (foil as a metallic-roughness texture), line materials carry their drawing style in
// extras. A record's position is its glTF material index, an image's its image index. Lives
// for one export on the exporting thread.
class GlbMaterials
{
public:
    struct sRecord
    {
        std::string name;
        int baseImage = -1; // -1: none
        int metalImage = -1; // -1: none
        float r = 1.0f, g = 1.0f, b = 1.0f;
        float metallic = 0.0f;
        float roughness = 1.0f;
        bool side = false; // repeats across the edge band
        std::map<std::string, double> extras;
    };

    GlbMaterials(const QVariantMap &options, int maxTextureSize);

    // The record of a board material, made on first use with a name unique among the records.
    int materialIndex(const MaterialCaptureConstPtr &material, const QString &name, bool side);
    // The record of the line material "Cuts" or "Creases".
    int lineMaterialIndex(const std::string &name);
    // Appends the image as PNG, capped to the texture size limit, unless an equal picture is
    // there already; returns its index, -1 for a null image. `encoded`, the same image already
    // as PNG, is taken as it is when no cap applies.
    int embedTexture(QImage image, const QByteArray &encoded = QByteArray());

    const std::vector<sRecord> &records() const { return m_records; }
    const std::vector<QByteArray> &images() const { return m_images; }

private:
    bool nameTaken(const std::string &name) const;

    QVariantMap m_options;
    int m_maxTextureSize;
    std::vector<sRecord> m_records;
    std::map<const sMaterialCapture *, int> m_materialIndex;
    std::map<std::string, int> m_lineMaterials;
    std::vector<QByteArray> m_images;
    std::vector<std::pair<QImage, int>> m_imageIndex; // each distinct picture, its image
};

} // namespace app::exporter
