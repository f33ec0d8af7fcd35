/*
 * Fetches courseware through the shared DownloadManager and writes the resulting local folders
 * into the classroom model. The deck decides when the classroom opens: its callback runs at once,
 * after the download, or when the user enters without it. Web packages and music are queued
 * without waiting, and their results come back through onBackgroundFinished. A task is recognised
 * by the address of its DownloadInfo, so the records owned here must stay in place while they are
 * queued.
 */
#include "Forms/ClassRoom/coursewarepreparation.h"

#include "Forms/ClassRoom/mainpanel.h"
#include "app/Util/commonhelper.h"
#include "roomcore/datacenter.h"
#include "stavelog/stavelog.h"
#include "utilcore/pathutil.h"

#include <QCryptographicHash>
#include <QJsonObject>

#include <glog/logging.h>

namespace {

std::shared_ptr<ClassroomModel> classroomModel()
{
    return DataCenter::instance()->getClassroomModel();
}

// The web-page package records in the order they are prepared, with the folder field
// each one fills (none for the fourth).
struct PackageSlot
{
    ClassroomModel::WebPackage *record;
    QString *pagesFolder;
};

// prepareWebPackages and onBackgroundFinished both go by this order, and m_packages is matched to
// it by index. The pointers lead into the model, so the result must not outlive it.
std::vector<PackageSlot> packageSlots(ClassroomModel &model)
{
    return { { &model.quizPackage, &model.quizPagesFolder },
             { &model.chessPackage, &model.chessPagesFolder },
             { &model.codePackage, &model.codePagesFolder },
             { &model.extraPackage, nullptr },
             { &model.contestPackage, &model.contestPagesFolder } };
}

// The deck is unpacked on disk: the slide module plays it from there.
void deckIsLocal(ClassroomModel *model, const QString &folder)
{
    model->localDeckPath = folder;
    model->pptInfo.localFolder = folder;
}

} // namespace

CoursewarePreparation::CoursewarePreparation(MainPanel *panel, std::function<void()> openClassroom,
                                             QObject *parent)
    : QObject(parent)
    , m_panel(panel)
    , m_openClassroom(std::move(openClassroom))
{
    // One time-out per start: the timer does not fire again until a download is started or
    // retried.
    m_deckTimer.setSingleShot(true);
}

CoursewarePreparation::~CoursewarePreparation()
{
    // The manager is shared and was given raw pointers to these records, so they are withdrawn
    // before the members are destroyed.
    DownloadManager *downloads = DownloadManager::instance();
    downloads->removeTask(&m_deck);
    for (const auto &info : m_packages)
        downloads->removeTask(info.get());
    for (const auto &info : m_music)
        downloads->removeTask(info.get());
}

