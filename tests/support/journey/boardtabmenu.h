#pragma once

#include "screendriver.h"

#include <QJsonObject>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

class ClassClient;
class Journey;

// The menu of the "+" after the teacher's board tabs and the dialog its board entries open:
// the menu is opened by a click on the "+", the entry lit under the pointer and clicked, as
// a user does; the entries lie one under the other, about 37 px each, between margins of
// 10 px.  Which entries it shows depends on the room: the cloud disk's only when the room
// enables it, PDF only when the room has documents.  Journeys name the entry; its row is
// worked out here from the teacher's room, so an entry the room adds moves no journey's
// click.
class BoardTabMenu
{
public:
    // In the menu's order, top to bottom.
    enum Entry { ScreenShare, Mirroring, CloudDisk, Go, Chess, Pdf };

    explicit BoardTabMenu(Journey &journey);

    // The entries a room description shows, top to bottom.
    static QList<Entry> entriesOf(const QJsonObject &room);
    // The entries the teacher's room shows (the embedded room when the client names none);
    // none when the room description cannot be read.
    static QList<Entry> entriesOf(const ClassClient &teacher);
    // From the centre of the "+" to the middle of the entry's row (the menu opens just below
    // the "+"); a null point when the teacher's room does not show the entry.
    static QPoint entryFromPointer(const ClassClient &teacher, Entry entry);

    // Clicks the "+" (in the classroom window's coordinates), then the entry once it lights
    // up; what names the entry in the captures and the reason.  False, with the reason in
    // error(), when the menu or the entry does not show.
    bool choose(const ClassClient &teacher, const TopWindow &classroom, const QRect &addButton,
                Entry entry, const QString &what);
    // choose(), then waits for the dialog that asks for the board page's title and address.
    // Invalid, with the reason in error(), when either does not show.
    TopWindow openBoardPage(const ClassClient &teacher, const TopWindow &classroom,
                            const QRect &addButton, Entry entry, const QString &what);
    // Clicks the dialog's send button (orange, in its lower half); false with the reason
    // in error() when it shows none.
    bool send(const TopWindow &dialog, const QString &what);
    QString error() const { return m_error; }

private:
    Journey &m_journey;
    QString m_error;
};
