#pragma once

#include <QObject>
#include <QVariant>

class DWebEngineView;

// What the cloud-disk page and the client share: the page asks to open one of the
// teacher's files on the board, asks to close its dialog and reports whether an upload is
// running.
class CloudDiskJsBridge : public QObject
{
    Q_OBJECT

public:
    // Becomes a child of the view and gives the view's pages the web-channel script.
    explicit CloudDiskJsBridge(DWebEngineView *view);

public slots:
    // value: a JSON object {"name", "url", "id", "openWay"}; the file goes to the board
    // through TeacherCloudPPTManager::openCloudFile.  Refused (logged) without a name, without
    // an http or https address, or without an "id" or "openWay" number.
    void openCloudFile(const QVariant &value);
    void closeCloudDialog();
    // value: a JSON object; its "uploadState" (true or false) says whether an upload runs.
    void cloudStateChange(const QVariant &value);

signals:
    void closeCloudDlgSig();
    void sigCloudStateChange(bool uploading);
};
