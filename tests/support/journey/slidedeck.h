#pragma once

#include "screendriver.h"

#include <QImage>
#include <QRect>
#include <QString>

class Journey;

// The class's slide deck (our demo deck) as a classroom window shows it, read and turned
// as a user would.  The deck fills the slide page with its dark page colour around a
// light slide 6 % in from each edge; the slide's title (dark violet letters) is at its top
// left and its page number ("n / 5") at its bottom right.  The teacher's page box, at the
// bottom left of his slide page, turns the deck to the slide whose number is typed in it.
// The captures it takes are kept for the journey's step.
class SlideDeck
{
public:
    explicit SlideDeck(Journey &journey);

    // The slide page in a capture of a classroom window: the largest area of the deck's
    // page colour, at least half the window wide; null while the deck is not shown.
    static QRect pageOf(const QImage &capture);
    static QRect slideOf(const QRect &page);
    // Where the slide's title and its page number are written.
    static QRect titleOf(const QRect &page);
    static QRect pageNumberOf(const QRect &page);
    // The smallest rectangle holding the title's letters; null when there are none.
    static QRect titleLetters(const QImage &capture, const QRect &page);

    // Waits until the window shows the slide page and its title and page number stand
    // still; the capture then (kept under the label), null when they do not within the
    // time.  The page is handed back where asked.
    QImage settled(const TopWindow &room, const QString &label, QRect *page = nullptr,
                   int timeoutMs = 30000);

    // The teacher turns his deck, shown in the room on the page, to the slide of the
    // number (from 1) by his page box: he clicks the box, which selects its number, types
    // the number and presses Return.  False with the reason in error() when the box shows
    // no number, is not where it should be, or does not select.
    bool typePageNumber(const TopWindow &room, const QRect &page, int number);

    QString error() const { return m_error; }

private:
    Journey &m_journey;
    QString m_error;
};
