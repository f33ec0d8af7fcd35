#include "randompick.h"

#include <QRandomGenerator>

QVector<User> RandomPick::candidates(const QVector<User> &members)
{
    QVector<User> online;
    for (const User &member : members) {
        if (member.isStudent() && member.online && !member.userId.isEmpty())
            online.append(member);
    }
    return online;
}

User RandomPick::choose(const QVector<User> &members, QRandomGenerator &generator)
{
    const QVector<User> online = candidates(members);
    if (online.isEmpty())
        return User();
    return online.at(int(generator.bounded(quint32(online.size()))));
}
