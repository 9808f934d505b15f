#pragma once

#include <QObject>
#include <QString>

// What the About popup and the file panel show of the program: its version with the beta
// suffix, whether this is a beta build and the last year of the maker's notice. Made by the
// application controller; no state of its own. GUI thread.
class AboutPresenter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(bool betaVersion READ betaVersion CONSTANT)
    Q_PROPERTY(int year READ year CONSTANT)

public:
    // The application version followed by the translated beta suffix.
    QString version() const;
    // While true, the update check also offers betas.
    bool betaVersion() const { return true; }
    // Fixed, whatever today's date is.
    int year() const { return 2025; }
};
