#pragma once

#include "roomcore/pushwebmanagerbase.h"
#include "roomcore/roomcore_global.h"

// A student's view of pushed web pages.
class ROOMCORE_EXPORT StudentPushWebManager : public PushWebManagerBase
{
    Q_OBJECT
public:
    static StudentPushWebManager *instance();

signals:
    // The teacher pushed a page while this student is in the class.
    void onReceiveWeb(PushWebProtocol::Type type, const QString &url, const QString &title,
                      const QJsonObject &data);

protected:
    void onPushArrived(PushWebProtocol::Type type, const QString &url, const QString &title,
                       const QJsonObject &data) override;

private:
    StudentPushWebManager();
};
