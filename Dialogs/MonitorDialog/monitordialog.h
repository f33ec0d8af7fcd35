#pragma once

#include <QDialog>

class QLabel;

// The teacher's monitor window of the students' videos.  Least form until the seats issue
// replaces it: it lists the online students; its close button accepts.
class MonitorDialog : public QDialog
{
    Q_OBJECT
public:
    explicit MonitorDialog(QWidget *parent = nullptr);

    // Starts the students' videos and shows the window.
    void showMonitor();
    // Stops them and hides the window.
    void hideMonitor();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void refresh();

    QLabel *m_students = nullptr;
};
