#include "translation/translate.h"

#include <QCoreApplication>

QString translate(const char *context, const char *text, const char *disambiguation, int n)
{
    // Whatever translator the translation server installs is consulted through Qt, so this
    // call stays the same when a language is switched on.
    return QCoreApplication::translate(context, text, disambiguation, n);
}
