#pragma once

#include <QDialog>
#include <QMap>
#include <QPoint>
#include <QString>

class MonitorUserWidget;
class QFlowLayout;
class QLabel;
class QScrollArea;
class User;

// The teacher's monitor window: a frameless window, on a second screen when there is one,
// with a small video tile of every online student who sends video, whatever the seat.  The
// tiles follow the members' changes as the seat tiles do; a double-click on one asks for
// that student on stage.  The tiles draw video only while the window is shown, and the seat
// manager subscribes every student's video only then.
class MonitorDialog : public QDialog
{
    Q_OBJECT
public:
    explicit MonitorDialog(QWidget *parent = nullptr);

    // Starts every tile's video and shows the window.
    void showMonitor();
    // Stops the videos and hides the window.
    void hideMonitor();

    // Adds a tile for the student, or takes the one there is again.
    void addUserImpl(const User &user);
    void onRemoveUser(const QString &userId);

private slots:
    void on_btn_close_clicked();
    void on_btn_max_clicked();
    void on_btn_min_clicked();

protected:
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void buildForm();
    void connectRoom();
    void showStudentsIfAny();
    void refreshLayoutLater();
    MonitorUserWidget *tile(const QString &userId) const { return m_users.value(userId); }
    void placeOnSecondScreen();

    QLabel *m_noStudent = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    QWidget *m_videoArea = nullptr;
    QFlowLayout *m_videoLayout = nullptr;
    QMap<QString, MonitorUserWidget *> m_users;
    QPoint m_dragOffset;
    bool m_dragging = false;
    bool m_maximized = false;
};
