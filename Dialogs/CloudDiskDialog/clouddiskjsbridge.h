#pragma once

#include <QObject>
#include <QVariant>

class DWebEngineView;

// What the cloud-disk page and the client share: the page asks to close its dialog and
// reports whether an upload is running.
class CloudDiskJsBridge : public QObject
{
    Q_OBJECT

public:
    // Becomes a child of the view and gives the view's pages the web-channel script.
    explicit CloudDiskJsBridge(DWebEngineView *view);

public slots:
    void closeCloudDialog();
    // value: a JSON object; its "uploadState" (true or false) says whether an upload runs.
    void cloudStateChange(const QVariant &value);

signals:
    void closeCloudDlgSig();
    void sigCloudStateChange(bool uploading);
};
