#include "brokertestcase.h"

#include "memberprocess.h"

#include <QTest>

BrokerTestCase::BrokerTestCase(ClassBroker::Link link)
    : m_link(link)
{ }

void BrokerTestCase::init()
{
    SKIP_WITHOUT_MOSQUITTO();
    m_broker = std::make_unique<ClassBroker>(m_link);
    QString error;
    QVERIFY2(m_broker->start(&error), qPrintable(error));
}

void BrokerTestCase::cleanup()
{
    m_broker.reset();
}

namespace MemberCommand {

QJsonObject call(const QString &name, const QJsonObject &arguments)
{
    QJsonObject command = arguments;
    command.insert(QStringLiteral("call"), name);
    return command;
}

QJsonObject chat(const QString &text, const QJsonObject &extra)
{
    QJsonObject body = extra;
    body.insert(QStringLiteral("text"), text);
    return { { QStringLiteral("send"),
               QJsonObject { { QStringLiteral("topic"), QStringLiteral("chat") },
                             { QStringLiteral("type"), QStringLiteral("text") },
                             { QStringLiteral("body"), body } } } };
}

} // namespace MemberCommand

bool givePen(MemberProcess &teacher, const QString &userId, MemberProcess &watcher)
{
    return teacher.run(MemberCommand::call(
               QStringLiteral("givePen"),
               { { QStringLiteral("userId"), userId }, { QStringLiteral("on"), true } }))
        && !watcher
                .waitFor(MemberProcess::message(QStringLiteral("board"), QStringLiteral("penauth")))
                .isEmpty();
}
