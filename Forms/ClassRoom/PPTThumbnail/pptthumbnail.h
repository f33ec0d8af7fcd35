#pragma once

#include "roomcore/downloadmanager.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class PPTInfo;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class ThumbnailItem;

// The teacher's strip of numbered slide thumbnails at the board's left edge: a switch
// button opens a scrollable column.  It first makes sure every slide picture is on disk
// (downloading the missing ones), then builds one thumbnail per slide.  A click tells the
// board which slide is wanted; a slide change on the board moves the highlight.
class PPTThumbnail : public QWidget
{
    Q_OBJECT

public:
    explicit PPTThumbnail(QWidget *parent = nullptr);
    ~PPTThumbnail() override;

    // The class's deck has pptTotal slides whose pictures are "<imageUrlPre>/<n>.jpg".
    void setPPTInfo(int pptTotal, const QString &imageUrlPre);
    void initThumbnails(int pptTotal);
    // The board shows slide index (1-based): highlight it and scroll to it.
    void selectIndex(int index);

    // True once the thumbnails are built; the strip is shown only then.
    bool isFilled() const { return m_filled; }
    int currentIndex() const { return m_currentIndex; }
    const std::vector<ThumbnailItem *> &items() const { return m_items; }

    // The picture of slide n (1-based) on disk; empty when the deck's folder name is
    // refused.
    static QString slideFile(const PPTInfo &ppt, int n);
    // Where slide n's picture is downloaded from.
    static QString slideUrl(const QString &imageUrlPre, int n);

public slots:
    void resetSelect();

signals:
    void sigPPTImageDownloaded(int pptTotal);
    // The slide the teacher clicked, 0-based.
    void sigThumbnailSelect(int index);

private:
    void onSwitch();
    void onTaskFinished(download::DownloadInfo *info, download::TaskResult result);

    QPushButton *m_switch = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    QVBoxLayout *m_column = nullptr;
    std::vector<std::unique_ptr<download::DownloadInfo>> m_pending;
    std::vector<ThumbnailItem *> m_items;
    int m_announcedTotal = 0; // of the last setPPTInfo that downloads
    bool m_listening = false; // to the download manager's finished tasks
    bool m_filled = false;
    int m_currentIndex = 1;
};
