#pragma once

#include <QMetaType>
#include <QString>
#include <QVector>

// One chat message or question.  role: 1 the teacher, 2 a student, 0 a notice line the
// client makes itself.  type: 0 text, 1 picture (content is then the picture's address).
struct ZRChatMsg
{
    int id = 0;
    QString userId;
    QString nickName;
    int role = 0;
    int type = 0;
    QString content;
    qint64 time = 0;
};

Q_DECLARE_METATYPE(ZRChatMsg)
Q_DECLARE_METATYPE(QVector<ZRChatMsg>)
