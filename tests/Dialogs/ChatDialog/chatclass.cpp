/*
 * Stages a small class for chat tests and reads back what the chat page shows. enter() comes
 * first, as it resets the room and puts teacher t1 and students s1 and s2 into it. Tests then type
 * into the page, act as another user for a moment, and compare names, contents and row counts.
 */
#include "chatclass.h"

#include "Dialogs/ChatDialog/chatdialog.h"
#include "Dialogs/ChatDialog/chatinputeditor.h"
#include "Dialogs/ChatDialog/chatitemview.h"
#include "Dialogs/ChatDialog/chatuploads.h"
#include "roomcore/membermanagerbase.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/usermanager.h"

#include <QLabel>
#include <QListWidget>
#include <QTest>

namespace ChatClass {

namespace {

const QHash<QString, QString> kNames { { "t1", "Teacher" }, { "s1", "Ada" }, { "s2", "Bo" } };

// Changes the one shared UserManager, so the new identity holds until the next call. An id outside
// kNames gets an empty nickname.
void become(const QString &userId)
{
    UserManager *user = UserManager::instance();
    user->setUserId(userId);
    user->setNickName(kNames.value(userId));
    user->setRole(userId == QLatin1String("t1") ? 1 : 0);
}

// Keeps one entry per list row, so an index here is the row number.
QVector<ChatItemView *> views(const ChatDialog *page)
{
    auto *list = page->findChild<QListWidget *>(QStringLiteral("msg_list"));
    QVector<ChatItemView *> result;
    for (int i = 0; i < list->count(); ++i)
        result.append(qobject_cast<ChatItemView *>(list->itemWidget(list->item(i))));
    return result;
}

} // namespace

void enter()
{
    RoomcoreTesting::resetRoom();
    ChatUploads::clear();
    UserManager::instance()->setTeacherId(QStringLiteral("t1"));
    become(QStringLiteral("t1"));
    MemberManagerBase::current();
    RoomcoreTesting::listInRoster(QStringLiteral("t1"), kNames.value(QStringLiteral("t1")), 1);
    for (const QString &id : { QStringLiteral("s1"), QStringLiteral("s2") }) {
        RoomcoreTesting::listInRoster(id, kNames.value(id));
        RoomcoreTesting::receiveFromMember(
            id, QStringLiteral("member"), QStringLiteral("join"),
            { { "userId", id }, { "nickname", kNames.value(id) }, { "role", 0 } });
    }
}

// Goes back to t1 and not to the previous user. Work that act leaves queued runs as t1.
void asStudent(const QString &userId, const std::function<void()> &act)
{
    become(userId);
    act();
    become(QStringLiteral("t1"));
}

// Takes the first label of each row; a row without labels gives an empty string, which keeps the
// indexes aligned.
QStringList names(const ChatDialog *page)
{
    QStringList result;
    for (ChatItemView *view : views(page)) {
        const auto labels = view->findChildren<QLabel *>();
        result.append(labels.isEmpty() ? QString() : labels.constFirst()->text());
    }
    return result;
}

QStringList contents(const ChatDialog *page)
{
    QStringList result;
    for (ChatItemView *view : views(page)) {
        auto *label = view->findChild<QLabel *>(QStringLiteral("content"));
        if (!label)
            result.append(QString());
        else if (!label->pixmap(Qt::ReturnByValue).isNull())
            result.append(QStringLiteral("picture"));
        else
            result.append(label->text());
    }
    return result;
}

int rows(const ChatDialog *page)
{
    return page->findChild<QListWidget *>(QStringLiteral("msg_list"))->count();
}

// Goes through the Return key, so the editor's own key handling is exercised.
void type(ChatDialog *page, const QString &text)
{
    auto *input = page->findChild<ChatInputEditor *>(QStringLiteral("input"));
    input->insertPlainText(text);
    QTest::keyClick(input, Qt::Key_Return);
}

} // namespace ChatClass
