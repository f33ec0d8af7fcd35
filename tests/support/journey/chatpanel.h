#pragma once

#include "screendriver.h"

#include <QImage>
#include <QString>

class ClassClient;
class Journey;

// The floating chat panel of a classroom window, which the round chat button at the
// window's lower right opens (a window of its own), used and read as a user would: its
// input at the bottom, its close button at the top right, and its messages, each a line
// with the sender's name (the teacher's in orange, anyone else's in grey) over a line of
// text in white.  The captures it takes are kept for the journey's step.
class ChatPanel
{
public:
    struct Shown
    {
        int messages = 0; // lines of message text
        int fromTeacher = 0; // of them, under the teacher's name

        bool operator==(const Shown &other) const
        {
            return messages == other.messages && fromTeacher == other.fromTeacher;
        }
    };

    explicit ChatPanel(Journey &journey);

    // Clicks the client's chat button (found by its picture) and waits until the panel
    // it opens has painted its face; false when there is no button or no panel.
    bool open(const ClassClient &client, const TopWindow &classroom);
    const TopWindow &window() const { return m_window; }

    // Clicks into the input, types the text (ASCII) and sends it with Return; false when
    // the input is not where it should be.
    bool say(const QString &text);
    // What the panel shows now.
    Shown shown(const QString &label);
    // What a chat page drawn in the area of the capture shows (the floating panel's, the
    // teacher's chat column's: tabs at the top, the input at the bottom).
    static Shown shownIn(const QImage &capture, const QRect &page);
    // Clicks the close button (found by its picture) and waits until the panel is gone.
    bool close();

private:
    QImage keep(const QString &what);

    Journey &m_journey;
    QString m_who;
    TopWindow m_window;
};
