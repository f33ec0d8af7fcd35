#pragma once

#include "roomcore/isynctransport.h"
#include "roomcore/roomcore_global.h"

#include <QObject>

// The one-room transport: every frame sent comes back to every subscriber, the sender
// included, from the event loop (never inside send()), in the order sent.
class ROOMCORE_EXPORT LoopbackTransport : public QObject, public ISyncTransport
{
    Q_OBJECT
public:
    explicit LoopbackTransport(QObject *parent = nullptr);

    void send(const QByteArray &frame) override;
};