void CoursewarePreparation::prepareDeck()
{
    const auto model = classroomModel();
    // No model is treated like no deck: the default PPTInfo has no address, and the classroom
    // opens directly. Past that test the model is known to exist.
    const PPTInfo ppt = model ? model->pptInfo : PPTInfo();
    if (ppt.packageUrl.isEmpty()) {
        m_openClassroom();
        return;
    }
    const QString folder = PathUtil::getClassAppDataPptDir();
    // The folder and name are joined without a separator, so the folder must end in one. A
    // deckFolder of "deck7" gives the archive "deck7.zip" in it.
    m_deck = { ppt.packageUrl, ppt.deckFolder, folder + ppt.deckFolder + QStringLiteral(".zip"),
               true };
    // The model holds seconds, while the panel and the timer take milliseconds: 5 becomes 5000.
    // Both are kept in members because a retry needs them again.
    m_skipMs = ppt.skipSeconds * 1000;
    m_timeoutMs = ppt.timeoutSeconds * 1000;
    DownloadManager *downloads = DownloadManager::instance();
    if (downloads->isMaterialReady(&m_deck)) {
        deckIsLocal(model.get(), folder + m_deck.name);
        m_openClassroom();
        return;
    }
    downloads->addTask(&m_deck);
    m_panel->startCoursewareDownload(m_skipMs);
    m_deckTimer.start(m_timeoutMs);
    m_deckClock.start();
    // The connections are made once, however often a deck is prepared. A second set would run each
    // handler twice and open the classroom twice.
    if (m_deckWired)
        return;
    m_deckWired = true;
    connect(&m_deckTimer, &QTimer::timeout, this, &CoursewarePreparation::onDeckTimeout);
    // Retry repeats the steps of the first start. It also restarts the clock, so the reported
    // download cost covers only the last attempt.
    connect(m_panel, &MainPanel::sigClickRetry, this, [this] {
        DownloadManager::instance()->addTask(&m_deck);
        m_panel->startCoursewareDownload(m_skipMs);
        m_deckTimer.start(m_timeoutMs);
        m_deckClock.start();
    });
    // Entering without the deck drops the task and stops the timer before the classroom opens, so
    // a later time-out cannot put a failure on the panel.
    connect(m_panel, &MainPanel::sigClickEnter, this, [this] {
        DownloadManager::instance()->removeTask(&m_deck);
        m_panel->setCoursewareDownloadResult(0);
        m_deckTimer.stop();
        m_openClassroom();
    });
    connect(downloads, &DownloadManager::sigDownloadProcess, this,
            [this](download::DownloadInfo *info, qint64 received, qint64 total) {
                // The signal covers the manager's other downloads too; only the deck may move the
                // progress bar. The last total is kept for the size in the report.
                if (info != &m_deck)
                    return;
                m_panel->setCoursewareDownloadProgress(received, total);
                m_packageSize = total;
            });
    connect(downloads, &DownloadManager::sigTaskFinished, this,
            [this](download::DownloadInfo *info, download::TaskResult result) {
                if (info == &m_deck)
                    onDeckFinished(result);
            });
}

// The time-out shows the failure once; the page then waits for retry or enter.
void CoursewarePreparation::onDeckTimeout()
{
    DownloadManager::instance()->removeTask(&m_deck);
    m_panel->setCoursewareDownloadResult(download::NetworkError);
}

void CoursewarePreparation::onDeckFinished(download::TaskResult result)
{
    // Success and failure are both shown, but only success opens the classroom. After a failure
    // the page waits for retry or enter.
    m_panel->setCoursewareDownloadResult(result);
    if (result == download::Success) {
        const QJsonObject fields { { QStringLiteral("ppt_url"), m_deck.url },
                                   { QStringLiteral("ppt_size"), double(m_packageSize) },
                                   { QStringLiteral("download_cost"),
                                     double(m_deckClock.elapsed()) },
                                   { QStringLiteral("page_name"), QStringLiteral("下载页面") } };
        Stavelog::instance()->report(QStringLiteral("ppt_download"), jsonToString(fields));
        // Only while the class's deck is still the one downloaded: the teacher may have
        // changed it meanwhile.
        const auto model = classroomModel();
        if (model && model->pptInfo.deckFolder == m_deck.name)
            deckIsLocal(model.get(), PathUtil::getClassAppDataPptDir() + m_deck.name);
        m_deckTimer.stop();
        m_openClassroom();
        return;
    }
    // The failure is already on the panel; a timer still running would later replace it with a
    // network error.
    m_deckTimer.stop();
}

