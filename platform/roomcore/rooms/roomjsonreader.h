#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVector>

#include <limits>

// Reads the values of one object of a room description.  The first fault is kept, with the
// key it was found at; later reads return their fallback.  Addresses that begin with "/"
// are relative to the class server and are joined to the base the reader was given.
class RoomJsonReader
{
public:
    explicit RoomJsonReader(const QJsonObject &object, const QString &serverBase = QString());

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    void fail(const QString &reason);

    qint64 integer(const char *key, qint64 fallback, qint64 minimum = 0,
                   qint64 maximum = std::numeric_limits<int>::max());
    QString text(const char *key);
    bool flag(const char *key, bool fallback);
    // A text that names a place on the network: a full address stays as it is, "/path" is
    // joined to the server base (left as it is without one), "//..." is refused.
    QString address(const char *key);
    // A text used as one component of a local path (download::isSafeName); empty when
    // absent.
    QString fileName(const char *key);
    bool has(const char *key) const;

    // A list of objects ([{...}, ...]; absent or null: none), each entry read into a T by
    // readEntry(RoomJsonReader &, T *) from a reader of its own; false with the list's or
    // the entry's fault in error.
    template<class T, class ReadEntry>
    static bool readList(const QJsonValue &value, const QString &serverBase, QVector<T> *out,
                         QString *error, ReadEntry readEntry)
    {
        out->clear();
        if (value.isUndefined() || value.isNull())
            return true;
        if (!value.isArray()) {
            *error = QStringLiteral("not an array");
            return false;
        }
        for (const QJsonValue &entry : value.toArray()) {
            if (!entry.isObject()) {
                *error = QStringLiteral("an entry is not an object");
                return false;
            }
            RoomJsonReader reader(entry.toObject(), serverBase);
            T read;
            readEntry(reader, &read);
            if (!reader.ok()) {
                *error = reader.error();
                return false;
            }
            out->append(read);
        }
        return true;
    }

    // The address as `address` reads it; false with the reason for "//...".
    static bool resolve(const QString &address, const QString &serverBase, QString *resolved,
                        QString *reason);

private:
    QJsonObject m_object;
    QString m_serverBase;
    QString m_error;
};
