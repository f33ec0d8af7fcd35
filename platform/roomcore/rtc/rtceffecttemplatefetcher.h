#pragma once

#include "roomcore/classroommodel.h"
#include "roomcore/downloadmanager.h"
#include "roomcore/roomcore_global.h"

#include <QObject>
#include <QString>

// Brings the class's effect template from the class server: its package is kept in the
// application-data folder as "effects/<name>.zip" and unpacked into "effects/<name>",
// whose folder then goes out (templateReady).  A package already unpacked is used as it
// is; one that cannot be fetched is logged and leaves the camera without effects.
class ROOMCORE_EXPORT RtcEffectTemplateFetcher : public QObject
{
    Q_OBJECT
public:
    explicit RtcEffectTemplateFetcher(QObject *parent = nullptr);
    ~RtcEffectTemplateFetcher() override;

    // The template of package (none without an address); the one fetched before is
    // dropped.
    void fetch(const ClassroomModel::WebPackage &package);
    // Drops the fetch under way, quietly.
    void cancel();
    // Where packages are kept.
    static QString effectsFolder();

signals:
    // The template's folder, empty for none.
    void templateReady(const QString &folder);

private:
    void onTaskFinished(download::DownloadInfo *info, download::TaskResult result);

    download::DownloadInfo m_task;
    bool m_running = false;
};
