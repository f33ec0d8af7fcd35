/*
 * Builds the playback window around one PlaybackController: the constructor creates it, lays out
 * its video and end notice, and then initUi() adds the control bar, while the remaining methods
 * forward to it.
 */
#include "Dialogs/PlaybackDialog/playbackdialog.h"

#include "Dialogs/PlaybackDialog/playbackcontroller.h"
#include "app/Controls/floatlayout.h"

#include "app/Controls/dpiutil.h"

namespace {

constexpr int kWidth = 850;
constexpr int kHeight = 500;

} // namespace

PlayBackDialog::PlayBackDialog(QWidget *parent, const QMap<short, QString> &videoList)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PlayBackDialog"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // The window opens maximized, so this is the size it returns to when restored.
    resize(kWidth, kHeight);
    setMinimumSize(kWidth, kHeight);
    // Comes before the layout, which takes the video widget and the end notice from the
    // controller.
    m_controller
        = new PlaybackController(PlaybackController::Kind::PlaybackWindow, this, videoList);
    setStyleSheet(readStyleSheetFile(QStringLiteral(":/qss/PlayBackDialog")));
    auto *layout = new FloatLayout(this);
    layout->addWidget(m_controller->player()->videoWidget(), Qt::Alignment(), QMargins());
    layout->addWidget(m_controller->endNotice(), Qt::AlignCenter, QMargins());
    initUi();
    // Shown here, so exec() cannot make it modal any more: it is modal from the start.
    setWindowModality(Qt::ApplicationModal);
    showMaximized();
}

PlayBackDialog::~PlayBackDialog() = default;

void PlayBackDialog::initUi()
{
    auto *bar = new QWidget;
    m_ui = PlaybackController::setupBar(bar);
    // The cast holds because the constructor installs a FloatLayout before it calls initUi().
    static_cast<FloatLayout *>(layout())->addWidget(bar, Qt::AlignBottom | Qt::AlignHCenter,
                                                    QMargins());
    // Window and controller share ownership of the form.
    m_controller->setUi(m_ui);
}

void PlayBackDialog::playVideoAt(int index)
{
    m_controller->playVideoAt(index);
}

int PlayBackDialog::currentIndex() const
{
    return m_controller->currentIndex();
}
