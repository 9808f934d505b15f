// Starts the application the way the program does, in the plug-in installer's mode so no
// display is needed (a batch fold keeps its log in English and installs no language), then
// prints what the installed language makes of a known text:
//   event:FLAGS|LOCATION|MESSAGE|DETAILS   one line per error event of the start-up
//   translate:TEXT                         translate("Main Window", "Untitled")
//   qsTranslate:TEXT                       the same through QML's qsTranslate
#include "app/shell/startup/Application.h"
#include "toolbox/error/dispatcher.h"
#include "translation/translate.h"

#include <QQmlEngine>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    toolbox::error::dispatcher::instance().addHandler([](const toolbox::error::event &e) {
        std::printf("event:%d|%s|%s|%s\n", e.flags, e.location.c_str(), e.message.c_str(),
            e.details.c_str());
    });
    const std::shared_ptr<Application> application = bootstrapApplication(argc, argv);
    std::fflush(stdout);

    QTextStream out(stdout);
    out.setCodec("UTF-8");
    out << "translate:" << translate("Main Window", "Untitled") << "\n";
    QQmlEngine engine;
    out << "qsTranslate:"
        << engine.evaluate(QStringLiteral("qsTranslate('Main Window', 'Untitled')")).toString()
        << "\n";
    return 0;
}
