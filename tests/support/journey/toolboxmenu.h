#pragma once

#include "screendriver.h"

#include <QColor>
#include <QString>

class Journey;

// The teacher's tool box on the classroom's tool bar: its button found by its picture, its
// menu opened by resting the pointer on the button, one entry lit under the pointer and
// clicked, as a user does (the menu opens while the pointer is on the button and stays while
// it is on the menu).
class ToolBoxMenu
{
public:
    explicit ToolBoxMenu(Journey &journey);

    // Opens the tool box of the classroom and clicks the entry aboveLast entries above the
    // menu's last one (0: the last); what names the entry in the captures and the reason.
    // False with the reason in error().
    bool choose(const TopWindow &classroom, int aboveLast, const QString &what);
    QString error() const { return m_error; }

    // The face of the board's menus (the tool box's and the tab bar's "+"), opaque, as
    // drawn over anything on the board.
    static QColor menuFace() { return QColor(14, 11, 31); }

private:
    Journey &m_journey;
    QString m_error;
};
