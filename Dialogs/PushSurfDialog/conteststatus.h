#pragma once

#include <QJsonObject>
#include <QString>

// The class server's "data" of a running quiz contest's state, as far as the teacher's
// dialog reads it: {"over": false, ...} while questions run, {"over": true, ...} once the
// last one's time is up.  Read here and nowhere else.
class ContestStatus
{
public:
    // False with the reason when "over" is missing or not a boolean.
    static bool parse(const QJsonObject &data, ContestStatus *status, QString *error);

    bool over = false;
};
