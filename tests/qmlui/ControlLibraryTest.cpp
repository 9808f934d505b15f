/*
 * Checks that the VantrelUI and VantrelUI.Composite QML modules load from the program's resources.
 * A table of type and version pairs drives one parameterised test: each entry becomes a small
 * page, which is loaded through the fixture and must create an item. A separate test reads the two
 * qmldir files directly and measures the glyph images at each scale.
 */
#include "qmlui/QmlTheme.h"
#include "qmlui/QmlWidget.h"

#include "tests/qmlui/support/QmlPage.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QQuickItem>
#include <QTest>

namespace {

QByteArray pageQml(const char *imports, const char *body)
{
    return QByteArray("import QtQuick 2.12\n") + imports + "\nItem {\n    width: 320; height: 240\n"
        + body + "\n}\n";
}

// ---- the module: every type of every version loads, from the resources ---------------------

struct TypeCase
{
    const char *what;
    const char *imports;
    const char *body;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of the raw bytes of the struct.
void PrintTo(const TypeCase &c, std::ostream *out) { *out << c.what; }

class ControlTypeTest : public qv::test::QmlPageTest, public ::testing::WithParamInterface<TypeCase>
{
};

TEST_P(ControlTypeTest, loadsWithoutWarnings)
{
    page().load(pageQml(GetParam().imports, GetParam().body));
    // The root Item written by pageQml has no children of its own, so a child here can only come
    // from the case's body.
    EXPECT_TRUE(page().root()->childItems().size() > 0);
}

// QV_TYPE("2.1", Button) joins its literals into the name "Button 2.1", the import "import
// VantrelUI 2.1" and the body "Button {}". The version must be a string literal for this to work.
#define QV_TYPE(version, type)                                                                     \
    TypeCase { #type " " version, "import VantrelUI " version, #type " {}" }
#define QV_COMPOSITE(version, type)                                                                \
    TypeCase { #type " " version, "import VantrelUI.Composite " version, #type " {}" }

INSTANTIATE_TEST_SUITE_P(Types, ControlTypeTest,
    ::testing::Values(QV_TYPE("2.0", Button), QV_TYPE("2.0", Label), QV_TYPE("2.0", Title),
        QV_TYPE("2.0", CheckBox), QV_TYPE("2.0", ClassicCheckBox), QV_TYPE("2.0", ColorWell),
        QV_TYPE("2.0", ProgressBar), QV_TYPE("2.0", Slider), QV_TYPE("2.0", TextArea),
        QV_TYPE("2.0", TextField), QV_TYPE("2.0", NumericField), QV_TYPE("2.0", ComboBox),
        QV_TYPE("2.1", ComboBox), QV_TYPE("2.1", CustomEditableComboBox), QV_TYPE("2.1", TextField),
        QV_TYPE("2.1", NumericField), QV_TYPE("2.1", Button), QV_COMPOSITE("2.0", FilePicker),
        QV_COMPOSITE("2.0", LabelColorWell), QV_COMPOSITE("2.0", LabelComboBox),
        QV_COMPOSITE("2.0", LabelNumericField), QV_COMPOSITE("2.0", SliderNumericField),
        QV_COMPOSITE("2.1", LabelNumericField), QV_COMPOSITE("2.1", SliderNumericField),
        QV_COMPOSITE("2.2", LabelNumericField), QV_COMPOSITE("2.2", SliderNumericField),
        TypeCase { "TextContextMenu 2.0", "import VantrelUI 2.0",
            "TextField { TextContextMenu { target: parent } }" }),
    qv::test::NameFromWhat());

TEST(ControlLibrary, resourcesHoldBothTypeListsAndEveryGlyphAtThreeSizes)
{
    QmlWidget widget(nullptr, nullptr);
    QFile types(QStringLiteral(":/qml-shared/VantrelUI/qmldir"));
    ASSERT_TRUE(types.open(QIODevice::ReadOnly));
    // readLine keeps the line end, so matching it too rules out a longer module name such as
    // VantrelUI.Composite.
    EXPECT_TRUE(types.readLine().startsWith("module VantrelUI\n"));
    EXPECT_TRUE(types.readAll().contains("ComboBox 2.0 2.1/ComboBox.qml"))
        << "version 2.0 serves the 2.1 combo box";
    QFile composite(QStringLiteral(":/qml-shared/VantrelUI/Composite/qmldir"));
    ASSERT_TRUE(composite.open(QIODevice::ReadOnly));
    EXPECT_TRUE(composite.readLine().startsWith("module VantrelUI.Composite\n"));

    const struct
    {
        const char *path;
        QSize size;
    } glyphs[] = { { "2.0/resources/classic-checkbox-check-white", { 10, 9 } },
        { "2.0/resources/filepicker-browse-enabled", { 24, 24 } },
        { "2.0/resources/filepicker-browse-disabled", { 24, 24 } },
        { "2.1/resources/combo-indicator-enabled", { 24, 24 } },
        { "2.1/resources/combo-indicator-disabled", { 24, 24 } } };
    for (const auto &glyph : glyphs) {
        for (int scale : { 1, 2, 3 }) {
            // At scale 1 the name has no suffix; at 2 it ends in "@2x.png", and the 10 x 9 check
            // mark must measure 20 x 18 there.
            const QString path
                = QStringLiteral(":/qml-shared/VantrelUI/%1%2.png")
                      .arg(QString::fromLatin1(glyph.path),
                          scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale));
            const QImage image(path);
            // An image that is missing or cannot be read has size 0 x 0, so this one comparison
            // covers presence as well as size.
            EXPECT_EQ(image.size(), glyph.size * scale) << path.toStdString();
        }
    }
}

} // namespace
