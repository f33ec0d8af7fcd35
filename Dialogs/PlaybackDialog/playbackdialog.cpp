#include "Dialogs/PlaybackDialog/playbackdialog.h"

#include <QLabel>
#include <QVBoxLayout>

PlayBackDialog::PlayBackDialog(QWidget *parent, const QMap<short, QString> &videos)
    : QDialog(parent)
    , m_videos(videos)
{
    setObjectName(QStringLiteral("PlayBackDialog"));
    auto *layout = new QVBoxLayout(this);
    m_playing = new QLabel(this);
    layout->addWidget(m_playing);
    for (auto it = m_videos.cbegin(); it != m_videos.cend(); ++it)
        layout->addWidget(new QLabel(QStringLiteral("%1: %2").arg(it.key()).arg(it.value()), this));
    resize(960, 540);
}

void PlayBackDialog::playVideoAt(int index)
{
    m_current = index;
    const QString address = m_videos.value(static_cast<short>(index));
    m_playing->setText(address.isEmpty() ? tr("no recorded video") : address);
}
