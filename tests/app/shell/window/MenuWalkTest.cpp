// The program itself, run as a process on a private X display, walked through every item of
// its menu bar and the main button of every popup, once in English and once in Russian. Each
// step waits for what its item produces (a file written, a setting stored, the one address
// handed to the desktop, a window or popup shown, the preview drawn as the item asks) and leaves
// the window's picture in build/test-artifacts/; the edits are checked in the project saved
// after each. One program runs per language: the steps build on each other.

#include "tests/app/support/MenuWalk.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace qv::test::walk;

TEST_P(MenuWalk, everyMenuItemAndPopupDoesWhatItSays)
{
    const sLanguage &language = GetParam();
    startPastTheGuide();
    const QRect sceneList(52, kMenuBar + 60, 216, 80);
    pullPizzaBox();

    // A click beside the box deselects it, a click on it selects it again.
    step(
        QStringLiteral("preview-click-beside"), [&] { click(kPreviewBeside); },
        [&] { return !sendButtonShown(); });
    step(
        QStringLiteral("preview-click-box"), [&] { click(kPreviewArea.center()); },
        [&] { return sendButtonShown(); });
    rest();

    // Edit: Clone adds the box's clone after it in the scene list, named for it, beside it and
    // drawn alike, and selects the clone, which the preview draws right of the box; Delete takes
    // the clone, Undo brings it back as it was and Redo takes it again. The project is saved after
    // each of them and read back. The always disabled Cut, Copy, Paste and Select All are passed
    // over by the keys.
    const QString edits = out(QStringLiteral("edits.quorvel3"));
    saveAs(QStringLiteral("file-save-as-edits"), edits, edits);
    // The steps build on each other: a wrong result ends the walk.
    const QJsonArray pulled = savedElements(edits);
    ASSERT_EQ(pulled.size(), 1) << elementsShown(pulled);
    const QJsonValue box = pulled[0];
    step(
        QStringLiteral("edit-clone"), [&] { choose(Edit, { 3 }); },
        [&] { return changed(sceneList, 100) && cloneDrawn(); });
    const QJsonArray cloned = saveAndRead(QStringLiteral("edit-clone-saved"), edits);
    ASSERT_EQ(cloned.size(), 2) << elementsShown(cloned);
    ASSERT_TRUE(cloned[0] == box) << "Clone changed the box";
    ASSERT_EQ(nameOf(cloned[1]), tr("Main Window", "%1 clone #%2").arg(nameOf(box)).arg(1));
    ASSERT_TRUE(withoutNameAndPlace(cloned[1].toObject()) == withoutNameAndPlace(box.toObject()))
        << "the clone is drawn or folds otherwise than the box";
    ASSERT_TRUE(standsBeside(cloned[1], box)) << elementsShown(cloned);
    step(
        QStringLiteral("edit-delete"), [&] { choose(Edit, { 1 }); },
        [&] { return changed(sceneList, 100) && !cloneDrawn(); });
    const QJsonArray deleted = saveAndRead(QStringLiteral("edit-delete-saved"), edits);
    ASSERT_TRUE(deleted == QJsonArray { box }) << "Delete left " << elementsShown(deleted);
    step(
        QStringLiteral("edit-undo"), [&] { choose(Edit, { 0 }); },
        [&] { return changed(sceneList, 100) && cloneDrawn(); });
    const QJsonArray undone = saveAndRead(QStringLiteral("edit-undo-saved"), edits);
    ASSERT_TRUE(undone == cloned) << "Undo left " << elementsShown(undone);
    step(
        QStringLiteral("edit-redo"), [&] { choose(Edit, { 1 }); },
        [&] { return changed(sceneList, 100) && !cloneDrawn(); });
    const QJsonArray redone = saveAndRead(QStringLiteral("edit-redo-saved"), edits);
    ASSERT_TRUE(redone == QJsonArray { box }) << "Redo left " << elementsShown(redone);
    step(
        QStringLiteral("preview-click-box-again"), [&] { click(kPreviewArea.center()); },
        [&] { return sendButtonShown(); });
    rest();
    // Edit > Rename: the name typed is the element's, in the scene list (shorter than the
    // sample's, as "Walked" is) and in the project saved after it. Nothing else changed.
    const QString walked = QStringLiteral("Walked");
    const QRect sampleName = firstRowName(picture());
    const double expectedWidth = sampleName.width() * double(walked.size()) / nameOf(box).size();
    step(
        QStringLiteral("edit-rename"), [&] { choose(Edit, { 2 }); },
        [&] { return changed(sceneList, 100); });
    step(
        QStringLiteral("renamed"),
        [&] {
            m_display.tool(QStringLiteral("xdotool"),
                { QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                    walked });
            m_display.keys(m_window, QStringLiteral("Return"));
        },
        [&] {
            const QImage shown = picture();
            const int width = firstRowName(shown).width();
            return firstRowSelected(shown) && width > 0.6 * expectedWidth
                && width < 1.5 * expectedWidth;
        },
        [&] {
            return "the name " + shown(firstRowName(picture())) + ", the sample's "
                + shown(sampleName);
        });
    const QJsonArray renamed = saveAndRead(QStringLiteral("edit-rename-saved"), edits);
    QJsonObject walkedBox = box.toObject();
    walkedBox.insert(QStringLiteral("name"), walked);
    ASSERT_TRUE(renamed == QJsonArray { walkedBox }) << "Rename left " << elementsShown(renamed);

    // Scene: each gizmo mode draws its own handles around the selected box.
    const struct
    {
        const char *name;
        int item;
        eGizmo drawn;
    } modes[] = { { "scene-translation", 3, eGizmo::Arrows },
        { "scene-rotation", 4, eGizmo::Rings }, { "scene-selection", 2, eGizmo::None } };
    for (const auto &mode : modes) {
        step(
            QString::fromLatin1(mode.name), [&] { choose(Scene, { mode.item }); },
            [&] { return gizmoDrawn(picture()) == mode.drawn; },
            [&] { return gizmoShown(picture()); });
    }

    // X-ray makes the faces see-through; off, the picture is the opaque one again.
    const QImage opaque = settled();
    step(
        QStringLiteral("scene-x-ray"), [&] { choose(Scene, { 5 }); },
        [&] { return seeThrough(picture()); }, [&] { return facesShown(picture()); });
    const auto fromOpaque
        = [&] { return qv::test::differingPixels(opaque, picture(), kChangedBy, kPreview); };
    step(
        QStringLiteral("scene-x-ray-off"), [&] { choose(Scene, { 5 }); },
        [&] { return fromOpaque() < 20; },
        [&] {
            return std::to_string(fromOpaque()) + " pixels differ from the opaque picture; "
                + facesShown(picture());
        });
    // Edge lines draw the model's cut and crease lines in near black along all of it.
    step(
        QStringLiteral("scene-edge-lines"), [&] { choose(Scene, { 6 }); },
        [&] { return edgeLinesAdded(m_before, picture()); },
        [&] { return darkShown(picture()) + "; before " + darkShown(m_before); });

    // The wheel, inverted as the setting "InvertMouse" has it by default: each notch up (button
    // 4) takes the camera 1.07 times farther away, and the model, whole in the preview, shrinks
    // by that once the camera's glide has ended: four notches, 0.763 of its width (measured as
    // 0.762).
    const QRect fitted = outlinedModel(settled());
    const double fourNotches = fitted.width() / std::pow(1.07, 4);
    const auto awayByFourNotches = [&](const QRect &model) {
        return !model.isNull() && std::abs(model.width() - fourNotches) < 0.02 * fourNotches;
    };
    step(
        QStringLiteral("wheel-away"), [&] { turnWheelUp(4); },
        [&] { return awayByFourNotches(outlinedModel(picture())); },
        [&] {
            return "the model " + shown(outlinedModel(picture())) + ", fitted " + shown(fitted);
        });
    if (!HasFailure()) {
        const QRect away = outlinedModel(heldStill());
        EXPECT_TRUE(awayByFourNotches(away))
            << "four wheel notches away: the model " << shown(away) << ", fitted " << shown(fitted);
    }
    // Zoom to Fit frames the model as the sample was framed when it opened: the wheel undone.
    const auto framed = [&](const QRect &model) {
        return std::abs(model.width() - fitted.width()) < 0.02 * fitted.width()
            && (model.center() - fitted.center()).manhattanLength() < 0.04 * fitted.width();
    };
    step(
        QStringLiteral("scene-zoom-to-fit"), [&] { choose(Scene, { 7 }); },
        [&] { return framed(outlinedModel(picture())); },
        [&] {
            return "the model " + shown(outlinedModel(picture())) + ", fitted " + shown(fitted)
                + "; " + darkShown(picture()) + "; " + gizmoShown(picture());
        });
    if (!HasFailure()) {
        const QRect fit = outlinedModel(heldStill());
        EXPECT_TRUE(framed(fit)) << "zoom to fit: the model " << shown(fit) << ", fitted "
                                 << shown(fitted);
    }

    // View: the panels and the quality profiles, remembered in the settings.
    for (int panel : { 0, 2, 3, 4, 1 }) {
        step(
            QStringLiteral("view-panel%1").arg(panel), [&] { choose(View, { panel }); },
            [&] { return setting(QStringLiteral("LastLeftPanel"), panel); });
    }
    for (int profile : { 2, 1, 0 }) {
        step(
            QStringLiteral("view-quality%1").arg(profile), [&] { choose(View, { 5 + profile }); },
            [&] { return setting(QStringLiteral("VisualsController::kProfileKey"), profile); });
    }

    // File: save as, save, new, open, open recent.
    const QString project = out(QStringLiteral("walk.quorvel3"));
    saveAs(QStringLiteral("file-save-as"), project, project);
    const QDateTime old = predate(project);
    step(
        QStringLiteral("file-save"), [&] { choose(File, { 3 }); },
        [&] { return QFileInfo(project).lastModified() > old; });
    step(
        QStringLiteral("file-new"), [&] { choose(File, { 0 }); },
        [&] { return title() == windowTitle(tr("Main Window", "Untitled")); });
    step(
        QStringLiteral("file-open"),
        [&] {
            choose(File, { 1 });
            answerFileDialog(tr("Main Window", "Open Quorvel Project"), project);
        },
        [&] { return title() == windowTitle(QStringLiteral("walk")); });
    step(
        QStringLiteral("file-new-again"), [&] { choose(File, { 0 }); },
        [&] { return title() == windowTitle(tr("Main Window", "Untitled")); });
    step(
        QStringLiteral("file-open-recent"),
        [&] {
            choose(File, { 2, 0 });
        },
        [&] { return title() == windowTitle(QStringLiteral("walk")) && boardShown(); });

    // File > Export: the static scene, then with the box selected the animated model.
    const QString scene = out(QStringLiteral("scene.glb"));
    step(
        QStringLiteral("file-export-static-scene"),
        [&] {
            choose(File, { 5, 0 });
            answerFileDialog(tr("Export", "Export Static Scene"), scene);
        },
        [&] { return QFileInfo(scene).size() > 0 && noQueuedPopup(); });
    step(
        QStringLiteral("preview-click-box-to-export"), [&] { click(kPreviewArea.center()); },
        [&] { return sendButtonShown(); });
    rest();
    const QString animated = out(QStringLiteral("animated.glb"));
    step(
        QStringLiteral("file-export-animated-model"),
        [&] {
            choose(File, { 5, 1 });
            answerFileDialog(tr("Export", "Export Animated Model"), animated);
        },
        [&] { return QFileInfo(animated).size() > 0 && noQueuedPopup(); });
    step(
        QStringLiteral("file-render-scene"),
        [&] {
            choose(File, { 5, 2 });
        },
        [&] { return queuedPopupShown(); });
    step(
        QStringLiteral("render-closed"),
        [&] { m_display.keys(m_window, QStringLiteral("Escape")); },
        [&] { return noQueuedPopup(); });

    // File: the side images folder, the settings, the Illustrator installer. A step that opens
    // an address asks the desktop for that one only.
    int asked = 0;
    step(
        QStringLiteral("file-side-images-folder"),
        [&] {
            asked = opened().size();
            choose(File, { 6 });
        },
        [&] {
            return openedOnly(asked,
                QUrl::fromLocalFile(
                    home() + QStringLiteral("/data/Quillbarrow/Quorvel/Side Images")));
        });
    step(
        QStringLiteral("file-settings"), [&] { choose(File, { 7 }); },
        [&] { return queuedPopupShown(); });
    step(
        QStringLiteral("settings-ok"), [&] { click(QPoint(537, 408)); },
        [&] {
            return m_quorvel->setting(QStringLiteral("QuorvelBacksideName")).isValid()
                && noQueuedPopup();
        });
    step(
        QStringLiteral("file-connect-to-illustrator"), [&] { choose(File, { 8 }); },
        [&] { return queuedPopupShown(); });
    step(
        QStringLiteral("installer-manual-installation"),
        [&] {
            asked = opened().size();
            click(kManualInstallationButton);
            EXPECT_TRUE(answerBox()) << "the box stayed open";
        },
        [&] {
            return openedOnly(asked,
                QUrl::fromLocalFile(QDir::cleanPath(QFileInfo(QStringLiteral(QV_QUORVEL_EXE)).path()
                    + QStringLiteral("/../Resources/Extensions"))));
        });
    step(
        QStringLiteral("installer-closed"),
        [&] { m_display.keys(m_window, QStringLiteral("Escape")); },
        [&] { return noQueuedPopup(); });

    // Help: the web pages, the guide, the update check, the languages, the translation editor,
    // the system folder and About.
    step(
        QStringLiteral("help-tutorials"),
        [&] {
            asked = opened().size();
            choose(Help, { 0 });
        },
        [&] {
            return openedOnly(
                asked, QUrl(QStringLiteral("https://www.quillbarrow.com/quorvel/tutorials/")));
        });
    step(
        QStringLiteral("help-visit-website"),
        [&] {
            asked = opened().size();
            choose(Help, { 1 });
        },
        [&] {
            return openedOnly(asked, QUrl(QStringLiteral("https://www.quillbarrow.com/quorvel/")));
        });
    step(
        QStringLiteral("help-quick-start-guide"), [&] { choose(Help, { 2 }); },
        [&] { return guideShown(); });
    step(
        QStringLiteral("guide-done-again"),
        [&] {
            for (int page = 0; page < 9; ++page)
                m_display.keys(m_window, QStringLiteral("space"));
        },
        [&] { return share(picture(), kWholeWindow, kGuideGreen) < 0.01; });
    step(
        QStringLiteral("help-check-for-updates"), [&] { choose(Help, { 3 }); },
        [&] {
            // The answer offers the new release with its accented Yes.
            return queuedPopupShown() && !m_updates.targets.isEmpty()
                && share(picture(), QRect(175, 300, 400, 60), kAccent, 40) > 0.05;
        });
    step(
        QStringLiteral("update-yes"),
        [&] {
            asked = opened().size();
            m_display.keys(m_window, QStringLiteral("space"));
        },
        [&] {
            return openedOnly(asked,
                       QUrl(QStringLiteral("https://www.quillbarrow.com/quorvel/releases/3.5.0/")))
                && noQueuedPopup();
        });
    step(
        QStringLiteral("help-language-other"),
        [&] {
            choose(Help, { 4, language.otherIndex });
            EXPECT_TRUE(answerBox()) << "the box stayed open";
        },
        [&] { return setting(QStringLiteral("Language"), QString::fromUtf8(language.other)); });
    step(
        QStringLiteral("help-language-own"),
        [&] {
            choose(Help, { 4, language.ownIndex });
        },
        [&] { return setting(QStringLiteral("Language"), QString::fromUtf8(language.setting)); });
    step(
        QStringLiteral("help-edit-translations"),
        [&] {
            choose(Help, { 4, 2 });
        },
        [&] { return currentRowLines(picture()) > 10; });
    step(
        QStringLiteral("translation-editor-close"),
        [&] { click(QPoint(750 - 16 - 15, kMenuBar + 24)); },
        [&] { return currentRowLines(picture()) == 0 && noQueuedPopup(); });
    step(
        QStringLiteral("help-open-system-folder"),
        [&] {
            asked = opened().size();
            choose(Help, { 5 });
        },
        [&] {
            return openedOnly(
                asked, QUrl::fromLocalFile(m_quorvel->tempFolder() + QStringLiteral("/Quorvel")));
        });
    step(
        QStringLiteral("help-about"), [&] { choose(Help, { 6 }); },
        [&] { return queuedPopupShown(); });
    // The language already shown asked for no restart: no box came, and About opened.
    EXPECT_EQ(m_display.findWindow(QStringLiteral("^Quorvel$")), 0u);
    step(
        QStringLiteral("about-closed"), [&] { m_display.keys(m_window, QStringLiteral("Escape")); },
        [&] { return noQueuedPopup(); });

    // Scene > Send Dieline... to a file package, and back through Receive as a new element.
    // The package goes into a folder named after the dieline inside the chosen one, where the
    // user's own files stay as they were, and a box says where it went.
    const QString chosen = out(QStringLiteral("package"));
    const QString package = chosen + QStringLiteral("/Walked");
    QDir().mkpath(chosen);
    qv::test::writeAll(chosen + QStringLiteral("/readme.txt"), "the user's notes");
    step(
        QStringLiteral("scene-send"), [&] { choose(Scene, { 1 }); },
        [&] { return choicesShown(QRect(390, 250, 300, 200)); });
    step(
        QStringLiteral("push-file-package"),
        [&] {
            click(kPushPackageChoice);
            answerFileDialog(tr("Dielines", "Select Package Folder"), chosen);
            EXPECT_TRUE(answerBox()) << "no box said where the package went";
        },
        [&] {
            return QFile::exists(package + QStringLiteral("/readme.txt"))
                && qv::test::readAll(chosen + QStringLiteral("/readme.txt")) == "the user's notes";
        });
    step(
        QStringLiteral("preview-click-beside-to-receive"), [&] { click(kPreviewBeside); },
        [&] { return !sendButtonShown(); });
    rest();
    step(
        QStringLiteral("scene-receive-package"), [&] { choose(Scene, { 0 }); },
        [&] { return choicesShown(QRect(390, 250, 300, 200)); });
    step(
        QStringLiteral("pull-file-package"),
        [&] {
            click(kPullPackageChoice);
            answerFileDialog(tr("Dielines", "Select Package Folder"), package);
        },
        [&] { return changed(sceneList, 100) && sendButtonShown(); });
    rest();
    const QDateTime saved = QFileInfo(project).lastModified();
    step(
        QStringLiteral("file-save-both"), [&] { choose(File, { 3 }); },
        [&] { return QFileInfo(project).lastModified() > saved; });

    // File > Exit ends the program.
    step(
        QStringLiteral("file-exit"), [&] { choose(File, { 9 }); },
        [&] { return m_quorvel->process().state() == QProcess::NotRunning; });
    EXPECT_EQ(m_quorvel->process().exitStatus(), QProcess::NormalExit) << m_quorvel->report();
    EXPECT_EQ(m_quorvel->process().exitCode(), 0) << m_quorvel->report();

    expectSameDielines(project);
}

