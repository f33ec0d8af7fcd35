#pragma once

#include "Forms/ClassRoom/RosterWidget/rostertable.h"

#include <QModelIndex>
#include <QString>
#include <QWidget>

class Device;
class QLabel;
class User;

// The teacher's roster tab in the chat panel: one row per student of the class (never the
// teacher's own), online students above those who left until a column is sorted.  Each row
// shows the raised hand, the name (orange while the student's class window is behind
// others), the trophies, how often the hand went up, and the stage, microphone and trophy
// buttons, which act on Roomcore; a right click mutes or unmutes the student's chat.  The
// rows follow Roomcore's member list: a student who leaves is listed again, greyed, from
// the member's current record.  The slots it shares with the roster dialog are
// RosterTable's.
class RosterWidget : public QWidget, public RosterTable
{
    Q_OBJECT
public:
    explicit RosterWidget(QWidget *parent = nullptr);

signals:
    void hoverIndexChanged(const QModelIndex &index);

public slots:
    void onRemoveUser(const QString &userId) override;
    void onMicrophoneChanged(const QString &userId, int status) override;
    // reverse: flip the order of that header (0 hand-ups, 1 trophies) and make it the sort.
    void slotHeaderClicked(int index, bool reverse);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void fillRow(int row, const User &user) override;
    void applyHandup(QWidget *indicator, bool up) override;
    bool isSorted() const override;
    void sortAgain() override;
    void hoverMoved(const QModelIndex &index, int previousRow) override;

private:
    void buildForm();
    QWidget *headerCell(const char *name, const char *labelName, const QString &text,
                        const char *arrowName, QLabel **arrow);
    QWidget *operationsCell(const User &user, const Device &device);
    void rebuildRow(const QString &userId);

    QLabel *m_sortArrowHandup = nullptr;
    QLabel *m_sortArrowTrophy = nullptr;
    bool m_sortOrders[2] = { false, false };
    int m_sortIndex = -1;
};
