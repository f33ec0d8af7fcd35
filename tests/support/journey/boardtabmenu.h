#pragma once

#include "screendriver.h"

#include <QRect>
#include <QString>

class ClassClient;
class Journey;

// The menu of the "+" after the teacher's board tabs and the dialog its board entries open:
// the menu is opened by a click on the "+", the entry lit under the pointer and clicked, as
// a user does; the entries lie one under the other, 36 px each, between margins of 10 px.
// The room of the journeys offers five: screen share, mirroring, Go, chess, and PDF (the
// room has documents; its cloud disk is off).
class BoardTabMenu
{
public:
    static constexpr int kEntries = 5;
    static constexpr int kGoEntry = 2;
    static constexpr int kChessEntry = 3;

    explicit BoardTabMenu(Journey &journey);

    // Clicks the "+" (in the classroom window's coordinates), then the entry (counted from
    // 0 at the top) once it lights up, and waits for the dialog that asks for the board
    // page's title and address; what names the entry in the captures and the reason.
    // Invalid, with the reason in error(), when either does not show.
    TopWindow openBoardPage(const ClassClient &teacher, const TopWindow &classroom,
                            const QRect &addButton, int entry, const QString &what);
    // Clicks the dialog's send button (orange, in its lower half); false with the reason
    // in error() when it shows none.
    bool send(const TopWindow &dialog, const QString &what);
    QString error() const { return m_error; }

private:
    Journey &m_journey;
    QString m_error;
};
