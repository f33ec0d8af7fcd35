/*
 * Turns a list of values into one line of text, and such lines back into lists. parse goes through
 * the text once, character by character, and its quoted flag decides whether a comma or line break
 * belongs to the value or ends it.
 */
#include "app/Util/crashrecord.h"

namespace CrashRecord {

QByteArray format(const QStringList &values)
{
    QByteArray line;
    for (const QString &value : values) {
        const bool quote = value.contains(QLatin1Char(',')) || value.contains(QLatin1Char('"'))
            || value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n'));
        if (quote) {
            // The value b"c is written as "b""c", and parse turns the doubled quote back into one.
            QString escaped = value;
            escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
            line += '"' + escaped.toUtf8() + '"';
        } else {
            line += value.toUtf8();
        }
        line += ',';
    }
    line += "\r\n";
    return line;
}

QVector<QStringList> parse(const QString &text)
{
    QVector<QStringList> records;
    QStringList values;
    QString value;
    bool quoted = false; // inside a quoted value
    bool touched = false; // the current value has begun (text or quotes)
    auto endLine = [&] {
        // After a closing comma no value has begun, so "a,b," gives two values and not a third,
        // empty one; a blank line gives no record.
        if (touched)
            values << value;
        if (!values.isEmpty())
            records << values;
        values.clear();
        value.clear();
        touched = false;
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    value += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                value += c;
            }
            continue;
        }
        // Only a quote at the very start of a value opens quoting; in ab"c it is plain text.
        if (c == QLatin1Char('"') && value.isEmpty() && !touched) {
            quoted = true;
            touched = true;
        } else if (c == QLatin1Char(',')) {
            values << value;
            value.clear();
            touched = false;
        } else if (c == QLatin1Char('\r') && i + 1 < text.size()
                   && text.at(i + 1) == QLatin1Char('\n')) {
            ++i;
            endLine();
        } else if (c == QLatin1Char('\n')) {
            endLine();
        } else {
            value += c;
            touched = true;
        }
    }
    // Text that stops without a line break still yields its last record.
    endLine();
    return records;
}

} // namespace CrashRecord
