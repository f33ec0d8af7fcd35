#pragma once

#include <QDialog>

class QLabel;

// Least form of the teacher's monitor window: the online students' names, no videos.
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
