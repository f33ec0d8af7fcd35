#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

class DStateButton;
class QTableWidget;
class QWidget;

// A class for the roster tests over the loopback room: the teacher t1 is the local user and
// the room information lists the students s001, s002, ... named "Student 001", ... (the
// order Roomcore sorts them in).  Students say "join" as other members would.
namespace RosterClass {

QString studentId(int number);
QString studentName(int number);

// A fresh room with that many students listed; the teacher's client has read the room
// information (Roomcore knows every listed student, offline).
void enter(int students);
// A student's client joins (its "join" reaches the teacher); extra fields of the join, e.g.
// its "platform", "microphone" or "supportPen".
void join(const QString &userId, const QJsonObject &extra = {});
void leave(const QString &userId);
// A device report of a student's client, e.g. its "foreground".
void reportDevice(const QString &userId, const QJsonObject &device);

// The rows from the top: each row's nickname, and of the rows shown only.
QStringList names(const QTableWidget *table);
QStringList shownNames(const QTableWidget *table);
// The row's button of that object name (the state buttons live in a row's cells).
DStateButton *button(const QTableWidget *table, const QString &userId, const char *name);
// The count in the row's column (trophies, hand-ups, ...).
int count(const QTableWidget *table, const QString &userId, int column);
// The name-colour table that both rosters' tests run: student 1's class window in front
// (a white name) or behind others (orange), reported after the student joined with it the
// other way round.  checkNameColour runs the current row on the roster's table.
void nameColourRows();
void checkNameColour(const QTableWidget *table);

} // namespace RosterClass
