/*
 * Puts a PlaybackController's video and end notice into one widget and passes calls in and signals
 * out unchanged. The controller does the playing; the page that owns this widget supplies the
 * control bar and listens to the positions.
 */
#include "Forms/Replay/replayvideowidget.h"

#include "Dialogs/PlaybackDialog/playbackcontroller.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/floatlayout.h"

namespace {

constexpr int kWidth = 850;
constexpr int kHeight = 500;

} // namespace

ReplayVideoWidget::ReplayVideoWidget(QWidget *parent, const QMap<short, QString> &videoList)
    : QWidget(parent)
{
    // Only a starting size: on the replay page the layout sets the geometry.
    resize(kWidth, kHeight);
    m_controller = new PlaybackController(PlaybackController::Kind::ReplayPage, this, videoList);
    setStyleSheet(readStyleSheetFile(QStringLiteral(":/qss/PlayBackDialog")));
    auto *layout = new FloatLayout(this);
    layout->addWidget(m_controller->player()->videoWidget(), Qt::Alignment(), QMargins());
    layout->addWidget(m_controller->endNotice(), Qt::AlignCenter, QMargins());
    connect(m_controller, &PlaybackController::sigUpdatePosition, this,
            &ReplayVideoWidget::sigUpdatePosition);
    connect(m_controller, &PlaybackController::sigReplayReached, this,
            &ReplayVideoWidget::sigReplayReached);
}

ReplayVideoWidget::~ReplayVideoWidget() = default;

// Ownership of the bar's ui is shared: the page keeps its own pointer, and the copy passed in is
// moved on to the controller.
void ReplayVideoWidget::setUi(std::shared_ptr<Ui::PlayBackDialog> ui)
{
    m_controller->setUi(std::move(ui));
}

void ReplayVideoWidget::playVideoAt(int index)
{
    m_controller->playVideoAt(index);
}
