#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;
class QPushButton;

// The one window that shows a chat picture at a readable size: centred over the
// classroom window the first time, then left where the user drags it; a close button and
// a copy menu.
class ImageViewer : public QWidget
{
    Q_OBJECT
public:
    explicit ImageViewer(QWidget *parent = nullptr);

    void showImage(const QString &filePath);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QLabel *m_imageLabel = nullptr;
    QPushButton *m_closeButton = nullptr;
    QPixmap m_loadedPixmap;
    bool m_positioned = false;
};
