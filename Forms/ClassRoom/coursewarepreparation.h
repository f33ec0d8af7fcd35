#pragma once

#include "roomcore/downloadmanager.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class MainPanel;

// Brings the class's courseware to the local folders before and after the classroom
// opens: the slide deck with the main panel's loading page (time-out, retry, enter
// without it), then in the background the web-page packages and the teacher's music.
class CoursewarePreparation : public QObject
{
    Q_OBJECT
public:
    CoursewarePreparation(MainPanel *panel, std::function<void()> openClassroom,
                          QObject *parent = nullptr);
    ~CoursewarePreparation() override;

    // The deck: opens the classroom at once when there is none or it is on disk, else
    // downloads it behind the loading page and opens once it is ready or skipped.
    void prepareDeck();
    // The web-page packages, and for the teacher the music; never blocks the classroom.
    void prepareWebPackages(bool teacher);

private:
    void onDeckTimeout();
    void onDeckFinished(download::TaskResult result);
    void onBackgroundFinished(download::DownloadInfo *info, download::TaskResult result);

    MainPanel *m_panel = nullptr;
    std::function<void()> m_openClassroom;
    download::DownloadInfo m_deck;
    QTimer m_deckTimer;
    QElapsedTimer m_deckClock;
    int m_skipMs = 0;
    int m_timeoutMs = 0;
    qint64 m_packageSize = 0;
    bool m_deckWired = false;
    bool m_backgroundWired = false;
    std::vector<std::unique_ptr<download::DownloadInfo>> m_packages; // in model order
    std::vector<std::unique_ptr<download::DownloadInfo>> m_music;
};
