#pragma once

#include <QDialog>

// Stands in for the device-check wizard until its own issue: one button to join the class.
// While it is open the room knows a device check runs; closed without joining, it ends
// the program.  Joining counts as a passed check of the engine's current devices, so the
// next start needs none until they change.
class CheckDeviceStepDialog : public QDialog
{
    Q_OBJECT
public:
    CheckDeviceStepDialog(QWidget *parent, bool inClass);
    ~CheckDeviceStepDialog() override;

    bool isInClass() const { return m_inClass; }

signals:
    void sigClickJoin();
    void sigClose();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void finishCheck();
    void recordPassedCheck();

    bool m_inClass = false;
    bool m_joined = false;
    bool m_finished = false;
};