// Names typed without an extension in the real dialogs: Save As writes the project with its
// extension, which the Open dialog's filter takes, and Export adds the chosen type's.
TEST_P(MenuWalk, namesTypedWithoutAnExtensionGetTheChosenTypes)
{
    startPastTheGuide();
    pullPizzaBox();

    const QString project = out(QStringLiteral("pizza45.quorvel3"));
    saveAs(QStringLiteral("save-as-without-extension"), out(QStringLiteral("pizza45")), project);
    EXPECT_FALSE(QFile::exists(out(QStringLiteral("pizza45"))));
    step(
        QStringLiteral("file-new"), [&] { choose(File, { 0 }); },
        [&] { return title() == windowTitle(tr("Main Window", "Untitled")); });
    step(
        QStringLiteral("file-open-saved"),
        [&] {
            choose(File, { 1 });
            answerFileDialog(tr("Main Window", "Open Quorvel Project"), project);
        },
        [&] { return title() == windowTitle(QStringLiteral("pizza45")) && boardShown(); });

    // The export dialog starts on its first type, 3D HTML.
    const QString page = out(QStringLiteral("static_noext.html"));
    step(
        QStringLiteral("export-without-extension"),
        [&] {
            choose(File, { 5, 0 });
            answerFileDialog(tr("Export", "Export Static Scene"), out("static_noext"));
        },
        [&] { return QFileInfo(page).size() > 0 && noQueuedPopup(); });
    EXPECT_FALSE(QFile::exists(out(QStringLiteral("static_noext"))));

    step(
        QStringLiteral("file-exit"), [&] { choose(File, { 9 }); },
        [&] { return m_quorvel->process().state() == QProcess::NotRunning; });
    EXPECT_EQ(m_quorvel->process().exitCode(), 0) << m_quorvel->report();
}

