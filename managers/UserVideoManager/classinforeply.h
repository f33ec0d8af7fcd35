#pragma once

#include <QByteArray>
#include <QString>

// The class server's answer about the class: how many students it has and who teaches.
// Read here and nowhere else.
class ClassInfoReply
{
public:
    enum class Status {
        Ok,
        Unreadable, // not a JSON object, or its fields are missing or of the wrong type
        Refused, // the server answered with a code other than 200
    };

    static ClassInfoReply parse(const QByteArray &body);

    Status status = Status::Unreadable;
    // Why the body was unreadable, or the server's own message when it refused.
    QString message;
    int studentTotal = 0;
    // The teacher's user id as the server names it; empty when it names none.
    QString teacherUserId;
};
