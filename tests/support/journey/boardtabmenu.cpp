#include "boardtabmenu.h"

#include "classclient.h"
#include "imageprobe.h"
#include "journey.h"
#include "toolboxmenu.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QColor kMenuEntryLit(0x41, 0x38, 0x70);
const int kMenuMargin = 10;
// The menu's face is a little translucent: where it lies over the dark band above the slide
// it is darker, so its top is not found by its face; the entries are counted up from its
// bottom, which lies over the slide.
const int kMenuEntryHeight = 37;
// The first entry's middle lies this far below the centre of the "+".
const int kFirstEntryFromPointer = 33;

// The dialog that asks for the page's title and address (400 x 335, a shadow around it).
const QSize kDialogSize(400, 335);
const int kShadowMargins = 16;
const QColor kOrange(0xEF, 0x90, 0x35);

} // namespace

BoardTabMenu::BoardTabMenu(Journey &journey)
    : m_journey(journey)
{ }

QList<BoardTabMenu::Entry> BoardTabMenu::entriesOf(const QJsonObject &room)
{
    QList<Entry> shown { ScreenShare, Mirroring };
    if (room.value(QStringLiteral("cloudDiskEnabled")).toBool())
        shown << CloudDisk;
    shown << Go << Chess;
    if (!room.value(QStringLiteral("documents")).toArray().isEmpty())
        shown << Pdf;
    return shown;
}

QList<BoardTabMenu::Entry> BoardTabMenu::entriesOf(const ClassClient &teacher)
{
    const QString path = teacher.spec().roomFile.isEmpty() ? QStringLiteral(":/room/localroom.json")
                                                           : teacher.spec().roomFile;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject room = QJsonDocument::fromJson(file.readAll()).object();
    return room.isEmpty() ? QList<Entry>() : entriesOf(room);
}

QPoint BoardTabMenu::entryFromPointer(const ClassClient &teacher, Entry entry)
{
    const int row = entriesOf(teacher).indexOf(entry);
    return row < 0 ? QPoint() : QPoint(0, kFirstEntryFromPointer + row * kMenuEntryHeight);
}

bool BoardTabMenu::choose(const ClassClient &teacher, const TopWindow &classroom,
                          const QRect &addButton, Entry entry, const QString &what)
{
    const QList<Entry> entries = entriesOf(teacher);
    const int count = entries.size();
    const int row = entries.indexOf(entry);
    if (row < 0) {
        m_error = entries.isEmpty()
            ? QStringLiteral("the teacher's room description cannot be read")
            : QStringLiteral("the teacher's room shows no %1 entry in the tab menu").arg(what);
        return false;
    }
    ScreenDriver &screen = m_journey.screen();
    const QPoint origin = classroom.geometry.topLeft();
    screen.click(origin + addButton.center());

    // The menu opens below the board's tabs; the pointer rests on the entry until it
    // lights up.
    QRect menu;
    QPoint place;
    int nudge = 0;
    const bool lit = m_journey.waitForPicture(
        classroom, QStringLiteral("teacher, the tab menu, ") + what,
        [&](const QImage &seen) {
            // Near the "+" only: the roster column beside the board has panels of the
            // same face.
            const QRect below(addButton.center().x() - 300, addButton.top(), 600,
                              seen.height() / 2);
            // The face shows between and around the entries (a lit one has a colour of
            // its own, and the face beside it may change too): the menu is found once,
            // before an entry lights up, and kept.
            if (menu.height() < count * 25) {
                menu = QRect();
                for (const QRect &area :
                     ImageProbe::areasOf(seen, ToolBoxMenu::menuFace(), below, 8)) {
                    if (area.width() >= 80 && area.width() <= 160)
                        menu |= area;
                }
                if (menu.height() < count * 25)
                    return false;
            }
            // On the entry's empty right part, clear of its text.
            place = QPoint(menu.right() - 12,
                           menu.bottom() - kMenuMargin - (count - row) * kMenuEntryHeight
                               + kMenuEntryHeight / 2);
            if (ImageProbe::isAlike(ImageProbe::colorAt(seen, place), kMenuEntryLit, 8))
                return true;
            nudge = 1 - nudge;
            screen.moveMouse(origin + place + QPoint(nudge, 0));
            return false;
        },
        10000, 200);
    if (!lit) {
        m_error = QStringLiteral("the tab menu does not open under the \"+\" with %1 entries, "
                                 "or its %2 entry does not light up")
                      .arg(count)
                      .arg(what);
        return false;
    }
    screen.click(origin + place);
    return true;
}

TopWindow BoardTabMenu::openBoardPage(const ClassClient &teacher, const TopWindow &classroom,
                                      const QRect &addButton, Entry entry, const QString &what)
{
    if (!choose(teacher, classroom, addButton, entry, what))
        return TopWindow();
    const TopWindow dialog = m_journey.waitForWindow(
        teacher,
        [](const TopWindow &window) {
            const QSize size = window.geometry.size();
            return size == kDialogSize
                || size == kDialogSize + QSize(kShadowMargins, kShadowMargins - 2);
        },
        10000);
    if (!dialog.isValid())
        m_error = QStringLiteral("no dialog asks for the %1 page: %2")
                      .arg(what, m_journey.describeWindows());
    return dialog;
}

bool BoardTabMenu::send(const TopWindow &dialog, const QString &what)
{
    QRect button;
    const bool shown = m_journey.waitForPicture(
        dialog, QStringLiteral("teacher, the %1 page's title and address").arg(what),
        [&](const QImage &seen) {
            const QRect lowerHalf(0, seen.height() / 2, seen.width(), seen.height() / 2);
            for (const QRect &area : ImageProbe::areasOf(seen, kOrange, lowerHalf)) {
                if (area.width() >= 60 && area.height() >= 26)
                    button = area;
            }
            return !button.isNull();
        },
        5000);
    if (!shown) {
        m_error = QStringLiteral("the dialog shows no send button");
        return false;
    }
    m_journey.screen().click(dialog.geometry.topLeft() + button.center());
    return true;
}
