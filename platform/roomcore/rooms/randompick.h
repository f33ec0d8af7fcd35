#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/user.h"

#include <QVector>

class QRandomGenerator;

// The random picker's draw: who may be chosen, and the choice.  Only students who are
// online now take part; the teacher, members of another role and those who left never do.
class ROOMCORE_EXPORT RandomPick
{
public:
    // The online students among the members, in the order given.
    static QVector<User> candidates(const QVector<User> &members);
    // One candidate, each as likely as the others; a User without id when there is none.
    static User choose(const QVector<User> &members, QRandomGenerator &generator);
};
