#pragma once

#include <QMetaType>
#include <QString>
#include <QVector>

// One chat message or question.  role: an Author.  type: a Kind.
struct ZRChatMsg
{
    // Who wrote the message; chat numbers its authors apart from the room's roles.
    enum Author {
        Notice = 0, // a line the client makes itself
        FromTeacher = 1,
        FromStudent = 2,
    };

    // What the message holds.
    enum Kind {
        Text = 0,
        Image = 1, // content is the picture's address
    };

    int id = 0;
    QString userId;
    QString nickName;
    int role = Notice;
    int type = Text;
    QString content;
    qint64 time = 0;
    // A message this client sent in this run: the number ChatManager::sendHttpMessage gave
    // it.  0 for every other message (another member's, another device's or run's).
    qint64 sent = 0;
};

Q_DECLARE_METATYPE(ZRChatMsg)
Q_DECLARE_METATYPE(QVector<ZRChatMsg>)
