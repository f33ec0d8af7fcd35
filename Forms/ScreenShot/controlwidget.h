#pragma once

#include <QWidget>

class QPushButton;
class ScreenWidget;

// The small bar beside a screenshot selection: exit and finish.
class ControlWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ControlWidget(ScreenWidget *parent);

    void setOwner(ScreenWidget *owner) { m_owner = owner; }
    QPushButton *cancelButton() const { return m_cancelBtn; }
    QPushButton *finishButton() const { return m_finishBtn; }

public slots:
    void cancelBtn_slot();
    void finishBtn_slot();

private:
    ScreenWidget *m_owner = nullptr;
    QPushButton *m_cancelBtn = nullptr;
    QPushButton *m_finishBtn = nullptr;
};