void CoursewarePreparation::prepareWebPackages(bool teacher)
{
    const auto model = classroomModel();
    if (!model)
        return;
    DownloadManager *downloads = DownloadManager::instance();
    const QString pptFolder = PathUtil::getClassAppDataPptDir();
    // A second opening starts over: what the first one queued is dropped before its
    // records go.
    for (const auto &info : m_packages)
        downloads->removeTask(info.get());
    for (const auto &info : m_music)
        downloads->removeTask(info.get());
    m_packages.clear();
    m_music.clear();
    for (const PackageSlot &slot : packageSlots(*model)) {
        if (slot.record->url.isEmpty()) {
            // An empty place is kept for a package without an address, so index i in m_packages
            // still means slot i. Skipping it would assign later downloads to the wrong record.
            m_packages.push_back(nullptr);
            continue;
        }
        // Each record is allocated on its own, so its address stays the same when it moves into
        // the vector, even if the vector grows.
        auto info = std::make_unique<download::DownloadInfo>(download::DownloadInfo {
            slot.record->url, slot.record->name,
            pptFolder + slot.record->name + QStringLiteral(".zip"), true });
        // A package already on disk gets its folders at once and is not queued; its record is
        // stored all the same to keep the indexes aligned.
        if (downloads->isMaterialReady(info.get())) {
            slot.record->folder = pptFolder + info->name;
            if (slot.pagesFolder)
                *slot.pagesFolder = slot.record->folder;
        } else {
            downloads->addTask(info.get());
        }
        m_packages.push_back(std::move(info));
    }

    if (teacher) {
        const QString musicFolder = PathUtil::getClassAppDataVideoDir();
        for (ClassroomModel::MusicItem &item : model->musicList) {
            // The comparison is case-sensitive and looks at the very end of the address, so
            // "a.MP3" or "a.mp3?x=1" is passed over.
            if (!item.url.endsWith(QLatin1String(".mp3")))
                continue;
            QString name = item.fileName;
            QString file = musicFolder + name + QStringLiteral(".mp3");
            // An item without a file name is named after the MD5 of its address. The same address
            // gives the same 32 hex digits, so the file can be found again next time.
            if (name.isEmpty()) {
                name = QString::fromLatin1(
                    QCryptographicHash::hash(item.url.toLocal8Bit(), QCryptographicHash::Md5)
                        .toHex());
                file = musicFolder + name + QStringLiteral(".mp3");
                file.replace(QLatin1Char('\\'), QLatin1Char('/'));
            }
            auto info = std::make_unique<download::DownloadInfo>(
                download::DownloadInfo { item.url, name, file, false });
            // Music already on disk needs no record: unlike packages, m_music is not matched by
            // index.
            if (downloads->isMaterialReady(info.get())) {
                item.localPath = musicFolder + name + QStringLiteral(".mp3");
                continue;
            }
            downloads->addTask(info.get());
            m_music.push_back(std::move(info));
        }
    }
    // A second connection would handle each finished task twice and use up the single retry too
    // early.
    if (m_backgroundWired)
        return;
    m_backgroundWired = true;
    connect(downloads, &DownloadManager::sigTaskFinished, this,
            &CoursewarePreparation::onBackgroundFinished);
}

void CoursewarePreparation::onBackgroundFinished(download::DownloadInfo *info,
                                                 download::TaskResult result)
{
    const auto model = classroomModel();
    // The deck has its own handler, connected in prepareDeck.
    if (!model || info == &m_deck)
        return;
    const std::vector<PackageSlot> records = packageSlots(*model);
    for (size_t i = 0; i < m_packages.size() && i < records.size(); ++i) {
        if (m_packages[i].get() != info)
            continue;
        ClassroomModel::WebPackage *record = records[i].record;
        if (result == download::Success) {
            record->folder = PathUtil::getClassAppDataPptDir() + info->name;
            if (records[i].pagesFolder)
                *records[i].pagesFolder = record->folder;
        } else if (record->retryCount < 1) {
            // The first failure raises the count from 0 to 1 and queues the same record again. A
            // second one finds 1 and gives up, leaving the folder fields alone.
            record->retryCount += 1;
            DownloadManager::instance()->addTask(info);
        }
        return;
    }
    // Failed music is not queued again; its localPath is left as it was.
    if (result != download::Success)
        return;
    for (const auto &music : m_music) {
        if (music.get() != info)
            continue;
        // The item is found by address, and the loop does not stop at the first match: two list
        // entries with the same address both get the file.
        for (ClassroomModel::MusicItem &item : model->musicList) {
            if (item.url == info->url)
                item.localPath = info->file;
        }
        return;
    }
}
