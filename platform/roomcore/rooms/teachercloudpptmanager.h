#pragma once

#include "roomcore/pptmanagerbase.h"
#include "roomcore/roomcore_global.h"

#include <QMap>
#include <QString>

// One file of the teacher's cloud disk opened on the board.
struct CloudInfo
{
    int resourceId = 0;
    QString name;
    QString url;
};

// The teacher's slides opened from the cloud disk.
class ROOMCORE_EXPORT TeacherCloudPPTManager : public PPTManagerBase
{
    Q_OBJECT
public:
    // The board's page id of the first cloud file; each further file takes the next one.
    static constexpr int kFirstCloudIndex = 100;

    static TeacherCloudPPTManager *instance();

    // The cloud disk opens one of the teacher's files on the board: the file is filed
    // under a cloud index (the one it had when it was opened before, else the next free
    // one from 100), which becomes the current one, and sigOpenCloudFile asks the board to
    // show it (openWay is handed on as the signal's type).  Nothing without a name, an
    // address or a resource id of at least 0.
    void openCloudFile(const QString &name, const QString &url, int resourceId, int openWay);
    // The files the cloud disk opened, by cloud index (100 and up).
    void setCloudInfo(int index, const CloudInfo &info);
    // The file under that index; resource id 0 when there is none.
    CloudInfo getCloudInfo(int index) const;
    void removeCloudInfo();
    void setCurrentCloudIndex(int index);
    int getCurrentCloudIndex() const { return m_currentIndex; }
    // The cloud deck every member shows; the last argument is carried, not read.
    void setPPTUrl(const QString &url, const QString &name, int resourceId, int kind);
    void resetState() override;

signals:
    // The cloud disk asks to open a file (type 0: a slide deck).
    void sigOpenCloudFile(int resourceId, int type);
    // The cloud deck every member shows, as the teacher's word came back (also when the
    // same deck is named again).
    void onChangePPT(const QString &url, int resourceId, const QString &name);

protected:
    void onSyncMessage(const SyncMessage &message) override;

private:
    TeacherCloudPPTManager();

    QMap<int, CloudInfo> m_infos;
    int m_currentIndex = kFirstCloudIndex;
};