// A desktop whose opener fails ("no method available"): each item that hands something to the
// desktop says in a box what could not be opened, with the path or address to copy.
TEST_P(MenuWalk, whatTheDesktopCannotOpenIsNamedInABox)
{
    writeOpener(true);
    startPastTheGuide();

    // The box of a failed open, once its item handed the address to the opener: its picture
    // is kept, then Return closes it.
    const QString named = QStringLiteral("^Quorvel$");
    quint64 box = 0;
    const auto boxShown = [&](int openedCount) {
        box = m_display.findWindow(named);
        return box != 0 && opened().size() == openedCount;
    };
    const auto closeBox = [&](const QString &name) {
        if (box == 0)
            return;
        qv::test::saveArtifact(m_display.grab(box), name + QStringLiteral("-box"));
        m_display.keys(box, QStringLiteral("Return"));
        EXPECT_TRUE(qv::test::waitUntil(
            [&] { return m_display.findWindow(named) == 0; }, qv::test::kPatienceMs))
            << name.toStdString() << ": the box stayed open";
    };
    const struct
    {
        const char *name;
        eMenu menu;
        int item;
        const char *address;
    } items[] = {
        { "file-side-images-folder", File, 6, "file://" },
        { "help-tutorials", Help, 0, "https://www.quillbarrow.com/quorvel/tutorials/" },
        { "help-visit-website", Help, 1, "https://www.quillbarrow.com/quorvel/" },
        { "help-open-system-folder", Help, 5, "file://" },
    };
    int count = 0;
    for (const auto &row : items) {
        const int expected = ++count;
        step(
            QString::fromLatin1(row.name), [&] { choose(row.menu, { row.item }); },
            [&] { return boxShown(expected); });
        EXPECT_TRUE(opened().value(expected - 1).startsWith(QLatin1String(row.address)))
            << row.name << ": " << opened().value(expected - 1).toStdString();
        closeBox(QString::fromLatin1(row.name));
    }

    // The installer's Manual Installation: the notice first, then the box of the failure.
    step(
        QStringLiteral("file-connect-to-illustrator"), [&] { choose(File, { 8 }); },
        [&] { return queuedPopupShown(); });
    step(
        QStringLiteral("installer-manual-installation"),
        [&] {
            click(kManualInstallationButton);
            EXPECT_TRUE(answerBox()) << "the notice stayed open";
        },
        [&] { return boxShown(count + 1); });
    EXPECT_TRUE(opened().value(count).startsWith(QLatin1String("file://")));
    closeBox(QStringLiteral("installer-manual-installation"));
    step(
        QStringLiteral("installer-closed"),
        [&] { m_display.keys(m_window, QStringLiteral("Escape")); },
        [&] { return noQueuedPopup(); });
    step(
        QStringLiteral("file-exit"), [&] { choose(File, { 9 }); },
        [&] { return m_quorvel->process().state() == QProcess::NotRunning; });
}

INSTANTIATE_TEST_SUITE_P(Languages, MenuWalk,
    ::testing::Values(sLanguage { "English", "English", "Русский", 1, 0 },
        sLanguage { "Russian", "Русский", "English", 0, 1 }),
    [](const ::testing::TestParamInfo<sLanguage> &row) { return std::string(row.param.name); });

} // namespace
