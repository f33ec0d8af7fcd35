#pragma once

#include "Forms/Board/Controller/pdfcanvascontroller.h"

#include "roomcore/downloadmanager.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

// The board's PDF page: downloads the document the board names, opens it and shows one
// page at a time under its canvas (PdfCanvasController).  The teacher pages through it
// with the navigator ("previous", "label", "next"); a student follows the teacher's page
// and scroll position.  A download that fails says so and offers to try again.
class PdfModule : public QWidget
{
    Q_OBJECT
public:
    explicit PdfModule(QWidget *parent);
    ~PdfModule() override;

    // The document to show and its page: downloaded, opened and shown.  The document on
    // show already only turns to the page.
    void init(const QString &name, const QString &path, int pageIndex);
    void loadPage();
    int pageCount() const { return m_pageCount; }
    int currentPage() const { return m_currentPage; }

    // The downloaded copy's name in its folder: never a path of its own, whatever the
    // address ends with.
    static QString localFileName(const QString &url);

public slots:
    void onPrevious(bool checked = false);
    void onNext(bool checked = false);
    void onPageIndexChangedAsStudent(int pageIndex);
    void onOffSetChangedAsStudent(double offset);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void startDownload();
    void onDownloaded(download::DownloadInfo *info, download::TaskResult result);
    void opened(const QString &localPath);
    void showFailure(const QString &text);
    void followPageBounds();
    void layoutParts();
    bool isTeacher() const;

    PdfCanvasController *m_controller = nullptr;
    QWidget *m_navigator = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
    QLabel *m_label = nullptr;
    QLabel *m_loading = nullptr;
    QWidget *m_failure = nullptr;
    QLabel *m_failureText = nullptr;
    QTimer *m_boundsTimer = nullptr;
    download::DownloadInfo m_download;
    PdfCanvasController::Info m_info;
    int m_pageCount = 0;
    int m_currentPage = -1;
    bool m_downloaded = false;
    bool m_studentWired = false;
};
