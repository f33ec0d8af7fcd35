/*
 * Plays the students of a class to the teacher's client and reads the outcome back from a roster
 * table. enter() comes first, as it resets the room and lists the students; join(), leave() and
 * reportDevice() then deliver "member" messages in a student's name. The per-student readers look
 * a row up by user id each time, so they hold whatever order the table is sorted in.
 * nameColourRows() and checkNameColour() are the data and the body of one data-driven test.
 */
#include "rosterclass.h"

#include "BaseWidgets/dstatebutton.h"
#include "roomcore/membermanager.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/usermanager.h"

#include <QImage>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

namespace RosterClass {

namespace {

QWidget *nameCell(const QTableWidget *table, int row)
{
    // Column 1 holds the name cell, a widget that carries the user id and the nickname as the
    // properties "userId" and "niciName".
    return table->cellWidget(row, 1);
}

int rowOf(const QTableWidget *table, const QString &userId)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        if (nameCell(table, row) && nameCell(table, row)->property("userId") == userId)
            return row;
    }
    return -1;
}

// Whether the row's name "nick_name" (the name cell or a label in it) is drawn with pixels
// of that colour.
bool nameDrawnIn(const QTableWidget *table, const QString &userId, const QColor &colour)
{
    const int row = rowOf(table, userId);
    QWidget *cell = row < 0 ? nullptr : nameCell(table, row);
    if (!cell)
        return false;
    auto *name = cell->objectName() == QLatin1String("nick_name")
        ? qobject_cast<QLabel *>(cell)
        : cell->findChild<QLabel *>(QStringLiteral("nick_name"));
    if (!name)
        return false;
    const QImage drawn = name->grab().toImage();
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            // One pixel of the exact colour is enough, since the smoothed edges of letters are
            // blends that match neither colour. rgb() leaves the alpha out of the comparison.
            if (drawn.pixelColor(x, y).rgb() == colour.rgb())
                return true;
        }
    }
    return false;
}

} // namespace

QString studentId(int number)
{
    // Padding to three digits makes text order equal number order up to 999: 7 gives s007, 12
    // gives s012.
    return QStringLiteral("s%1").arg(number, 3, 10, QLatin1Char('0'));
}

QString studentName(int number)
{
    return QStringLiteral("Student %1").arg(number, 3, 10, QLatin1Char('0'));
}

void enter(int students)
{
    RoomcoreTesting::resetRoom();
    UserManager *user = UserManager::instance();
    user->setTeacherId(QStringLiteral("t1"));
    user->setUserId(QStringLiteral("t1"));
    user->setNickName(QStringLiteral("Teacher"));
    user->setRole(1);
    RoomcoreTesting::listInRoster(QStringLiteral("t1"), QStringLiteral("Teacher"), 1);
    for (int number = 1; number <= students; ++number)
        RoomcoreTesting::listInRoster(studentId(number), studentName(number));
    MemberManager::instance()->syncMembers();
    RoomcoreTesting::settleSync();
    // Cleared only after the sync has settled, so that a test finds just what happened after
    // enter() and not the traffic of the set-up.
    RoomcoreTesting::clearJournal();
    RoomcoreTesting::clearEvents();
    RoomcoreTesting::clearReports();
}

void join(const QString &userId, const QJsonObject &extra)
{
    QJsonObject body = extra;
    // Inserted after the copy, so this id replaces a "userId" given in the extra fields.
    body.insert(QStringLiteral("userId"), userId);
    RoomcoreTesting::receiveFromMember(userId, QStringLiteral("member"), QStringLiteral("join"),
                                       body);
}

void leave(const QString &userId)
{
    RoomcoreTesting::receiveFromMember(userId, QStringLiteral("member"), QStringLiteral("leave"),
                                       { { QStringLiteral("userId"), userId } });
}

void reportDevice(const QString &userId, const QJsonObject &device)
{
    QJsonObject body = device;
    body.insert(QStringLiteral("userId"), userId);
    RoomcoreTesting::receiveFromMember(userId, QStringLiteral("member"), QStringLiteral("device"),
                                       body);
}

QStringList names(const QTableWidget *table)
{
    QStringList result;
    // Every row must have its name cell here, whereas rowOf() passes over rows without one.
    for (int row = 0; row < table->rowCount(); ++row)
        result << nameCell(table, row)->property("niciName").toString();
    return result;
}

QStringList shownNames(const QTableWidget *table)
{
    QStringList result;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (!table->isRowHidden(row))
            result << nameCell(table, row)->property("niciName").toString();
    }
    return result;
}

DStateButton *button(const QTableWidget *table, const QString &userId, const char *name)
{
    const int row = rowOf(table, userId);
    for (int column = 0; row >= 0 && column < table->columnCount(); ++column) {
        if (QWidget *cell = table->cellWidget(row, column)) {
            // findChild() searches below the cell widget, so a button that is itself the cell
            // widget would not be found.
            if (auto *found = cell->findChild<DStateButton *>(QLatin1String(name)))
                return found;
        }
    }
    return nullptr;
}

int count(const QTableWidget *table, const QString &userId, int column)
{
    const int row = rowOf(table, userId);
    const QTableWidgetItem *item = row < 0 ? nullptr : table->item(row, column);
    // -1 means no such row or no item, which keeps both apart from a real count of 0.
    return item ? item->data(Qt::DisplayRole).toInt() : -1;
}

void nameColourRows()
{
    QTest::addColumn<int>("foreground");
    QTest::addColumn<QColor>("drawn");
    QTest::addColumn<QColor>("notDrawn");
    const QColor white(0xff, 0xff, 0xff);
    const QColor orange(0xff, 0x98, 0x30);
    // Each row names the wrong colour too, so a name drawn partly in both fails.
    QTest::newRow("class window in front") << 1 << white << orange;
    QTest::newRow("class window behind others") << 0 << orange << white;
}

void checkNameColour(const QTableWidget *table)
{
    QFETCH(int, foreground);
    QFETCH(QColor, drawn);
    QFETCH(QColor, notDrawn);
    const QString id = studentId(1);
    // The join carries the opposite value, so the expected colour depends on the report being
    // applied: for foreground 1 the student joins with 0, reports 1, and the name must hold white
    // pixels and no orange ones. Student 1 must already be in the table, and nothing waits between
    // the report and the checks.
    join(id, { { "foreground", 1 - foreground } });
    reportDevice(id, { { "foreground", foreground } });
    QVERIFY(nameDrawnIn(table, id, drawn));
    QVERIFY(!nameDrawnIn(table, id, notDrawn));
}

} // namespace RosterClass
