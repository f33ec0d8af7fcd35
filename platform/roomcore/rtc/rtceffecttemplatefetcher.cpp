/*
 * Turns a package description into the folder of its unpacked files by way of the shared
 * DownloadManager. One task, m_task, serves every fetch in turn: fetch drops the previous one,
 * then answers at once from the disk or queues the task and leaves the answer to onTaskFinished.
 * m_running holds from addTask until that answer or a cancel.
 */
#include "rtceffecttemplatefetcher.h"

#include "utilcore/pathutil.h"

#include <QDebug>
#include <QDir>

RtcEffectTemplateFetcher::RtcEffectTemplateFetcher(QObject *parent)
    : QObject(parent)
{
    connect(DownloadManager::instance(), &DownloadManager::sigTaskFinished, this,
            &RtcEffectTemplateFetcher::onTaskFinished);
}

RtcEffectTemplateFetcher::~RtcEffectTemplateFetcher()
{
    // The manager was given the address of m_task, which goes with this object.
    if (m_running)
        DownloadManager::instance()->removeTask(&m_task);
}

QString RtcEffectTemplateFetcher::effectsFolder()
{
    return QDir(PathUtil::getClassAppDataDir()).filePath(QStringLiteral("effects"));
}

void RtcEffectTemplateFetcher::cancel()
{
    if (m_running) {
        DownloadManager::instance()->removeTask(&m_task);
        m_running = false;
    }
    m_task = download::DownloadInfo();
}

void RtcEffectTemplateFetcher::fetch(const ClassroomModel::WebPackage &package)
{
    cancel();
    // The name becomes part of a path below the effects folder, so an unsafe one counts as no
    // template.
    if (package.url.isEmpty() || !download::isSafeName(package.name)) {
        qInfo() << "effects: the class has no effect template";
        emit templateReady(QString());
        return;
    }
    m_task.url = package.url;
    m_task.name = package.name;
    m_task.file = QDir(effectsFolder()).filePath(package.name + QStringLiteral(".zip"));
    m_task.package = true;
    QDir().mkpath(effectsFolder());
    if (DownloadManager::instance()->isMaterialReady(&m_task)) {
        qInfo().noquote() << "effects: the class's template" << package.name << "is on disk";
        // This answer goes out inside fetch, so receivers must be connected before the call.
        emit templateReady(download::packageFolder(m_task));
        return;
    }
    qInfo().noquote() << "effects: fetching the class's template" << package.url;
    m_running = true;
    DownloadManager::instance()->addTask(&m_task);
}

void RtcEffectTemplateFetcher::onTaskFinished(download::DownloadInfo *info,
                                              download::TaskResult result)
{
    // The manager reports every task here; m_running also drops a late result of a cancelled
    // fetch, whose address is the same.
    if (info != &m_task || !m_running)
        return;
    m_running = false;
    if (result != download::Success) {
        qWarning().noquote() << "effects: the class's template" << m_task.url
                             << "could not be fetched (result" << int(result)
                             << "): the camera shows no effects";
        emit templateReady(QString());
        return;
    }
    qInfo().noquote() << "effects: the class's template" << m_task.name << "arrived";
    emit templateReady(download::packageFolder(m_task));
}
