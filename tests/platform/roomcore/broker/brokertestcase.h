#pragma once

#include "classbroker.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <memory>

class MemberProcess;

// What the broker tests start each test function with: a broker of its own on a free
// port, skipped where mosquitto is not installed, gone after the function.  A test class
// derives from it and reaches the broker as m_broker.
class BrokerTestCase : public QObject
{
    Q_OBJECT
protected:
    explicit BrokerTestCase(ClassBroker::Link link = ClassBroker::Link::Plain);

    std::unique_ptr<ClassBroker> m_broker;

private slots:
    void init();
    void cleanup();

private:
    ClassBroker::Link m_link;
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
