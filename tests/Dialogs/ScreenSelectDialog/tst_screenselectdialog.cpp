/*
 * Checks the share picker against a known desktop: two screens and six plain-coloured windows
 * owned by a helper process. The helper is started once with its windows described on the command
 * line, serves all tests, and ends when its input is closed. Each test builds its own dialog,
 * reads the items from the two grid layouts, and drives it with mouse clicks. The outcome is read
 * from the dialog result and from a spy on sigScreenSelect, whose arguments are a screen flag, a
 * window handle and a screen.
 */
#include "Dialogs/ScreenSelectDialog/screenselectdialog.h"
#include "Dialogs/ScreenSelectDialog/screenselectitem.h"
#include "Forms/ScreenShare/x11windows.h"

#include "app/Controls/dpiutil.h"
#include "paths/testpaths.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// One window the helper opens. The same table builds the helper's arguments and later serves as
// the expected title, size and colour of the item listed for it.
struct HelperWindow
{
    // Also the key by which a listed item is matched to its row, so titles must be unique.
    const char *title;
    // Written as "#rrggbb", which QColor parses when the thumbnail's centre pixel is compared.
    const char *colour;
    QRect geometry;
};

// Six windows of another program, all on the area both screens show.
const HelperWindow kWindows[] = {
    { "Share A", "#ff0000", QRect(20, 20, 200, 100) },
    { "Share B", "#00ff00", QRect(240, 20, 200, 100) },
    { "Share C", "#0000ff", QRect(460, 20, 200, 100) },
    { "Share D", "#ffff00", QRect(20, 200, 100, 200) },
    { "Share E", "#ff00ff", QRect(240, 200, 200, 100) },
    { "Share F", "#00ffff", QRect(460, 200, 200, 100) },
};

// Returns the cell as x = column, y = row, or (-1, -1) when the widget is not in the grid. The
// spans are fetched because getItemPosition needs somewhere to put them, and are then dropped.
QPoint gridPosition(QGridLayout *grid, QWidget *widget)
{
    const int index = grid->indexOf(widget);
    if (index < 0)
        return QPoint(-1, -1);
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    return QPoint(column, row);
}

// Every item as the picker lays them out: the screens' row, then the windows' grid.
QList<ScreenSelectItem *> items(ScreenSelectDialog &dialog)
{
    QList<ScreenSelectItem *> found;
    for (const char *name : { "desktop_gridlayout", "win_gridlayout" }) {
        auto *grid = dialog.findChild<QGridLayout *>(QLatin1String(name));
        // A layout that is not found contributes nothing, and cells holding something other than a
        // ScreenSelectItem are passed over, so the caller's size check is what catches a missing
        // grid.
        for (int i = 0; grid && i < grid->count(); ++i) {
            if (auto *item = qobject_cast<ScreenSelectItem *>(grid->itemAt(i)->widget()))
                found << item;
        }
    }
    return found;
}

// The items shown highlighted.
QList<ScreenSelectItem *> selectedItems(ScreenSelectDialog &dialog)
{
    QList<ScreenSelectItem *> found;
    for (ScreenSelectItem *item : items(dialog)) {
        if (item->isSelected())
            found << item;
    }
    return found;
}

} // namespace

// The helper process is a member because its windows have to outlive the single tests:
// initTestCase starts it, and cleanupTestCase ends it after the last one.
class TestScreenSelectDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void listsBothScreensAndTheOtherProgramsWindows();
    void opensWithThePrimaryScreenSelected();
    void acceptingAPreselectedSecondaryScreenSharesIt();
    void goneLastWindowKeepsWhatIsShownSelected();
    void clickingTheSelectedItemEmitsNothing();
    void windowHiddenBeforeTheStartRejects();

private:
    // Finds the first item with that title, or nullptr, which the caller has to check before
    // clicking it.
    ScreenSelectItem *item(ScreenSelectDialog &dialog, const QString &title)
    {
        for (ScreenSelectItem *candidate : items(dialog)) {
            if (candidate->windowInfo().title == title)
                return candidate;
        }
        return nullptr;
    }
    // Sends one line to the helper and waits for its "done". Output is gathered across reads
    // because the word may arrive in pieces. A timeout marks the test as failed but returns from
    // this function alone, so the calling test still runs on.
    void command(const QByteArray &line)
    {
        m_helper.write(line + '\n');
        QByteArray output;
        QTRY_VERIFY((output += m_helper.readAllStandardOutput()).contains("done"));
    }

    QProcess m_helper;
};

