/*
 * Answers Qt's questions about date and time formats, names and texts from the QLocale of one
 * language, and hands every other question to the QSystemLocale base. The object holds nothing but
 * that locale, and query() only reads it.
 */
#include "translation/LanguageDates.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace translation {

LanguageDates::LanguageDates(QLocale::Language language)
    : m_dates(language)
{ }

QVariant LanguageDates::query(QueryType type, QVariant in) const
{
    // Given the long member of a pair, tells which of the two was asked for: for DayNameShort,
    // format(DayNameLong) is ShortFormat.
    const auto format = [type](QueryType longType) {
        return type == longType ? QLocale::LongFormat : QLocale::ShortFormat;
    };
    switch (type) {
    case DateFormatLong:
    case DateFormatShort:
        return m_dates.dateFormat(format(DateFormatLong));
    case TimeFormatLong:
    case TimeFormatShort:
        return m_dates.timeFormat(format(TimeFormatLong));
    case DateTimeFormatLong:
    case DateTimeFormatShort:
        return m_dates.dateTimeFormat(format(DateTimeFormatLong));
    case DayNameLong:
    case DayNameShort:
        // The argument is the day's number, from 1 for Monday to 7 for Sunday.
        return m_dates.dayName(in.toInt(), format(DayNameLong));
    case MonthNameLong:
    case MonthNameShort:
        return m_dates.monthName(in.toInt(), format(MonthNameLong));
    case StandaloneMonthNameLong:
    case StandaloneMonthNameShort:
        return m_dates.standaloneMonthName(in.toInt(), format(StandaloneMonthNameLong));
    case DateToStringLong:
    case DateToStringShort:
        return m_dates.toString(in.toDate(), format(DateToStringLong));
    case TimeToStringLong:
    case TimeToStringShort:
        return m_dates.toString(in.toTime(), format(TimeToStringLong));
    case DateTimeToStringLong:
    case DateTimeToStringShort:
        return m_dates.toString(in.toDateTime(), format(DateTimeToStringLong));
    case AMText:
        return m_dates.amText();
    case PMText:
        return m_dates.pmText();
    // A query type missing above is answered by the base class, so a new date query needs its own
    // case to follow the language.
    default:
        return QSystemLocale::query(type, in);
    }
}

} // namespace translation
