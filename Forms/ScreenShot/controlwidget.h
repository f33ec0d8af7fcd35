#pragma once

#include <QWidget>

class QPushButton;

// The small bar beside a screenshot selection: exit and finish.  It says which was asked
// for and hides; the screenshot window that shows it does the rest.
class ControlWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ControlWidget(QWidget *parent = nullptr);

signals:
    void sigCancel();
    void sigFinish();

public slots:
    void cancelBtn_slot();
    void finishBtn_slot();

private:
    QPushButton *m_cancelBtn = nullptr;
    QPushButton *m_finishBtn = nullptr;
};
