#pragma once

#include <QMap>
#include <QString>
#include <QVector>

#include <string>

// Live pen records that came before their practice page's canvas was ready, kept per page
// in arrival order until the page is ready.  Bounded per page and in all: past either
// bound the oldest record goes (the oldest of the page, or of all pages), and the log says
// so, once and then at every doubling of the count dropped.  A student's pen naming pages
// that are never announced cannot fill the teacher's memory.
class PracticePendingLive
{
public:
    struct Record
    {
        int kind = 0; // the controller's writer kind (student or teacher)
        std::string text;
    };

    static constexpr int kMaxPerPage = 512;
    static constexpr int kMaxInAll = 4096;

    explicit PracticePendingLive(int maxPerPage = kMaxPerPage, int maxInAll = kMaxInAll);

    void park(const QString &dotAddress, int kind, const std::string &text);
    // The page's records, oldest first; they are no longer kept.
    QVector<Record> take(const QString &dotAddress);
    int size() const { return m_count; }
    qint64 dropped() const { return m_dropped; }

private:
    struct Parked
    {
        qint64 order = 0;
        Record record;
    };
    void dropOldest(const QString &dotAddress);

    int m_maxPerPage;
    int m_maxInAll;
    QMap<QString, QVector<Parked>> m_pages;
    int m_count = 0;
    qint64 m_nextOrder = 0;
    qint64 m_dropped = 0;
};
