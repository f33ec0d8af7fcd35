#pragma once

#include <QString>
#include <QWidget>

class DStateButton;
class User;

// The name cell of a roster dialog row: it carries the member's identity (RosterRows), shows
// the name and holds the row's six state buttons (stage, microphone, camera, seat, trophy,
// pen) in "kPerformWidget", hidden until the pointer is over the row.  The buttons act on
// Roomcore with the member record the row was built with; the seat button asks the dialog,
// which decides whether the student may take a seat.
class RosterUserCell : public QWidget
{
    Q_OBJECT
public:
    explicit RosterUserCell(const User &user, QWidget *parent = nullptr);

signals:
    // The seat button was clicked and shows state now (1 seat the student, 0 take it out).
    void goOnClicked(DStateButton *button, const QString &userId, int state);
};
