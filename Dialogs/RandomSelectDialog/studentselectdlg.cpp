/*
 * Follows the teacher's picker through RandomSelectManager's selectSig alone; the student has no
 * controls here. A started pick loads the names, spins the reel and stops it by timer, while a
 * pick to be shown at once goes straight to stop().
 */
#include "Dialogs/RandomSelectDialog/studentselectdlg.h"

#include "Dialogs/RandomSelectDialog/randomscrollwidget.h"
#include "app/Controls/formhelpers.h"
#include "app/Controls/roundedpopup.h"

#include "roomcore/randomselectmanager.h"

#include <QFrame>
#include <QLabel>
#include <QTimer>

#include <glog/logging.h>

StudentSelectDlg::StudentSelectDlg(QWidget *board)
    : QDialog(board, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("SelecDialog"));
    setWindowTitle(QStringLiteral("Dialog"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(392, 205);
    auto *background = named(new QLabel(this), "label");
    background->setGeometry(0, 0, 392, 205);
    background->setStyleSheet(QStringLiteral(
        "background-image: url(:/board/res/default/board/randomselect/student_select_dlg.png);"));
    auto *frame = named(new QFrame(this), "frame");
    frame->setGeometry(40, 46, 280, 120);
    frame->setFixedSize(280, 120);
    frame->setStyleSheet(QStringLiteral("background: transparent;"));
    m_reel = new RandomScrollWidget(frame);
    // Names are elided by the reel's width, so it is fixed here: 280 pixels allow names of up to
    // 252.
    m_reel->setFixedWidth(frame->width());
    m_reel->setGeometry(0, 0, frame->width(), frame->height());
    connect(RandomSelectManager::instance(), &RandomSelectManager::selectSig, this,
            &StudentSelectDlg::onSelectSig);
    // The panel picture fills the window but for its rounded corners (18 px), which show
    // black on a plain X server unless the window is cut to them.
    RoundedPopup::install(this, this, 18, QColor(0xE2, 0xA2, 0x3B));
}

// Each case that shows names loads the list afresh, since the reel keeps a copy. Only Opened calls
// show(); the other cases work on the window as it stands, and unknown types are ignored.
void StudentSelectDlg::onSelectSig(int type)
{
    RandomSelectManager *picker = RandomSelectManager::instance();
    switch (type) {
    case RandomSelectManager::Opened:
        m_reel->loadStudents();
        m_reel->showIdle();
        show();
        break;
    case RandomSelectManager::Started:
        // The same length of spin as in the teacher's dialog. The timer is bound to this and
        // lapses if the dialog is destroyed.
        QTimer::singleShot(RandomSelectManager::kSpinMs, this, &StudentSelectDlg::stop);
        m_reel->loadStudents();
        m_reel->setSelectedName(picker->getSelectedUserName());
        m_reel->startScroll();
        break;
    case RandomSelectManager::Closed:
        close();
        break;
    case RandomSelectManager::Shown:
        m_reel->loadStudents();
        m_reel->setSelectedName(picker->getSelectedUserName());
        // Stopping a reel that is not spinning is fine: stopScroll sets names, styles and heights
        // in any case.
        stop();
        break;
    default:
        break;
    }
}

void StudentSelectDlg::stop()
{
    m_reel->stopScroll();
    LOG(INFO) << "random pick shows "
              << RandomSelectManager::instance()->getSelectedUserId().toStdString();
}
