/*
 * Builds one crash log line in a buffer the caller supplies. format shifts the time by the UTC
 * offset, splits it into days and seconds, gets the date from civilFromDays and hands the pieces
 * to Writer in the order they appear. Writer drops what does not fit, so the pieces need no length
 * checks of their own, and format sets the line end last.
 */
#include "app/Util/crashlogline.h"

namespace {

// Appends to a fixed buffer, keeping room for the terminating NUL.
class Writer
{
public:
    Writer(char *buffer, size_t size)
        : m_buffer(buffer)
        , m_size(size)
    { }

    void text(const char *text)
    {
        for (; text && *text; ++text)
            put(*text);
    }

    // A number in decimal, padded to `width` characters.
    void number(long long value, int width = 1, char pad = '0')
    {
        char digits[24];
        int count = 0;
        const bool negative = value < 0;
        // Negating as unsigned also works for the lowest long long, whose positive counterpart a
        // signed type cannot hold.
        unsigned long long rest = negative ? 0ull - static_cast<unsigned long long>(value)
                                           : static_cast<unsigned long long>(value);
        do {
            digits[count++] = char('0' + rest % 10);
            rest /= 10;
        } while (rest != 0 && count < int(sizeof(digits)));
        if (negative)
            put('-');
        for (int i = count; i < width; ++i)
            put(pad);
        while (count > 0)
            put(digits[--count]);
    }

    void put(char c)
    {
        // One byte stays free for the NUL, so m_length is at most m_size - 1; with a size of 0
        // nothing is stored.
        if (m_length + 1 < m_size)
            m_buffer[m_length++] = c;
    }

    size_t finish()
    {
        if (m_size > 0)
            m_buffer[m_length] = '\0';
        return m_length;
    }

private:
    char *m_buffer;
    size_t m_size;
    size_t m_length = 0;
};

struct CivilDate
{
    long long year;
    int month;
    int day;
};

// Days since 1970-01-01 to the proleptic Gregorian date (Howard Hinnant's algorithm).
CivilDate civilFromDays(long long days)
{
    // Counts from 0000-03-01, so that a leap day is the last day of its year. Day 19787 becomes
    // 739255: era 5, day 8770 of it, year 24, day 4 from 1 March, which gives 2024-03-05.
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra
        = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const int month = int(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    return { yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day };
}

} // namespace

namespace CrashLogLine {

size_t format(char *buffer, size_t size, const timespec &time, long utcOffsetSeconds, long threadId,
              const Source &source, const char *reportFolder, int stage)
{
    const long long local = static_cast<long long>(time.tv_sec) + utcOffsetSeconds;
    long long days = local / 86400;
    long long seconds = local % 86400;
    // Division rounds towards zero, so times before 1970 need a step back: -1 becomes day -1 and
    // second 86399, which is 1969-12-31 23:59:59.
    if (seconds < 0) {
        seconds += 86400;
        --days;
    }
    const CivilDate date = civilFromDays(days);

    Writer out(buffer, size);
    out.put('E');
    out.number(date.year, 4);
    out.number(date.month, 2);
    out.number(date.day, 2);
    out.put(' ');
    out.number(seconds / 3600, 2);
    out.put(':');
    out.number(seconds / 60 % 60, 2);
    out.put(':');
    out.number(seconds % 60, 2);
    out.put('.');
    out.number(time.tv_nsec / 1000, 6);
    out.put(' ');
    out.number(threadId, 5, ' ');
    out.put(' ');
    out.text(source.file);
    out.put(':');
    out.number(source.line);
    out.text("] Create dump file:");
    out.text(reportFolder);
    out.put(',');
    out.number(stage);
    // The line end survives a folder that was cut.
    if (size >= 2) {
        const size_t length = out.finish();
        // A cut line gives up its last character for the line break: with size 10 and length 9,
        // the break goes to index 8 and the NUL to index 9.
        const size_t at = length + 1 < size ? length : size - 2;
        buffer[at] = '\n';
        buffer[at + 1] = '\0';
        return at + 1;
    }
    return out.finish();
}

} // namespace CrashLogLine
