#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <functional>

// Installs the Illustrator plug-in into the Illustrator installations the user picks: a
// symbolic link "quorvel-3.aip" in each installation's plug-in folder that points to the build
// for that Illustrator in the extensions folder.
//
// The GUI side (an instance, QML `app.pluginsInstaller`) finds the installations, keeps the
// user's choices, writes them as a plan file and runs this program again with administrator
// rights; that child (installer mode, the static functions) checks the plan against its own
// scan and creates and removes the links. GUI thread; the child's functions run on its main
// thread.
class PluginsInstaller : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList illustrators READ illustrators NOTIFY illustratorsChanged)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY errorTitleChanged)
    Q_PROPERTY(QString errorDescription READ errorDescription NOTIFY errorDescriptionChanged)

public:
    struct sIllustrator
    {
        QString name;
        int majorVersion = 0;
        QString path; // the application bundle
        QString linkPath;
        // On scanning: something (also a dangling link) is at the link path; then the choice.
        bool installed = false;
    };

    struct sResult
    {
        bool ok = true;
        QString title;
        QString description;
    };

    // Runs `program` with `arguments` and returns its exit code (as a signed byte: 253 is -3),
    // -128 when the user dismissed or refused the authorisation, -1 when it could not run or
    // crashed, with the reason in `message`.
    using Runner = std::function<int(
        const QString &program, const QStringList &arguments, QString *message)>;

    // Where installations and plug-in builds are, and how the privileged child is run.
    struct sSetup
    {
        QStringList folders; // scanned for bundles, see scanIllustrators
        QString extensionsFolder;
        QString program; // this program
        Runner runner;
    };

    // The folders of the setting, this program's extensions folder and file, through pkexec.
    PluginsInstaller();
    explicit PluginsInstaller(sSetup setup);

    // One map per listed installation: "name", "path", "installed".
    QVariantList illustrators() const;
    QString errorTitle() const { return m_errorTitle; }
    QString errorDescription() const { return m_errorDescription; }

    // Scans, keeps the installations that have a plug-in build, highest version first.
    Q_INVOKABLE void findIllustrators();
    Q_INVOKABLE void toggle(int idx, bool installed);
    // Runs the privileged child with the current choices as its plan; true when it succeeded,
    // else the error properties say why. Blocks until the child has ended.
    Q_INVOKABLE bool install();

    sResult runPrivileged(const QStringList &arguments) const;

    // The folders scanned for installations: the setting "IllustratorFolders" (a list), by
    // default "/Applications". The privileged child reads the same setting in its own user's
    // store, which falls back to the system-wide one.
    static QStringList settingFolders();
    // "cs6", "cc", "2014" ... "2026" for host versions 16 to 30, else empty.
    static QString pluginLabel(int majorVersion);
    // The build for a host version in the extensions folder, native; empty without a build.
    static QString pluginPath(const QString &extensionsFolder, int majorVersion);

    // Every installation, any version: bundles "<name>.app" directly in a folder or in one of
    // its subfolders, identified by "Contents/Info.plist". Folders and bundles that can't be
    // read are skipped.
    static QVector<sIllustrator> scanIllustrators(const QStringList &folders);

    // Installer mode: exit code of "install-plugins" for the plan file at `path` (0 done, 1 some
    // operation failed or was refused, 2 the plan was refused or unreadable).
    static int readPlan(const QString &path);
    static int readPlan(
        const QString &path, const QStringList &folders, const QString &extensionsFolder);
    // Installer mode: exit code of "uninstall-plugins"; removes the link of every installation.
    static int uninstallAll();
    static int uninstallAll(const QStringList &folders);
    // Carries out plan entries ("symlink", "target", "enabled") that match `installations`;
    // any other entry is refused and counted as an error. 0, or 1 after any error.
    static int executePlan(const QVariantList &plan, const QVector<sIllustrator> &installations,
        const QString &extensionsFolder);

    // Runners: through pkexec (126 and 127, authorisation dismissed or refused, give -128),
    // and the program itself without a change of rights (for tests and unprivileged folders).
    static int runWithPkexec(
        const QString &program, const QStringList &arguments, QString *message);
    static int runDirectly(const QString &program, const QStringList &arguments, QString *message);

signals:
    void illustratorsChanged();
    void errorTitleChanged();
    void errorDescriptionChanged();

private:
    void setError(const QString &title, const QString &description);

    sSetup m_setup;
    QVector<sIllustrator> m_illustrators;
    QString m_errorTitle;
    QString m_errorDescription;
};
