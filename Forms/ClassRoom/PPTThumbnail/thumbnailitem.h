#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// One numbered slide thumbnail of the strip.  A left press selects it.
class ThumbnailItem : public QWidget
{
    Q_OBJECT

public:
    // index: the 1-based slide number; imageFile: the slide's picture (may be missing).
    ThumbnailItem(int index, const QString &imageFile, QWidget *parent = nullptr);

    int index() const { return m_index; }
    bool isSelected() const { return m_selected; }
    // Marks the item; it emits sigSelected(true) only when it became selected and silent
    // is false.
    void setSelected(bool selected, bool silent);

signals:
    void sigSelected(bool selected);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QWidget *m_background = nullptr;
    QLabel *m_indexLabel = nullptr;
    QLabel *m_imageLabel = nullptr;
    bool m_selected = false;
    int m_index = 0;
};
