#pragma once

#include "chatpanel.h"
#include "screendriver.h"

#include <QRect>
#include <QString>

class ClassClient;
class Journey;

// The teacher's chat column: where the seats sit in a row above the board, the teacher's
// classroom window keeps the chat at its right edge, a column of the chat pages' face with
// a row of tabs at its top (the roster, the discussion, the questions) and the input at
// its bottom.  Used and read as a user would, from captures of the classroom window; the
// captures it takes are kept for the journey's step.
class ChatColumn
{
public:
    explicit ChatColumn(Journey &journey);

    // Finds the column in the classroom window and clicks its second tab (the
    // discussion), then waits until the page's input shows; false when there is no column
    // or no input.
    bool open(const ClassClient &client, const TopWindow &classroom);
    // The column's place in the classroom window.
    QRect area() const { return m_area; }

    // Clicks into the input, types the text (ASCII) and sends it with Return.
    bool say(const QString &text);
    ChatPanel::Shown shown(const QString &label);

    // The column in a capture of a classroom window: the widest area of the chat pages'
    // face that reaches down the window's right part; null when there is none.
    static QRect findColumn(const QImage &room);
    // The labels of the tab row at the top of the column, left to right.
    static QVector<QRect> tabLabels(const QImage &room, const QRect &column);

private:
    QImage keep(const QString &what);
    // The column found along one row of the capture; null when that row shows none.
    static QRect findColumnAlong(const QImage &room, int y);

    Journey &m_journey;
    QString m_who;
    TopWindow m_room;
    QRect m_area;
};
