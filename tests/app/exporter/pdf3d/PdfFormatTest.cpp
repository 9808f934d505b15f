// The 3D PDF writer's own parts: the camera direction, libharu's failures and the number texts.
// The failures run under AddressSanitizer's leak check too (scripts/test).
#include "app/exporter/pdf3d/PdfFormat.h"
#include "app/exporter/pdf3d/U3dFormat.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <stdexcept>

namespace {

struct DirectionCase
{
    // Angles are in degrees: a quarter turn is written as 90 in the rows below.
    float yaw;
    float pitch;
    glm::vec3 expected;
};

void PrintTo(const DirectionCase &c, std::ostream *out)
{
    *out << "yaw " << c.yaw << ", pitch " << c.pitch;
}

class CameraDirectionTest : public ::testing::TestWithParam<DirectionCase>
{
};

TEST_P(CameraDirectionTest, pointsFromTheCentreToTheCamera)
{
    const glm::vec3 d = pdf3d::pdfformat::cameraDirection(GetParam().yaw, GetParam().pitch);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(d[i], GetParam().expected[i], 1e-6f) << i;
}

// With yaw 0 and pitch 0 the camera sits on the negative x side, and yaw 90 moves it to negative
// y. At pitch 90 or -90 the direction is straight up or down z, so the yaw of 180 in the last row
// no longer shows.
INSTANTIATE_TEST_SUITE_P(Angles, CameraDirectionTest,
    ::testing::Values(DirectionCase { 0, 0, { -1, 0, 0 } }, DirectionCase { 0, 90, { 0, 0, 1 } },
        DirectionCase { 90, 0, { 0, -1, 0 } }, DirectionCase { 180, -90, { 0, 0, -1 } }),
    (qv::test::NameFromIndexAnd<&DirectionCase::yaw, &DirectionCase::pitch>()));

TEST(PdfFormat, libharuErrorsBecomeExceptionsWithTheirNumbers)
{
    // Each fails inside libharu (or before it, for a stream without the U3D mark); the
    // document is released on the way out (AddressSanitizer's leak check watches this test).
    pdf3d::u3dformat writer;
    const auto good = writer.save();
    struct Case
    {
        std::vector<std::uint8_t> u3d;
        float fov;
        glm::vec4 background;
    };
    // A row spoils one input and keeps the others good, so the error can only come from that one:
    // three bytes that are no U3D stream, an empty stream, a field of view of 200, and a red
    // component of 2.
    const Case cases[] = { { { 1, 2, 3 }, 40.0f, glm::vec4(1.0f) }, { {}, 40.0f, glm::vec4(1.0f) },
        { good, 200.0f, glm::vec4(1.0f) }, { good, 40.0f, glm::vec4(2.0f, 0.0f, 0.0f, 1.0f) } };
    for (const auto &c : cases) {
        pdf3d::pdfformat format(c.u3d, "x");
        format.setCamera(glm::vec3(0.0f), 10.0f, 0.0f, 0.0f, c.fov, 1.0f);
        format.setBackgroundColor(c.background);
        // The constructor and both setters stand outside the try block, so bad values must be
        // accepted there and reported by save() alone.
        try {
            format.save();
            ADD_FAILURE() << "no error for fov " << c.fov;
        } catch (const std::runtime_error &e) {
            EXPECT_EQ(std::string(e.what()), "Can't export 3dPDF, error_no 4227, detail_no 0");
        }
    }
}

TEST(PdfFormat, numbersNeverTakeTheLocalesComma)
{
    const char *previous = std::setlocale(LC_NUMERIC, nullptr);
    // The text is copied because a later setlocale call may overwrite the string that the returned
    // pointer names.
    const std::string saved = previous ? previous : "C";
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    EXPECT_EQ(pdf3d::number(1.5f), "1.5");
    EXPECT_EQ(pdf3d::number(-7), "-7");
    EXPECT_EQ(pdf3d::number(4227u), "4227");
    EXPECT_EQ(pdf3d::number(4294967295ul), "4294967295");
    std::setlocale(LC_NUMERIC, saved.c_str());
    // replace changes the first match only and leaves the text alone when nothing matches;
    // replaceAll takes every match, so two neighbouring commas become two points.
    std::string text = "a %1 b %1";
    pdf3d::replace(text, "%1", "x");
    EXPECT_EQ(text, "a x b %1");
    pdf3d::replace(text, "%9", "y");
    EXPECT_EQ(text, "a x b %1");
    std::string commas = "1,2,,3";
    pdf3d::replaceAll(commas, ",", ".");
    EXPECT_EQ(commas, "1.2..3");
}

} // namespace
