#pragma once

#include <QWidget>

class QGraphicsOpacityEffect;
class QLabel;
class QSequentialAnimationGroup;

// The "+1" of a new trophy over a tile: a veil darkens the tile, a cup grows out of the
// lower middle and a "+1" fades in beside it, then both go again (1.6 s in all); then
// sigTrophyFinished and the veil hides.
class UserPlusTrophyWidget : public QWidget
{
    Q_OBJECT
public:
    explicit UserPlusTrophyWidget(QWidget *parent = nullptr);

    void play();

signals:
    void sigTrophyFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_box = nullptr;
    QWidget *m_veil = nullptr;
    QLabel *m_trophy = nullptr;
    QLabel *m_plus = nullptr;
    QGraphicsOpacityEffect *m_plusOpacity = nullptr;
    QSequentialAnimationGroup *m_animation = nullptr;
};
