/*
 * Fills the application version into a translated pattern, untranslated "1.2 (beta)" for 1.2.
 */
#include "app/shell/window/AboutPresenter.h"

#include "translation/translate.h"

#include <QCoreApplication>

QString AboutPresenter::version() const
{
    return translate("About", "%1 (beta)").arg(QCoreApplication::applicationVersion());
}
