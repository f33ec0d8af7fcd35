#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;

// Points the teacher to where a student has just written when that place is scrolled out
// of the practice list's view: an arrow button, and beside it a tip shown for two seconds
// when the writing comes (and while the pointer rests on the arrow).  A click asks to
// scroll there.  Positions are the list's scroll values.
class PracticeSignpost : public QWidget
{
    Q_OBJECT
public:
    // Stands over the list, as a sibling of it: a child of a scroll area would share its
    // place with the scroll area's viewport, which takes the pointer.
    explicit PracticeSignpost(QWidget *list);

    // The list's scroll value changed.
    void onListScrolled(int value);
    // A student's last writing is at this scroll value; the tip shows when it is out of view.
    void setStudentPos(double pos);
    void refresh(bool showTip);
    static constexpr int kTipMs = 2000;

public slots:
    void click();
    void showDescript();
    void hideDescript();

signals:
    void onGotoStudentWriting(double pos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Whether the writing lies more than half the list's height away from the view.
    bool wanted() const;
    // On the right of the list half way down, clear of its scroll bar and the tool bar.
    void place();

    QWidget *m_list = nullptr;
    QLabel *m_discription = nullptr;
    QPushButton *m_forward = nullptr;
    double m_studentPos = -1.0;
    int m_scrollValue = 0;
    QTimer m_tipTimer;
};
