#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// The crash record: one line of values, each followed by ",", ended by "\r\n".  A value
// that holds a comma, a quote or a line break is written in double quotes with its quotes
// doubled, so every value reads back exactly; other values are written as they are.
namespace CrashRecord {

QByteArray format(const QStringList &values);
// Every record in the text, each as its list of values.  A value after the last comma of
// a line (normally none) is kept as a last, extra value.
QVector<QStringList> parse(const QString &text);

} // namespace CrashRecord
