/*
 * Offers the wall clock, a duration as text and the kind of network as free functions that keep no
 * state between calls.
 */
#include "timeutil.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

qint64 getNowMilliSecondTime()
{
    return QDateTime::currentMSecsSinceEpoch();
}

QString timeToString(qint64 ms)
{
    // Part seconds are dropped: 65999 ms is 65 s and reads 01:05. 3725000 ms is 3725 s, which
    // splits into 1 hour, 62 % 60 = 2 minutes and 5 seconds and reads 1:02:05.
    const qint64 totalSeconds = qMax<qint64>(0, ms) / 1000;
    const qint64 hours = totalSeconds / 3600;
    const qint64 minutes = (totalSeconds / 60) % 60;
    const qint64 seconds = totalSeconds % 60;
    if (hours > 0) {
        return QStringLiteral("%1:%2:%3")
            .arg(hours)
            .arg(minutes, 2, 10, QLatin1Char('0'))
            .arg(seconds, 2, 10, QLatin1Char('0'));
    }
    return QStringLiteral("%1:%2")
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'));
}

QString getNetworkType()
{
    // The first interface that is up and not loopback decides; wireless ones have a
    // "wireless" folder in sysfs.
    const QDir net(QStringLiteral("/sys/class/net"));
    const QStringList names = net.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // Stays the answer when no interface passes the tests below, or when the folder cannot be
    // listed.
    QString kind = QStringLiteral("unknown");
    for (const QString &name : names) {
        if (name == QLatin1String("lo"))
            continue;
        QFile state(net.filePath(name + QStringLiteral("/operstate")));
        // The kernel ends the state with a line break, hence trimmed(). An interface whose state
        // cannot be opened is passed over like one that is down.
        if (!state.open(QIODevice::ReadOnly) || state.readAll().trimmed() != "up")
            continue;
        if (QFileInfo::exists(net.filePath(name + QStringLiteral("/wireless"))))
            return QStringLiteral("wifi");
        kind = QStringLiteral("Ethernet");
    }
    return kind;
}
