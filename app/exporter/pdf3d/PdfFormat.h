#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace pdf3d {

// Wraps a finished U3D stream into a one-page PDF 1.7 (through libharu): the page, 600 pt wide
// and as high as the view's aspect asks, is covered by a 3D annotation with a preset view
// (orbit camera, perspective, background, lighting scheme), a script that picks the spin tool
// when the content is activated, the toolbar shown and the navigation pane hidden. Viewers
// without 3D show the annotation's appearance: the picture of the model when one is set, else
// the page under it, two centred lines of text. A plain value for one export; any thread.
class pdfformat
{
public:
    pdfformat(const std::vector<std::uint8_t> &u3d, const char *producer);

    // The orbit camera: its centre, distance, yaw and pitch (degrees), the field of view
    // (degrees) and the view's width over height.
    void setCamera(
        const glm::vec3 &target, float distance, float yaw, float pitch, float fov, float aspect);
    // A scheme libharu does not know becomes "Hard" when saved; null means "Hard".
    void setLighting(const char *scheme);
    void setBackgroundColor(const glm::vec4 &color);
    // A JPEG picture of the model that covers the page in viewers without 3D.
    void setPicture(std::vector<std::uint8_t> jpeg);

    // The PDF file. Throws std::runtime_error with libharu's error numbers when it fails.
    std::vector<std::uint8_t> save();

    // Page height for an aspect: 600 / aspect rounded, within libharu's page sizes (3 to
    // 14400 pt).
    static float pageHeight(float aspect);
    // The camera's direction from the orbit centre for yaw and pitch in degrees.
    static glm::vec3 cameraDirection(float yaw, float pitch);

private:
    std::vector<std::uint8_t> m_u3d;
    glm::vec3 m_target { 0.0f };
    float m_distance = 0.0f;
    float m_yaw = 0.0f;
    float m_pitch = 0.0f;
    float m_fov = 0.0f;
    float m_aspect = 1.0f;
    glm::vec4 m_background { 1.0f };
    std::string m_producer;
    std::string m_lighting = "Hard";
    std::vector<std::uint8_t> m_picture;
};

// `value` as decimal text that never holds a locale's decimal comma.
std::string number(float value);
std::string number(int value);
std::string number(unsigned int value);
std::string number(unsigned long value);
// Replaces the first occurrence of `what`.
void replace(std::string &text, const std::string &what, const std::string &with);
// While `text` holds a character of `set`, replaces set-length characters there by `with`.
void replaceAll(std::string &text, const std::string &set, const std::string &with);

} // namespace pdf3d
