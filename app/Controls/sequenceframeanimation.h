#pragma once

#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QWidget>

class QTimer;

// Plays a sprite sheet once, frames left to right and then top to bottom, stretched over
// the widget; hides itself at the end.
class SequenceFrameAnimation : public QWidget
{
    Q_OBJECT

public:
    explicit SequenceFrameAnimation(QWidget *parent = nullptr);

    bool setSequence(const QPixmap &sheet, int frameWidth, int frameHeight, int intervalMs);
    // False when no sheet was set.
    bool start();

signals:
    void sigAnimationFinished();

public slots:
    void onTimeout();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect frameRect(int index) const;

    QPixmap m_sheet;
    QSize m_targetSize;
    QRect m_sourceRect;
    QTimer *m_timer = nullptr;
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    int m_intervalMs = 0;
    int m_index = 0;
    int m_columns = 0;
    int m_rows = 0;
};
