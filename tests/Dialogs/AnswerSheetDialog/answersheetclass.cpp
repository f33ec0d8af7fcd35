/*
 * Sets up a simulated class in one process and plays its members' parts. enter() comes first: it
 * resets the room, makes the current user the teacher and lets three students join. The other
 * helpers then act on that room, either by clicking real widgets, by switching the global user for
 * a moment, or by putting a message straight onto the channel. They share the room and user
 * singletons, so nothing here is isolated between tests except by calling enter() again.
 */
#include "answersheetclass.h"

#include "roomcore/membermanagerbase.h"
#include "roomcore/pushanswersheetmanager.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/usermanager.h"
#include "utilcore/pathutil.h"

#include <QDir>
#include <QFile>

#include <QJsonArray>
#include <QPushButton>
#include <QTest>

namespace AnswerSheetClass {

void enter()
{
    RoomcoreTesting::resetRoom();
    UserManager *user = UserManager::instance();
    user->setUserId(QStringLiteral("t1"));
    user->setTeacherId(QStringLiteral("t1"));
    user->setNickName(QStringLiteral("Teacher"));
    user->setRole(1);
    RoomcoreTesting::setServerTime(1700000000000);
    // The results are not used; both managers are fetched here so that they exist before the first
    // join message.
    MemberManagerBase::current();
    PushAnswerSheetManager::instance();
    const QVector<QPair<QString, QString>> students { { "s1", "Ada" },
                                                      { "s2", "Bo" },
                                                      { "s3", "Cy" } };
    for (const auto &student : students) {
        RoomcoreTesting::listInRoster(student.first, student.second);
        RoomcoreTesting::receiveFromMember(
            student.first, QStringLiteral("member"), QStringLiteral("join"),
            { { "userId", student.first }, { "nickname", student.second }, { "role", 0 } });
    }
}

// Only the id and nickname change; the role stays the teacher's. Afterwards the teacher is
// restored by fixed values, so act must do its sending before it returns, and calls cannot be
// nested.
void asStudent(const QString &userId, const QString &nickName, const std::function<void()> &act)
{
    UserManager *user = UserManager::instance();
    user->setUserId(userId);
    user->setNickName(nickName);
    act();
    user->setUserId(QStringLiteral("t1"));
    user->setNickName(QStringLiteral("Teacher"));
}

void click(QWidget *root, const QString &objectName)
{
    auto *button = root->findChild<QPushButton *>(objectName);
    // On failure this returns from the helper only; the calling test carries on.
    QVERIFY2(button, qPrintable(objectName));
    QTest::mouseClick(button, Qt::LeftButton);
}

QString sentSheetId()
{
    const QVector<SyncMessage> sent
        = RoomcoreTesting::sentSyncMessages(QStringLiteral("answersheet"));
    for (const SyncMessage &message : sent) {
        if (message.type == QLatin1String("sheet"))
            return message.body.value(QStringLiteral("sheetId")).toString();
    }
    return QString();
}

// Keeps order and duplicates, so it can send what a panel would not, such as 0,0. The sheet must
// have been sent before.
void receiveAnswer(const QString &userId, const QString &nickName, const QVector<qint64> &answers)
{
    QJsonArray indices;
    for (qint64 index : answers)
        indices.append(static_cast<double>(index));
    RoomcoreTesting::receiveFromMember(
        userId, QStringLiteral("answersheet"), QStringLiteral("answer"),
        { { "sheetId", sentSheetId() }, { "nickName", nickName }, { "answers", indices } });
}

// Replaces the whole configuration file, so other keys in it are lost.
void setResultShowMs(int ms)
{
    QFile config(QDir(PathUtil::getClassAppDataDir()).filePath(QStringLiteral("testconfig.ini")));
    QVERIFY(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
    config.write("answerResultShowMs=" + QByteArray::number(ms) + "\n");
}

} // namespace AnswerSheetClass
