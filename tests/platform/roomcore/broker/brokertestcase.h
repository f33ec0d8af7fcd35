#pragma once

#include "classbroker.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <memory>

class MemberProcess;

// What the broker tests start with: a broker of their own on a free port, skipped where
// mosquitto is not installed.  A test class derives from it and reaches the broker as
// m_broker: by default a broker for each test function; with BrokerFor::AllFunctions one
// for the whole class, which a class that does more at its start starts itself in its own
// initTestCase() with startBroker().
class BrokerTestCase : public QObject
{
    Q_OBJECT
public:
    enum class BrokerFor { EachFunction, AllFunctions };

protected:
    explicit BrokerTestCase(ClassBroker::Link link = ClassBroker::Link::Plain,
                            BrokerFor scope = BrokerFor::EachFunction);

    // Starts the broker into m_broker; m_broker stays null when it could not (the test is
    // then skipped or failed, and the caller returns).
    void startBroker();

    std::unique_ptr<ClassBroker> m_broker;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

private:
    ClassBroker::Link m_link;
    BrokerFor m_scope;
};

// The commands a roomcore-member runs (MemberProcess::run), as the broker tests send them.
namespace MemberCommand {

// A call of the member's class, with its arguments.
QJsonObject call(const QString &name, const QJsonObject &arguments = {});
// A chat line with the text, its body carrying the extra fields too.
QJsonObject chat(const QString &text, const QJsonObject &extra = {});

} // namespace MemberCommand

// The teacher gives the pen to the member by its id and waits until the watcher has heard
// it; false when either failed.
bool givePen(MemberProcess &teacher, const QString &userId, MemberProcess &watcher);
