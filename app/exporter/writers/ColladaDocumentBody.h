#pragma once

#include "app/exporter/writers/ColladaWriter.h"

#include <QXmlStreamWriter>

namespace collada {

// Writes the document of one Writer::Export: asset, the libraries in their fixed order, the
// visual scene and, in the extras, the Vantrel renderer's techniques. Every number goes
// through the locale-free formats; every text loses the characters XML forbids. Lives for one
// Export call.
class DocumentBody
{
public:
    DocumentBody(
        const Writer &writer, QIODevice &device, const std::function<void(float)> &progress);

    void write();

private:
    void SaveAsset();
    void SaveLibraryImages();
    void SaveLibraryEffects();
    void SaveProfileCOMMON(const sMaterialProfileCOMMON &profile);
    void SaveSampler(const QString &imageId);
    void SaveTextureOrColor(const char *element, const sChannel &channel, const QString &sampler);
    void SaveFloatParam(const char *element, float value);
    void SaveLibraryMaterials();
    void SaveLibraryGeometries();
    void SaveGeometry(const QString &id, const Writer::sMesh &mesh);
    void SaveFloatArray(const QString &sourceId, size_t count, int stride, const char *names,
        const std::function<float(size_t)> &value);
    void SaveLibraryLights();
    void SaveLibraryCameras();
    void SaveLibraryVisualScenes();
    void SaveSceneNode(const Node &node);

    // The Vantrel techniques (ColladaVantrel.cpp).
    void SaveTechniqueVantrel(const sMaterialVantrel &material);
    void SaveTechniqueVantrel(const sMaterialVantrel5 &material);
    void SaveTechniqueVantrel(const sMaterialVantrel51 &material);
    void SaveLightVantrel(const sLight &light);
    void SaveCameraVantrel(const sCamera &camera);
    void SaveVantrelSceneParams(const sVantrelSceneParams &params);
    void saveSlot(const char *type, const sSlot51 &slot);
    void SaveVantrelTexture(const char *element, const QString &texture);
    void SaveVantrelColor(const char *element, const QColor &color);
    void SaveVantrelVec2Param(const char *element, const glm::vec2 &value);
    void SaveVantrelVec3Param(const char *element, const glm::vec3 &value);
    void SaveVantrelVec4Param(const char *element, const glm::vec4 &value);
    void SaveVantrelFloat(const char *element, float value);
    void SaveVantrelBool(const char *element, bool value);
    void SaveVantrelEnum(const char *element, int value, std::initializer_list<const char *> names);
    void SaveCrop(const QRectF &crop);

    void textElement(const char *element, const QString &text);
    void attribute(const char *name, const QString &value);
    QString imageId(const QString &texture) const;
    QString colorText(const QColor &color) const;

    const Writer &m_writer;
    const std::function<void(float)> &m_progress;
    QXmlStreamWriter m_xml;
};

// `text` without the characters XML 1.0 does not allow (controls other than tab, line feed and
// carriage return, lone surrogates, U+FFFE and U+FFFF).
QString xmlText(const QString &text);
// Components in the scalar ("%g") format joined by single blanks.
QString scalars(std::initializer_list<float> values);
// A column-major matrix as sixteen scalars, row by row.
QString matrixText(const glm::mat4 &m);

} // namespace collada
