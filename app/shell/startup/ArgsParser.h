#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

// The program's argument list split into options ("--name=value") and positional arguments.
// "--" alone and the first positional argument end the options. Immutable once built; any
// thread.
class ArgsParser
{
public:
    explicit ArgsParser(const QStringList &arguments);

    // The arguments `main` received, decoded as the system's file names are; before any Qt
    // application object exists.
    static QStringList fromMain(int argc, char **argv);

    QMap<QString, QVariant> options() const { return m_options; }
    QStringList positionals() const { return m_positionals; }
    // The list as passed, program name first.
    QStringList arguments() const { return m_arguments; }

private:
    QStringList m_arguments;
    QMap<QString, QVariant> m_options;
    QStringList m_positionals;
};
