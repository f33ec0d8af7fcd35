#pragma once

#include <QModelIndex>
#include <QString>
#include <QWidget>

#include <set>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidgetItem;
class StudentDelegate;
class TTableWidget;
class TWidget;
class User;

// The teacher's roster tab in the chat panel: one row per student of the class (never the
// teacher's own), online students above those who left until a column is sorted.  Each row
// shows the raised hand, the name (orange while the student's class window is behind
// others), the trophies, how often the hand went up, and the stage, microphone and trophy
// buttons, which act on Roomcore; a right click mutes or unmutes the student's chat.  The
// rows follow Roomcore's member list: a student who leaves is listed again, greyed, from
// the member's current record.
class RosterWidget : public QWidget
{
    Q_OBJECT
public:
    explicit RosterWidget(QWidget *parent = nullptr);

signals:
    void hoverIndexChanged(const QModelIndex &index);

public slots:
    void onAddUser(const User &user);
    void onRemoveUser(const QString &userId);
    void onStreamAdd(const QString &userId);
    void onStageChanged(const QString &userId, bool stageUp);
    void onMicrophoneChanged(const QString &userId, int status);
    void onCameraChanged(const QString &userId, int status);
    void onHandupChanged(const QString &userId, bool handup);
    void onForegroundChanged(const QString &userId, int status);
    void onUserVisibleChange(const QString &userId, bool visible);
    void onCupChanged(const QString &userId, int cups);
    void onHandupNumChanged(const std::set<QString> &userIds);
    void onSearchStudent(const QString &text);
    // reverse: flip the order of that header (0 hand-ups, 1 trophies) and make it the sort.
    void slotHeaderClicked(int index, bool reverse);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void addListedStudents();
    void buildForm();
    void connectRoom();
    QWidget *headerCell(const char *name, const char *labelName, const QString &text,
                        const char *arrowName, QLabel **arrow);
    QWidget *operationsCell(const User &user, const QString &userId);
    void updateHover();
    void rebuildRow(const QString &userId);

    QLineEdit *m_search = nullptr;
    QPushButton *m_clear = nullptr;
    QWidget *m_header = nullptr;
    TTableWidget *m_list = nullptr;
    QLabel *m_sortArrowHandup = nullptr;
    QLabel *m_sortArrowTrophy = nullptr;
    StudentDelegate *m_delegate = nullptr;
    bool m_sortOrders[2] = { false, false };
    int m_sortIndex = -1;
};
