#pragma once

#include <QWidget>

class QListWidget;
class QPixmap;
class QVBoxLayout;

// The teacher's grid of the interactive questions' thumbnails, in the order of the
// class's question list: a click picks that question.  Filled once, when it is built;
// each thumbnail shows its placeholder text until its picture comes.
class InteractivePlainWidget : public QWidget
{
    Q_OBJECT
public:
    explicit InteractivePlainWidget(QWidget *parent);

signals:
    void sigItemClick(int index);

private:
    void initItems();
    // The placeholder of a question: its short text on the grid's colour.
    static QPixmap placeholderIcon(const QString &text);
    void downloadThumbnail(int row, const QString &url);

    QVBoxLayout *m_layout = nullptr;
    QListWidget *m_list = nullptr;
};
