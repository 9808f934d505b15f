#pragma once

#include <QLocale>
#include <QVariant>

#include <private/qlocale_p.h>

namespace translation {

// The system locale of a process whose user chose a language other than the system's: dates and
// times (their formats, the day and month names, the AM and PM texts) read as in that language,
// everything else (numbers, currency, measurement, the system's own language and country)
// stays the real system's. Made, it is the locale QLocale::system() and every Qt widget take
// their dates from; destroyed, the real system's locale is back. Qt asks it from any thread, so
// it never changes after construction. Made and destroyed on the GUI thread while no other
// thread formats dates.
class LanguageDates : public QSystemLocale
{
public:
    explicit LanguageDates(QLocale::Language language);
    LanguageDates(const LanguageDates &) = delete;
    LanguageDates &operator=(const LanguageDates &) = delete;

    QVariant query(QueryType type, QVariant in) const override;

private:
    const QLocale m_dates;
};

} // namespace translation
