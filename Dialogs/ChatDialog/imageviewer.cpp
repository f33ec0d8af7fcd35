/*
 * Loads a picture from a file, shrinks it to fit within a limit taken from the classroom window,
 * and sizes a frameless window to the result. The same window serves one picture after another:
 * each call replaces the picture and the size, while the position is chosen on the first call
 * alone. The context menu copies what the label shows.
 */
#include "Dialogs/ChatDialog/imageviewer.h"

#include "app/Controls/dpiutil.h"
#include "app/Controls/floatlayout.h"
#include "app/Controls/windowdragger.h"
#include "app/Global/windownames.h"
#include "app/Util/windowsmanager.h"
#include "managers/UserVideoManager/uservideomanager.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDebug>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

ImageViewer::ImageViewer(QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("ImageViewer"));
    setObjectName(WindowName::ImageViewer);
    new WindowDragger(this);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    const double f = DpiUtil::factor();
    setMinimumSize(static_cast<int>(100 * f), static_cast<int>(100 * f));

    m_imageLabel = new QLabel(this);
    m_imageLabel->setObjectName(QStringLiteral("image"));
    m_imageLabel->setAlignment(Qt::AlignCenter);
    m_closeButton = new QPushButton(this);
    m_closeButton->setObjectName(QStringLiteral("btn_close"));
    m_closeButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *layout = new FloatLayout(this);
    layout->setContentsMargins(0, 10, 10, 0);
    layout->addWidget(m_imageLabel);
    layout->addWidget(m_closeButton, Qt::AlignTop | Qt::AlignRight, QMargins(0, 10, 10, 0));
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    setStyleSheet(scaleStyleSheet(readStyleSheetFile(QStringLiteral(":/qss/ImageViewer"))));
}

void ImageViewer::showImage(const QString &filePath)
{
    qInfo().noquote() << "showImage image:" << filePath;
    // A file that cannot be loaded gives a pixmap of 0 by 0: it skips the scaling, and an empty
    // window of the minimum side appears.
    m_loadedPixmap = QPixmap(filePath);
    const int w0 = m_loadedPixmap.width();
    const int h0 = m_loadedPixmap.height();
    const double f = DpiUtil::factor();
    const double z = UserVideoManager::instance()->boardZoom() * f;
    QWidget *room = WindowsManager::findWidget(WindowName::ClassRoomWidget);
    int maxW = static_cast<int>(560 * z);
    int maxH = static_cast<int>(420 * z);
    // The limit is 80 % of the classroom window where there is one; the zoomed 560 by 420 is the
    // fallback without it.
    if (room) {
        maxW = static_cast<int>(0.8 * room->width());
        maxH = static_cast<int>(0.8 * room->height());
    }
    const int minSide = static_cast<int>(100 * z);

    QPixmap shown = m_loadedPixmap;
    int w = w0;
    int h = h0;
    if (w0 > maxW || h0 > maxH) {
        shown = m_loadedPixmap.scaled(maxW, maxH, Qt::KeepAspectRatio, Qt::FastTransformation);
        // Compares the two proportions by cross-multiplying, in 64 bits so that large sides cannot
        // overflow. For a limit of 800 by 600 and a picture of 1600 by 900, 960000 > 720000: the
        // width is the tighter side, so w is 800 and h is 450.
        if (static_cast<qint64>(maxH) * w0 > static_cast<qint64>(maxW) * h0) {
            w = maxW;
            h = static_cast<int>(static_cast<double>(maxW) / w0 * h0);
        } else {
            w = static_cast<int>(static_cast<double>(maxH) / h0 * w0);
            h = maxH;
        }
    }
    // The window never gets narrower or lower than the minimum side, so a thin strip of a picture
    // still leaves room for the close button; the label centres the picture in it.
    const int width = qMax(w, minSide);
    const int height = qMax(h, minSide);
    m_imageLabel->setPixmap(shown);

    if (!m_positioned) {
        m_positioned = true;
        if (room && room->isVisible()) {
            const QPoint corner = room->mapToGlobal(QPoint(0, 0));
            move(corner + QPoint((room->width() - width) / 2, (room->height() - height) / 2));
        } else if (room) {
            // A hidden classroom window gives no useful place to centre on, so the primary screen
            // is used.
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            move(screen.center() - QPoint(width / 2, height / 2));
        }
    }
    setFixedSize(width, height);
    raise();
    show();
}

void ImageViewer::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    QAction *copy = menu.addAction(tr("Copy Image"));
    if (menu.exec(event->globalPos()) == copy) {
        // The label holds the picture as scaled for display, so a reduced picture is copied at its
        // reduced size. Dismissing the menu returns null and copies nothing.
        QApplication::clipboard()->setPixmap(m_imageLabel->pixmap(Qt::ReturnByValue));
    }
}