void TestScreenSelectDialog::initTestCase()
{
    DpiUtil::init();
    // The spies store signal arguments as QVariants, and the tests read them back as WId and
    // QScreen *, so both types have to be known to the meta-type system under these names.
    qRegisterMetaType<WId>("WId");
    qRegisterMetaType<QScreen *>("QScreen*");
    // The tests index screens 0 and 1 directly, so any other number of screens ends the run here.
    QCOMPARE(QGuiApplication::screens().size(), 2);
    QStringList arguments;
    for (const HelperWindow &window : kWindows) {
        const QRect &g = window.geometry;
        // One argument per window, as title:colour:x,y,width,height. The first row becomes "Share
        // A:#ff0000:20,20,200,100".
        arguments << QStringLiteral("%1:%2:%3,%4,%5,%6")
                         .arg(QString::fromLatin1(window.title), QString::fromLatin1(window.colour))
                         .arg(g.x())
                         .arg(g.y())
                         .arg(g.width())
                         .arg(g.height());
    }
    m_helper.start(TestPaths::builtPath("SHARE_WINDOW_HELPER_PATH"), arguments);
    QVERIFY(m_helper.waitForStarted(10000));
    QByteArray output;
    // Waiting also ends when the helper is no longer running, so one that exits early is reported
    // at once by the state check below rather than after 20 seconds.
    QTRY_VERIFY_WITH_TIMEOUT((output += m_helper.readAllStandardOutput()).contains("ready")
                                 || m_helper.state() != QProcess::Running,
                             20000);
    QCOMPARE(m_helper.state(), QProcess::Running);
}

void TestScreenSelectDialog::cleanupTestCase()
{
    // End of input is the helper's signal to quit. Without it, waitForFinished would run into its
    // timeout.
    m_helper.closeWriteChannel();
    QVERIFY(m_helper.waitForFinished(10000));
}

void TestScreenSelectDialog::listsBothScreensAndTheOtherProgramsWindows()
{
    ScreenSelectDialog dialog;
    auto *desktopGrid = dialog.findChild<QGridLayout *>(QStringLiteral("desktop_gridlayout"));
    auto *windowGrid = dialog.findChild<QGridLayout *>(QStringLiteral("win_gridlayout"));
    QVERIFY(desktopGrid && windowGrid);
    // An exact count, so a window listed twice, or any additional one, fails here.
    QCOMPARE(items(dialog).size(), 2 + 6);

    const QList<QScreen *> screens = QGuiApplication::screens();
    for (int i = 0; i < 2; ++i) {
        ScreenSelectItem *screenItem = items(dialog).at(i);
        QCOMPARE(screenItem->isWindowItem(), 0);
        QCOMPARE(screenItem->windowInfo().title, QStringLiteral("desktop%1").arg(i + 1));
        QCOMPARE(screenItem->windowInfo().screen, screens.at(i));
        // The item keeps the picture at full screen size. The reduced one is in its "image" label,
        // checked below.
        QCOMPARE(screenItem->windowInfo().thumbnail.size(), screens.at(i)->geometry().size());
        QCOMPARE(gridPosition(desktopGrid, screenItem), QPoint(i, 1));
        // Taller than the 124 x 72 box's proportions: 72 high.
        const QPixmap shown
            = screenItem->findChild<QLabel *>(QStringLiteral("image"))->pixmap(Qt::ReturnByValue);
        QCOMPARE(shown.height(), 72);
    }

    int index = 0;
    QStringList titles;
    // The first two items are the screens, so the windows start at 2.
    for (ScreenSelectItem *windowItem : items(dialog).mid(2)) {
        QCOMPARE(windowItem->isWindowItem(), 1);
        const WindowInfo &info = windowItem->windowInfo();
        titles << info.title;
        // Four windows to a row, starting in grid row 1: the sixth window, index 5, is in column 1
        // of row 2.
        QCOMPARE(gridPosition(windowGrid, windowItem), QPoint(index % 4, index / 4 + 1));
        ++index;
        // The row is looked up by title because the order in which the windows are listed is not
        // fixed by this test. For the same reason the titles are sorted before the final
        // comparison.
        const HelperWindow *source = nullptr;
        for (const HelperWindow &window : kWindows) {
            if (info.title == QLatin1String(window.title))
                source = &window;
        }
        QVERIFY(source);
        const QImage thumbnail = info.thumbnail.toImage();
        QCOMPARE(thumbnail.size(), source->geometry.size());
        // The windows have different colours, so the centre pixel shows that the picture belongs
        // to the window with this title.
        QCOMPARE(thumbnail.pixelColor(thumbnail.rect().center()), QColor(source->colour));
        const QPixmap shown
            = windowItem->findChild<QLabel *>(QStringLiteral("image"))->pixmap(Qt::ReturnByValue);
        // The box has a ratio of about 1.72. A 200 x 100 window has 2.0, so the width limits it;
        // "Share D", 100 x 200, has 0.5, so the height does.
        if (source->geometry.width() > source->geometry.height())
            QCOMPARE(shown.width(), 124); // 200 x 100 is wider than the box
        else
            QCOMPARE(shown.height(), 72);
        QVERIFY(windowItem->findChild<QLabel *>(QStringLiteral("lab_icon")));
    }
    titles.sort();
    QCOMPARE(titles,
             QStringList({ "Share A", "Share B", "Share C", "Share D", "Share E", "Share F" }));
}

