#pragma once

#include <QMap>
#include <QString>
#include <QWidget>

#include <memory>

class PlaybackController;

namespace Ui {
class PlayBackDialog;
}

// The video player of the replay page: plays the replay video, tells the page every
// playback position, and tells once that the viewer has reached the last ten minutes.
// Its control bar is the page's (setUi); it reports the viewer's progress to the class
// server while it lives.
class ReplayVideoWidget : public QWidget
{
    Q_OBJECT
public:
    ReplayVideoWidget(QWidget *parent, const QMap<short, QString> &videoList);
    ~ReplayVideoWidget() override;

    void setUi(std::shared_ptr<Ui::PlayBackDialog> ui);
    void playVideoAt(int index);
    PlaybackController *controller() const { return m_controller; }

signals:
    void sigUpdatePosition(qint64 positionMs);
    void sigReplayReached();

private:
    PlaybackController *m_controller = nullptr;
};
