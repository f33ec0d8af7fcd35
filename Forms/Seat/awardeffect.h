#pragma once

#include <QMediaPlayer>
#include <QWidget>

class QLabel;
class SequenceFrameAnimation;

// The award animation over a tile's video or over the main panel: a darkening veil, a
// sprite animation of a cup (a trophy) or a treasure chest played once, and its sound; with
// score, a score line under the animation ("+N", or that the awards reached their
// maximum).  The creator deletes it; it also deletes itself when closed.
class AwardEffect : public QWidget
{
    Q_OBJECT
public:
    AwardEffect(QWidget *parent, bool cup, bool withScore);

    void showEffect();

    // The sprite sheets of the two awards: 300 x 300 frames.
    static QPixmap cupSheet();
    static QPixmap treasureSheet();

public slots:
    void playStateChanged(QMediaPlayer::State state);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutEffect();

    QMediaPlayer m_player;
    SequenceFrameAnimation *m_animation = nullptr;
    QLabel *m_scoreBg = nullptr;
    QLabel *m_score = nullptr;
    QLabel *m_tip = nullptr;
    bool m_cup = true;
    bool m_withScore = false;
};
