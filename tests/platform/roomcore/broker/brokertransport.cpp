/*
 * Builds an in-process MqttTransport from a ClassBroker's address and a member's credential, then
 * opens it and waits for the join.
 */
#include "brokertransport.h"

#include "classbroker.h"

#include "roomcore/mqtttransport.h"
#include "roomcore/syncaddress.h"

#include <QTest>

std::unique_ptr<MqttTransport> transportOf(const ClassBroker &broker, const QString &userId)
{
    MqttTransport::Settings settings;
    QString error;
    if (!SyncAddress::parse(broker.url(), &settings.address, &error))
        return nullptr;
    settings.liveId = QLatin1String(ClassBroker::liveId());
    settings.userId = userId;
    settings.password = ClassBroker::credentialOf(userId);
    return std::make_unique<MqttTransport>(settings);
}

bool joins(MqttTransport *transport)
{
    bool joined = false;
    // Set before open(), so a join reported right away is not missed.
    transport->setLinkReceiver([&joined](ISyncTransport::LinkEvent event, int) {
        if (event == ISyncTransport::LinkEvent::Joined)
            joined = true;
    });
    transport->open();
    // qWaitFor() keeps the event loop running, which lets queued events be handled during the
    // wait.
    return QTest::qWaitFor([&joined]() { return joined; }, 10000);
}
