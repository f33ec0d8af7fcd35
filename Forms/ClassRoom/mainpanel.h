#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

// The central panel of the classroom window below its title bar: the board area and the
// courseware loading page.  A least form: the board, the seats and the tool bar join it
// with the main panel's own work, which replaces this class.
class MainPanel : public QWidget
{
    Q_OBJECT
public:
    explicit MainPanel(QWidget *parent = nullptr);

    // The loading page: shown with its progress, the skip button offered after skipDelayMs.
    void startCoursewareDownload(int skipDelayMs);
    void setCoursewareDownloadProgress(qint64 received, qint64 total);
    // 0 hides the loading page; any other code shows the failure with retry and enter.
    void setCoursewareDownloadResult(int code);
    bool isLoadingPageVisible() const;
    // The treasure award animation a student sees on entering; nothing to show yet.
    void showTreasureEffect();

signals:
    void sigClickRetry();
    void sigClickEnter();

private:
    QWidget *m_board = nullptr;
    QWidget *m_loading = nullptr;
    QLabel *m_loadingText = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_retry = nullptr;
    QPushButton *m_enter = nullptr;
};
