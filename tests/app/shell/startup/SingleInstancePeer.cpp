// A second process for the single-instance tests.
//   single_instance_peer listen KEY        becomes the instance, prints "listening", then one
//                                          "got:TEXT" line per message; exits after "quit".
//   single_instance_peer send KEY TEXT     exit 0 when the instance took TEXT, 3 when it did not
//                                          answer, 4 when no instance runs.
#include "app/shell/startup/SingleInstance.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 3)
        return 64;
    SingleInstance instance(arguments[2]);
    QTextStream out(stdout);
    if (arguments[1] == QLatin1String("listen")) {
        if (instance.isRunning())
            return 5;
        QObject::connect(&instance, &SingleInstance::messageReceived, [&](const QString &text) {
            out << "got:" << text << "\n";
            out.flush();
            if (text == QLatin1String("quit"))
                application.quit();
        });
        out << "listening\n";
        out.flush();
        return application.exec();
    }
    if (arguments[1] == QLatin1String("send") && arguments.size() > 3) {
        if (!instance.isRunning())
            return 4;
        return instance.sendMessage(arguments[3], 3000) ? 0 : 3;
    }
    return 64;
}
