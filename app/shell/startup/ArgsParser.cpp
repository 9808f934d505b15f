/*
 * Sorts the arguments in one pass, starting after the program name, into the option map or the
 * positional list.
 */
#include "app/shell/startup/ArgsParser.h"

ArgsParser::ArgsParser(const QStringList &arguments)
    : m_arguments(arguments)
{
    bool optionsEnded = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && argument.startsWith(QLatin1String("--"))) {
            const QString body = argument.mid(2);
            const int equals = body.indexOf(QLatin1Char('='));
            const QString name = equals < 0 ? body : body.left(equals);
            // Never a null text: an option without "=" is present with an empty value.
            QString value = equals < 0 ? QLatin1String("") : body.mid(equals + 1);
            // Removes one pair of quotes that reached the program as part of the value.
            if (value.size() >= 2 && value.startsWith(QLatin1Char('"'))
                && value.endsWith(QLatin1Char('"'))) {
                value = value.mid(1, value.size() - 2);
            }
            // A repeated option keeps its last value, since insert replaces the earlier one.
            m_options.insert(name, value);
        } else {
            // Single-dash texts land here too. After "a.json", a following "--back" is positional
            // as well.
            m_positionals.append(argument);
            optionsEnded = true;
        }
    }
}

QStringList ArgsParser::fromMain(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}
