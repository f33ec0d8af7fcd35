#pragma once

#include <QModelIndex>
#include <QString>
#include <QTableWidget>

#include <initializer_list>

class DStateButton;
class Device;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidgetItem;
class QWidget;
class User;

// What the roster tab and the roster dialog share about their rows: a row's identity (the
// name cell carries the member's "userId", "niciName" and "online" properties), where a new
// row goes, the count cells, the rules that set a state button (-1 unavailable, 0 off, 1 on)
// from Roomcore's device and stage states, the name's colour and tooltip, the name filter and
// the sort.  Both tables keep the identity in column 1.
namespace RosterRows {

// The columns both tables have; column 4 is each one's own.
constexpr int kHandupColumn = 0;
constexpr int kUserColumn = 1;
constexpr int kTrophyColumn = 2;
constexpr int kHandupCountColumn = 3;
constexpr int kRowHeight = 40;

// Object names of the row's widgets, which the roster's slots look up.
extern const char kHandupName[];
extern const char kPerformWidget[];
extern const char kStageName[];
extern const char kMicName[];
extern const char kCameraName[];
extern const char kVisibleName[];
extern const char kAddCupName[];
extern const char kPenName[];
extern const char kNickName[];

// The first row from the top whose name cell carries the id; -1 when none does.
int findRow(const QTableWidget *table, const QString &userId);
QString userIdOfRow(const QTableWidget *table, int row);
// The named child of the row's cell widget; null when the row, the cell or the child is
// missing.
template<class T>
T *rowChild(const QTableWidget *table, int row, int column, const char *name)
{
    QWidget *cell = row < 0 ? nullptr : table->cellWidget(row, column);
    return cell ? cell->findChild<T *>(QLatin1String(name)) : nullptr;
}

void setIdentity(QWidget *cell, const User &user);
// The row's "nick_name" label: the name cell itself or a child of it; null when the row or
// the label is missing.
QLabel *nameOfRow(const QTableWidget *table, int row);
// Where a member's new row goes: appended when a sort is chosen, when the member is offline
// or the table is empty; otherwise above the first offline row (online members first, each
// group in the order it came).
int insertionRow(const QTableWidget *table, bool online, bool sorted);

// A count cell: the count as display data, white for an online member and grey for an
// offline one, neither selectable nor editable.
QTableWidgetItem *countItem(int count, bool online);
void setCount(QTableWidget *table, int row, int column, int count);

// Roomcore's device states as the roster shows them: the microphone is heard (1) above 0,
// muted (0) at 0 and failed (-1) below; a camera is on (1) above 0 and off (0) otherwise
// (the member's own switch says -1 for off, the teacher's buttons 0).
int microphoneValue(int roomcoreMicrophone);
int cameraValue(int roomcoreCamera);

// The state rules: a value of 1, 0 or -1 sets the button's state and then its tooltip;
// any other value leaves the button as it was.  The stage rule also disables the button
// at -1.
void applyCameraRule(DStateButton *button, int value);
void applyMicrophoneRule(DStateButton *button, int value);
void applyStageRule(DStateButton *button, int value);
// 0 becomes 1, 1 becomes 0, anything else stays.
int toggled(int state);

// The name white while the member's class window is in front, orange behind others.
void applyNameColour(QLabel *name, bool foreground);
// The nickname, then the client platform and version ("旧版本" for a client that reports no
// platform).
QString nameTooltip(const User &user);
// The name label of a row: elided to width, white (online) or grey (offline), with the
// colour and tooltip rules for an online member.
QLabel *nameLabel(const User &user, const Device &device, int width, QWidget *parent);

// The search box's inside: the glass at the left and the clear button (a child of owner,
// hidden, tooltip "close"), which empties the box.  Returns the clear button.
QPushButton *fillSearchBox(QLineEdit *search, QWidget *owner, const QString &closeTip);
// The hand-up cell of a row: the indicator "kHandupName" at its right, 24 x 24.
QWidget *handupCell(QWidget **indicator);

// Hides every row whose nickname does not contain text (case-sensitive); an empty text
// shows them all.
void filterRows(QTableWidget *table, const QString &text);
// Stable sort of the rows by the column's counts.
void sortRows(QTableWidget *table, int column, bool ascending);
// The cell under the mouse pointer; invalid when no row is there.
QModelIndex indexUnderPointer(const QTableWidget *table);

// A 24 x 24 state button with its images per state: file names in the roster's picture
// folder, the normal one and the one under the pointer (null: the normal one).
struct StateImages
{
    int state;
    const char *normal;
    const char *hover;
};
DStateButton *stateButton(const char *name, std::initializer_list<StateImages> images,
                          QWidget *parent);

// The stage, microphone and trophy buttons that every roster row has, with their pictures
// and the member's states as the row is built: the stage by Roomcore's stage, the microphone
// by the device, the trophy on (trophyTip is its tooltip); all three -1 for a member who is
// offline.  The caller lays them out.
struct MemberButtons
{
    DStateButton *stage;
    DStateButton *microphone;
    DStateButton *trophy;
};
MemberButtons memberButtons(const User &user, const Device &device, const QString &trophyTip,
                            QWidget *parent);

} // namespace RosterRows
