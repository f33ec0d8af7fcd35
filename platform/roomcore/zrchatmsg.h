#pragma once

#include <QMetaType>
#include <QString>
#include <QVector>

// One chat message or question.  role: an Author.  type: 0 text, 1 picture (content is
// then the picture's address).
struct ZRChatMsg
{
    // Who wrote the message; chat numbers its authors apart from the room's roles.
    enum Author {
        Notice = 0, // a line the client makes itself
        FromTeacher = 1,
        FromStudent = 2,
    };

    int id = 0;
    QString userId;
    QString nickName;
    int role = Notice;
    int type = 0;
    QString content;
    qint64 time = 0;
};

Q_DECLARE_METATYPE(ZRChatMsg)
Q_DECLARE_METATYPE(QVector<ZRChatMsg>)
