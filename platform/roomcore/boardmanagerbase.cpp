#include "boardmanagerbase.h"

#include "rolepair.h"
#include "studentboardmanager.h"
#include "teacherboardmanager.h"

#include <QJsonValue>

const QString BoardManagerBase::kCursorType = QStringLiteral("cursor");

QJsonObject BoardCursor::toJson() const
{
    return { { QStringLiteral("name"), name },
             { QStringLiteral("visible"), visible },
             { QStringLiteral("x"), x },
             { QStringLiteral("y"), y } };
}

BoardCursor BoardCursor::readJson(const QJsonObject &json) const
{
    BoardCursor read = *this;
    const QJsonValue nameValue = json.value(QStringLiteral("name"));
    if (nameValue.isString())
        read.name = nameValue.toString();
    const QJsonValue visibleValue = json.value(QStringLiteral("visible"));
    if (visibleValue.isBool())
        read.visible = visibleValue.toBool();
    const QJsonValue xValue = json.value(QStringLiteral("x"));
    const QJsonValue yValue = json.value(QStringLiteral("y"));
    if (xValue.isDouble() && yValue.isDouble()) {
        read.x = xValue.toDouble();
        read.y = yValue.toDouble();
    }
    return read;
}

BoardManagerBase::BoardManagerBase()
    : ICanvasManager(QStringLiteral("board"))
{ }

BoardManagerBase *BoardManagerBase::current()
{
    return rolePair<BoardManagerBase, TeacherBoardManager, StudentBoardManager>();
}