void TestScreenSelectDialog::opensWithThePrimaryScreenSelected()
{
    ScreenSelectDialog dialog;
    // With neither a window nor a screen given, the primary screen is the expected selection.
    dialog.setCurrentWindow(true, 0, nullptr);
    ScreenSelectItem *primary = items(dialog).first();
    QCOMPARE(primary->windowInfo().screen, QGuiApplication::primaryScreen());
    QCOMPARE(selectedItems(dialog), QList<ScreenSelectItem *>({ primary }));
    // It is also what the start button shares.
    QSignalSpy selected(&dialog, &ScreenSelectDialog::sigScreenSelect);
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btn_start_share")),
                      Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The number of emissions is left open here; the last one decides what is shared.
    QVERIFY(!selected.isEmpty());
    QCOMPARE(selected.last().at(0).toBool(), true);
    QCOMPARE(selected.last().at(2).value<QScreen *>(), QGuiApplication::primaryScreen());
}

void TestScreenSelectDialog::acceptingAPreselectedSecondaryScreenSharesIt()
{
    ScreenSelectDialog dialog;
    QScreen *secondary = QGuiApplication::screens().at(1);
    dialog.setCurrentWindow(true, 0, secondary);
    // As the overlay does: it listens only after the pre-selection.
    QSignalSpy selected(&dialog, &ScreenSelectDialog::sigScreenSelect);
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btn_start_share")),
                      Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!selected.isEmpty());
    QCOMPARE(selected.last().at(0).toBool(), true);
    QCOMPARE(selected.last().at(1).value<WId>(), WId(0));
    QCOMPARE(selected.last().at(2).value<QScreen *>(), secondary);
}

void TestScreenSelectDialog::goneLastWindowKeepsWhatIsShownSelected()
{
    ScreenSelectDialog dialog;
    // The window shared last has closed since: no listed window has its handle.
    dialog.setCurrentWindow(false, WId(0x7ffffff0), nullptr);

    // Taken before the click, because the test does not say which item remains selected, just that
    // there is one and that it is the one shared.
    const QList<ScreenSelectItem *> shown = selectedItems(dialog);
    QCOMPARE(shown.size(), 1);

    QSignalSpy selected(&dialog, &ScreenSelectDialog::sigScreenSelect);
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btn_start_share")),
                      Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!selected.isEmpty());
    QCOMPARE(selected.last().at(2).value<QScreen *>(), shown.first()->windowInfo().screen);
}

void TestScreenSelectDialog::clickingTheSelectedItemEmitsNothing()
{
    ScreenSelectDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy selected(&dialog, &ScreenSelectDialog::sigScreenSelect);
    ScreenSelectItem *primary = items(dialog).at(0);
    ScreenSelectItem *secondary = items(dialog).at(1);
    // No selection was set beforehand: the first screen is already selected when the dialog opens,
    // so this click changes nothing.
    QTest::mouseClick(primary, Qt::LeftButton);
    QCOMPARE(selected.size(), 0);

    QTest::mouseClick(secondary, Qt::LeftButton);
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().at(2).value<QScreen *>(), QGuiApplication::screens().at(1));
    QCOMPARE(selectedItems(dialog), QList<ScreenSelectItem *>({ secondary }));
}

void TestScreenSelectDialog::windowHiddenBeforeTheStartRejects()
{
    ScreenSelectDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    ScreenSelectItem *windowItem = item(dialog, QStringLiteral("Share A"));
    QVERIFY(windowItem);
    QSignalSpy selected(&dialog, &ScreenSelectDialog::sigScreenSelect);
    QTest::mouseClick(windowItem, Qt::LeftButton);
    QCOMPARE(selected.size(), 1);
    // False marks a window, so the handle in the second argument is the one that counts.
    QCOMPARE(selected.first().at(0).toBool(), false);
    QCOMPARE(selected.first().at(1).value<WId>(), windowItem->windowInfo().window);

    command("hide Share A");
    // The helper answers from another process, so the window's state is polled until the hiding is
    // visible from here as well.
    QTRY_VERIFY(!X11Windows::isShown(windowItem->windowInfo().window));
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btn_start_share")),
                      Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // Still the one emission from the click on the item: the start button must not announce a
    // window that is no longer shown.
    QCOMPARE(selected.size(), 1);
}

// The test class is declared in this source file, so its generated moc code has to be included
// after it.
QTEST_MAIN(TestScreenSelectDialog)
#include "tst_screenselectdialog.moc"
