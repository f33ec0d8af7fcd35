#pragma once

#include "app/Controls/twidget.h"

class QLabel;
class QPushButton;

// The banner over an interactive page while the teacher looks at one student's answer:
// the student's name and the button that goes back to the question.
class LookoverTip : public TWidget
{
    Q_OBJECT
public:
    explicit LookoverTip(QWidget *parent);

    // Shows tr("student:") and the name, elided at the right to the label's width.
    void setNickName(const QString &nickName);

signals:
    void sigExit();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_nickName = nullptr;
    QPushButton *m_exit = nullptr;
};
