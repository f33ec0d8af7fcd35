/*
 * Builds a frameless window around the replay page and does the work of the missing system title
 * bar: dragging, minimising, maximising and closing. The constructor fixes the scaled size,
 * centres the window and shows it maximised, in that order. From then on m_maximised records the
 * state, for both the drag test and the maximise button.
 */
#include "Forms/Replay/replaywidget.h"

#include "Forms/Replay/replaymainwidget.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/toastplacement.h"
#include "app/Controls/windowdragger.h"
#include "ui_replaywidget.h"

#include "roomcore/configmanager.h"
#include "roomcore/zrnetworkmanager.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 600;
constexpr int kTitleBarHeight = 32;

} // namespace

ReplayWidget::ReplayWidget(QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::ReplayWidget>())
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    m_ui->setupUi(this);
    // A drag may start only in the title strip and not while maximised. At a factor of 1.5 the
    // strip is 48 pixels high, so y 47 still drags and 48 does not.
    new WindowDragger(this, [this](const QPoint &pos) {
        return !m_maximised && pos.y() < kTitleBarHeight * DpiUtil::factor();
    });
    const auto room = ConfigManager::instance()->getRoomInfo();
    m_ui->lab_title->setText(room ? room->classTitle : QString());
    const double factor = DpiUtil::factor();
    // Window and style sheet pixels use the same factor, so they grow together: 1.5 gives 1500 by
    // 900.
    setFixedSize(int(kWidth * factor), int(kHeight * factor));
    setStyleSheet(
        scaleStyleSheetPx(readStyleSheetFile(QStringLiteral(":/qss/ReplayWidget")), factor));
    connect(m_ui->btn_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->btn_min, &QPushButton::clicked, this, &QWidget::showMinimized);
    connect(m_ui->btn_max, &QPushButton::clicked, this, &ReplayWidget::onMaxClicked);
    connect(m_ui->video_area, &ReplayMainWidget::sigReplayReached, this,
            &ReplayWidget::sigReplayReached);
    connect(ZRNetworkManager::instance(), &ZRNetworkManager::sigNetworkDisconnected, this,
            &ReplayWidget::onNetworkDisconnected);
    // Centred first: that is where the window comes back to when it is no longer maximised.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    // Shown here, so exec() cannot make it modal any more: it is modal from the start.
    setWindowModality(Qt::ApplicationModal);
    showMaximized();
    m_maximised = true;
}

ReplayWidget::~ReplayWidget() = default;

ReplayMainWidget *ReplayWidget::page() const
{
    return m_ui->video_area;
}

// The choice rests on m_maximised, not on Qt's window state, so code that changes the state must
// change the flag with it.
void ReplayWidget::onMaxClicked()
{
    if (m_maximised)
        showNormal();
    else
        showMaximized();
    m_maximised = !m_maximised;
}

void ReplayWidget::onNetworkDisconnected()
{
    showToast(tr("the network is abnormal,please check the network connection"), this, false);
}

void ReplayWidget::showEvent(QShowEvent *event)
{
    // Qt normally keeps this attribute itself; here it is set by hand at each show event, before
    // the base class runs.
    setAttribute(Qt::WA_Mapped);
    QDialog::showEvent(event);
}
