/*
 * Owns the ClassBroker of a broker test and builds the JSON commands sent to member processes. Qt
 * Test calls the four slots around the test functions, and m_scope decides whether the broker is
 * started before the first of them or before each one.
 */
#include "brokertestcase.h"

#include "memberprocess.h"

#include <QTest>

BrokerTestCase::BrokerTestCase(ClassBroker::Link link, BrokerFor scope)
    : m_link(link)
    , m_scope(scope)
{ }

void BrokerTestCase::startBroker()
{
    // The skip and verify macros return from this function alone, so a caller carries on and has
    // to look at m_broker.
    SKIP_WITHOUT_MOSQUITTO();
    auto broker = std::make_unique<ClassBroker>(m_link);
    QString error;
    QVERIFY2(broker->start(&error), qPrintable(error));
    // Handed over after a successful start, so m_broker is not set to a broker that failed.
    m_broker = std::move(broker);
}

void BrokerTestCase::initTestCase()
{
    if (m_scope == BrokerFor::AllFunctions)
        startBroker();
}

void BrokerTestCase::cleanupTestCase()
{
    m_broker.reset();
}

void BrokerTestCase::init()
{
    if (m_scope == BrokerFor::EachFunction)
        startBroker();
}

void BrokerTestCase::cleanup()
{
    if (m_scope == BrokerFor::EachFunction)
        m_broker.reset();
}

namespace MemberCommand {

QJsonObject call(const QString &name, const QJsonObject &arguments)
{
    QJsonObject command = arguments;
    // Inserted last, so it replaces an argument that is also named "call".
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
    // The watcher is waited for once the teacher's call is done; waitFor() also looks at lines
    // already read, so an early penauth is not lost.
    return teacher.run(MemberCommand::call(
               QStringLiteral("givePen"),
               { { QStringLiteral("userId"), userId }, { QStringLiteral("on"), true } }))
        && !watcher
                .waitFor(MemberProcess::message(QStringLiteral("board"), QStringLiteral("penauth")))
                .isEmpty();
}
