#pragma once

#include <QModelIndex>
#include <QString>

#include <initializer_list>
#include <set>

class DStateButton;
class QEvent;
class QLineEdit;
class QPushButton;
class QWidget;
class StudentDelegate;
class TTableWidget;
class User;

// The student table that the roster tab and the roster dialog both keep, and the slots with
// which it follows Roomcore: the row building up to the class's own cells (the teacher's
// record never gets a row, a repeated member replaces its row, the new row goes where
// RosterRows::insertionRow says and is sorted in and filtered), the device, stage, hand-up,
// foreground, seat and count changes, the name filter, and the row under the pointer.  The
// roster widget derives from it beside its Qt base and hands it its table, header, search
// box and clear button; the columns are those of RosterRows.  Every slot that names a user
// id does nothing when that member has no row.  Not being a QObject, it has its slots as
// plain member functions: connectRows reaches them through functors bound to the owner.
class RosterTable
{
public:
    virtual ~RosterTable() = default;

    void onAddUser(const User &user);
    // Removes the member's row and builds it again from the member's current record.
    virtual void onRemoveUser(const QString &userId) = 0;
    void onStreamAdd(const QString &userId);
    void onStageChanged(const QString &userId, bool stageUp);
    // The microphone rule on the row's button; for an offline row each roster its own way.
    virtual void onMicrophoneChanged(const QString &userId, int status) = 0;
    void onCameraChanged(const QString &userId, int status);
    void onHandupChanged(const QString &userId, bool handup);
    void onForegroundChanged(const QString &userId, int status);
    void onUserVisibleChange(const QString &userId, bool visible);
    void onCupChanged(const QString &userId, int cups);
    void onHandupNumChanged(const std::set<QString> &userIds);
    void onSearchStudent(const QString &text);

protected:
    // owner: the roster widget itself (the context of the connections, the event filter of
    // the rows' cells, repainted when the pointer changes rows); buttonColumn: the column
    // whose cell holds the row's state buttons; addLog: logged (info) with the id at every
    // row building, nothing when null.
    RosterTable(QWidget *owner, int buttonColumn, const char *addLog = nullptr);

    // The table's settings that both rosters have: the pointer tracked, the delegate, no
    // selection and no editing, the empty-table picture, no header views, no horizontal
    // scroll bar, the columns' 96-dpi widths, the view's own sorting off.
    void setUpTable(StudentDelegate *delegate, std::initializer_list<int> widths);
    // The Roomcore signals that both rosters follow, and the search box; the table, the
    // header and the search box are set by then.
    void connectRows();
    // A row for every student of the class not listed yet, in Roomcore's order: also those
    // who have not come, who say nothing until they join.
    void addListedStudents();
    // Removes the member's row and hides the header when it was the last; false when the
    // member had no row.
    bool removeRow(const QString &userId);
    // The named state button of the member's row; null when there is none.
    DStateButton *rowButton(const QString &userId, const char *name) const;
    // Follows the row under the pointer on the rows' Enter, MouseMove and Leave.
    void followPointer(const QEvent *event);
    void updateHover();

    // The class's own cells of a new row: the name cell in column 1 and column 4.
    virtual void fillRow(int row, const User &user) = 0;
    // The class's hand-up rule on a row's indicator.
    virtual void applyHandup(QWidget *indicator, bool up) = 0;
    // Whether a header has been clicked; the sort by the last one clicked, in its order.
    virtual bool isSorted() const = 0;
    virtual void sortAgain() = 0;
    // The row under the pointer is now index's (invalid: none); previousRow had it (-1: none).
    virtual void hoverMoved(const QModelIndex &index, int previousRow) = 0;
    // A count column changed.
    virtual void countsChanged() { }

    TTableWidget *m_list = nullptr;
    QWidget *m_header = nullptr;
    QLineEdit *m_search = nullptr;
    QPushButton *m_clear = nullptr;
    StudentDelegate *m_delegate = nullptr;

private:
    QWidget *m_owner;
    int m_buttonColumn;
    const char *m_addLog;
};
