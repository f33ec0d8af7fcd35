// The tool bar's buttons that open something beside the board: the local video, the
// picture upload and the roster.

#include "Canvas/toolbar.h"

#include "app/Controls/toastplacement.h"
#include "app/Global/windownames.h"
#include "app/Util/iscreenlayer.h"
#include "app/Util/windowsmanager.h"

#include "roomcore/eventtracting.h"
#include "roomcore/teacherlocalvideomanager.h"
#include "roomcore/uploader.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QScreen>

namespace {

// 5 * 1024 * 1024 = 5,242,880 bytes; onSelectImage refuses only what is larger, so a file of
// exactly this size still goes up.
constexpr qint64 kMaxImageBytes = 5 * 1024 * 1024;

// Qt can report no primary screen; the desktop widget's size then stands in.
QSize primaryScreenSize()
{
    if (QScreen *screen = QGuiApplication::primaryScreen())
        return screen->size();
    return QApplication::desktop()->size();
}

} // namespace

void ToolBar::setRosterDialogFactory(RosterDialogFactory factory)
{
    m_rosterDialogFactory = std::move(factory);
}

void ToolBar::setVideoDialogFactory(VideoDialogFactory factory)
{
    m_videoDialogFactory = std::move(factory);
}

// Takes the shortest way to a video: a lone one leaves at once through sigVideoClicked, while any
// other count, zero included, goes to the choice dialog, whose callback emits the same signal.
void ToolBar::onVideoReleased()
{
    if (WindowsManager::findWidget(WindowName::PushWebDialog)) {
        showToast(tr("please close push web"));
        return;
    }
    TeacherLocalVideoManager *videos = TeacherLocalVideoManager::instance();
    const int count = videos->videoMap().size();
    EventTracting::sendClientcommonEvent(QStringLiteral("LiveVideo"), QString::number(count));
    if (count == 1) {
        emit sigVideoClicked(VideoInfo(videos->getVideo(0)));
        return;
    }
    // One choice dialog at a time; without a factory there is nothing to open.
    if (WindowsManager::findWidget(WindowName::VideoSelectDialog) || !m_videoDialogFactory)
        return;
    // exec() runs its own event loop, in which the dialog or the bar may be destroyed. QPointer
    // turns null then, so the callback emits nothing for a lost bar and the delete below becomes a
    // delete of null, which does nothing.
    QPointer<QDialog> dialog
        = m_videoDialogFactory(WindowsManager::findWidget(WindowName::ClassRoomWidget),
                               [bar = QPointer<ToolBar>(this)](const VideoInfo &info) {
                                   if (bar)
                                       emit bar->sigVideoClicked(info);
                               });
    if (!dialog)
        return;
    dialog->exec();
    delete dialog.data();
}

void ToolBar::onRosterClicked()
{
    // With a screen layer, the layer's widget is the parent for a new roster, and the excluded
    // windows are updated after the toggle, when the roster's new state is set.
    if (IScreenLayer *layer = WindowsManager::instance()->screenLayer()) {
        toggleRosterDialog(layer->widget());
        layer->updateExcludeWindows();
        return;
    }
    toggleRosterDialog(WindowsManager::findWidget(WindowName::ClassRoomWidget));
}

void ToolBar::toggleRosterDialog(QWidget *parent)
{
    if (QWidget *roster = WindowsManager::findWidget(WindowName::RosterDialog)) {
        if (roster->isHidden()) {
            roster->activateWindow();
            roster->show();
        } else {
            roster->hide();
        }
        return;
    }
    if (!m_rosterDialogFactory)
        return;
    // The window made here must be one that findWidget returns for WindowName::RosterDialog, or
    // the next call would make a second.
    QWidget *roster = m_rosterDialogFactory(parent);
    if (!roster)
        return;
    // On a 1920 x 1080 screen a 400 x 600 roster lands at (760, 240).
    const QSize screen = primaryScreenSize();
    roster->move((screen.width() - roster->width()) / 2, (screen.height() - roster->height()) / 2);
    roster->show();
}

void ToolBar::onSelectImage(bool)
{
    QFileDialog dialog(this, tr("select image"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setNameFilter(QStringLiteral("Images(*.png *.jpg *.jpeg)"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    if (QFileInfo(path).size() > kMaxImageBytes) {
        showToast(tr("could not upload image large than 5M"), this);
        return;
    }
    Uploader::instance()->uploadImage(path);
}
