// The Qt platform's desktop opener on Linux: xdg-open's exit code says whether the address was
// opened, and the texts of its message boxes can be selected and copied.

#include "qmlui/QtPlatformUi.h"
#include "qmlui/WrapAtSeparators.h"

#include "tests/support/Patience.h"
#include "tests/support/TestFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>

namespace {

// A stand-in xdg-open first on PATH while it lives: it writes its argument to a file and ends
// with `exitCode`.
class StandInOpener
{
public:
    explicit StandInOpener(int exitCode)
    {
        EXPECT_TRUE(m_bin.isValid());
        const QString script = m_bin.filePath(QStringLiteral("xdg-open"));
        qv::test::writeProgram(script,
            QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > \"%1\"\nexit %2\n")
                .arg(argumentFile())
                .arg(exitCode)
                .toLocal8Bit());
        m_path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(m_bin.path()) + ':' + m_path);
    }
    ~StandInOpener() { qputenv("PATH", m_path); }

    QString argumentFile() const { return m_bin.filePath(QStringLiteral("argument")); }

private:
    QTemporaryDir m_bin;
    QByteArray m_path;
};

// What openUrl answered, once it has.
std::optional<bool> openWith(ui::QtPlatformUi &platform, const QUrl &url)
{
    std::optional<bool> answer;
    platform.openUrl(url, [&](bool opened) { answer = opened; });
    EXPECT_TRUE(qv::test::waitUntil([&] { return answer.has_value(); }, qv::test::kPatienceMs));
    return answer;
}

TEST(QtPlatformUi, theOpenersExitCodeSaysWhetherTheAddressWasOpened)
{
    ui::QtPlatformUi platform;
    const QUrl folder = QUrl::fromLocalFile(QStringLiteral("/tmp/side images"));
    {
        StandInOpener opener(0);
        EXPECT_EQ(openWith(platform, folder), std::optional<bool>(true));
        EXPECT_EQ(qv::test::readAll(opener.argumentFile()), folder.toEncoded());
    }
    {
        // As xdg-open ends on a desktop without a handler ("no method available").
        StandInOpener opener(3);
        const QUrl page(QStringLiteral("https://www.quillbarrow.com/quorvel/"));
        EXPECT_EQ(openWith(platform, page), std::optional<bool>(false));
        EXPECT_EQ(qv::test::readAll(opener.argumentFile()), page.toEncoded());
    }
}

TEST(QtPlatformUi, messageBoxTextsCanBeSelected)
{
    ui::QtPlatformUi platform;
    ui::sMessageBox box { QStringLiteral("Quorvel"), QStringLiteral("Could not open"),
        QStringLiteral("/tmp/side images"), ui::eBoxIcon::Critical,
        { { QStringLiteral("OK"), QMessageBox::AcceptRole } } };
    QStringList selectable;
    QTimer::singleShot(0, [&] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *shown = qobject_cast<QMessageBox *>(window);
            if (!shown || !shown->isVisible())
                continue;
            for (QLabel *label : shown->findChildren<QLabel *>()) {
                if (label->textInteractionFlags() & Qt::TextSelectableByMouse)
                    selectable << ui::withoutWrapMarks(label->text());
            }
            shown->accept();
        }
    });
    platform.execMessageBox(box, nullptr);
    selectable.sort();
    EXPECT_EQ(selectable,
        (QStringList { QStringLiteral("/tmp/side images"), QStringLiteral("Could not open") }));
}

} // namespace
