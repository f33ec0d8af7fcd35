// The main panel's teacher lists: the notice list over the board and the slide strip at
// the board's left edge.
#include "Forms/ClassRoom/mainpanel.h"

#include "Forms/Board/board.h"
#include "Forms/ClassRoom/PPTThumbnail/pptthumbnail.h"
#include "Forms/ClassRoom/boardseatllayout.h"
#include "Dialogs/TeacherNotifyDialog/teachernotifydialog.h"
#include "app/Controls/dpiutil.h"
#include "app/Global/windownames.h"
#include "app/Util/iscreenlayer.h"
#include "app/Util/windowsmanager.h"
#include "roomcore/datacenter.h"
#include "roomcore/teachernotifymanager.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

#include <glog/logging.h>

namespace {

// An empty address, also returned when there is no classroom model, means a class without slide
// pictures.
QString pptImageUrl()
{
    const auto model = DataCenter::instance()->getClassroomModel();
    return model ? model->pptImageUrl : QString();
}

} // namespace

// Leaves m_thumbnail null when there are no pictures, which the other methods here check. The
// strip starts hidden, since it has nothing to show until the board tells the number of slides.
void MainPanel::buildThumbnail()
{
    m_pptImageUrl = pptImageUrl();
    if (m_pptImageUrl.isEmpty())
        return;
    m_thumbnail = new PPTThumbnail(m_boardSeatContainer);
    m_thumbnail->hide();
    m_boardSeatLayout->addWidget(m_thumbnail);
}

// Runs after buildThumbnail(). The strip's signals are joined only if it exists; the notices and
// onShowThumbnail() are connected in either case.
void MainPanel::connectTeacherLists()
{
    if (m_thumbnail) {
        // The strip shows itself once its thumbnails are built (at once for pictures on
        // disk, else when they have downloaded); while the board shows another page it
        // waits for the slide page.
        const auto keepOffOtherPages = [this] {
            if (!m_slidesPageShown)
                m_thumbnail->hide();
        };
        connect(m_board, &Board::sigInitThumbnail, m_thumbnail,
                [this, keepOffOtherPages](int total) {
                    // Setting the slides may show the strip at once, so the check for the current
                    // page has to follow it.
                    m_thumbnail->setPPTInfo(total, m_pptImageUrl);
                    keepOffOtherPages();
                });
        // After the strip's own handler, which builds the thumbnails and shows it.
        connect(m_thumbnail, &PPTThumbnail::sigPPTImageDownloaded, this, keepOffOtherPages);
        // Selection goes both ways: a slide chosen on the board is marked in the strip, and a
        // click in the strip is passed on as the board's own signal.
        connect(m_board, &Board::sigSelectPPT, m_thumbnail, &PPTThumbnail::selectIndex);
        connect(m_thumbnail, &PPTThumbnail::sigThumbnailSelect, m_board,
                &Board::sigThumbnailSelect);
    }
    connect(m_board, &Board::sigShowThumbnail, this, &MainPanel::onShowThumbnail);
    connect(TeacherNotifyManager::instance(), &TeacherNotifyManager::notifyRestored, this,
            &MainPanel::onTeacherNotifyAdd);
}

void MainPanel::onShowThumbnail(bool show)
{
    // Stored before the early returns, because thumbnails that become ready later are shown or
    // kept hidden by this value.
    m_slidesPageShown = show;
    if (pptImageUrl().isEmpty()) {
        LOG(WARNING) << "not qv ppt , do not show thumbnail";
        return;
    }
    if (!m_thumbnail)
        return;
    // A strip not yet filled is not shown here; it shows itself when its thumbnails are built.
    if (!show)
        m_thumbnail->hide();
    else if (m_thumbnail->isFilled())
        m_thumbnail->show();
}

// All notices go into one dialog, found by its window name and made at the first notice. Its place
// is computed again for each notice, so a dialog that was moved returns there.
void MainPanel::onTeacherNotifyAdd(const QString &msgId, qint64 time, const QString &msg)
{
    LOG(INFO) << "onTeacherNotifyAdd";
    const double s = DpiUtil::factor();
    IScreenLayer *screenLayer = WindowsManager::instance()->screenLayer();
    auto *dialog = qobject_cast<TeacherNotifyDialog *>(
        WindowsManager::findWidget(WindowName::TeacherNotifyDialog));
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!dialog) {
        dialog = new TeacherNotifyDialog(screenLayer ? screenLayer->widget() : this);
        if (screen)
            dialog->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                                    dialog->size(), screen->geometry()));
        dialog->show();
    } else {
        dialog->activateWindow();
        dialog->show();
    }
    if (screenLayer) {
        const QRect area = screen ? screen->geometry() : QRect();
        // Near the top right of the primary screen: with a right edge of 1919, a dialog 300 wide
        // and factor 1, x is 1919 - 300 - 280 = 1339.
        dialog->move(int(area.right() - dialog->width() - 280 * s), int(area.top() + 40 * s));
        screenLayer->updateExcludeWindows();
    } else {
        // Without a screen layer the dialog stands inside the board's right edge, in global
        // coordinates: a board at x 100 and 1000 wide puts a dialog 300 wide at 100 + 1000 - 300 -
        // 21 = 779.
        const QPoint boardTopLeft = m_board->mapToGlobal(QPoint(0, 0));
        dialog->move(int(boardTopLeft.x() + m_board->width() - dialog->width() - 21 * s),
                     int(boardTopLeft.y() + 60 * s));
    }
    dialog->addNotify(msgId, time, msg);
}
