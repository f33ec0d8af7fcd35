// The text menus on their own: the teacher's size list and colour buttons, the student's
// size labels and swatches, what each reports and what each shows marked.

#include "Canvas/studenttextmenu.h"
#include "Canvas/textmenu.h"

#include "app/Controls/dpiutil.h"
#include "app/Controls/tcombobox.h"

#include <QAbstractItemView>
#include <QCursor>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// Puts a teacher's TextMenu and a StudentTextMenu side by side in one shown panel, works them with
// clicks and direct calls, and checks what they signal and what they show as marked. init() builds
// a new panel before each data row and cleanup() deletes it, so no choice carries over to the next
// row. The menus' parts are found by object name, and QSignalSpy objects record the signals. The
// teacher's marks are read from the buttons' checked state, the student's from the labels' style
// sheets.
class TestTextMenus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startsAtFortyAndRed();
    void sizeChoiceReportsItsValue_data();
    void sizeChoiceReportsItsValue();
    void colourButtonReportsItsIndex_data();
    void colourButtonReportsItsIndex();
    void closingTheListAwayFromTheMenuHidesIt_data();
    void closingTheListAwayFromTheMenuHidesIt();
    void studentSizeLabelMarksAndReports_data();
    void studentSizeLabelMarksAndReports();
    void studentResetMarksMiddleAndRedSilently();
    void studentSwatchMarksAndReports_data();
    void studentSwatchMarksAndReports();
    void studentSelectFontSizeOfNoLabelUnmarksAll();
    void studentMenuShowsOnlySizesAndSixColours();

private:
    QWidget *teacherChild(const QString &name) const { return m_menu->findChild<QWidget *>(name); }
    QLabel *studentLabel(const QString &name) const { return m_student->findChild<QLabel *>(name); }
    // A QLabel has no checked state, so the mark is recognised by the highlight colour in its
    // style sheet. The search is case-sensitive: a sheet with the same colour in lower case would
    // count as unmarked.
    static bool marked(QLabel *label)
    {
        return label->styleSheet().contains(QLatin1String("#F09035"));
    }

    // Owns both menus below, which are its children. Their pointers are valid only between init()
    // and cleanup().
    std::unique_ptr<QWidget> m_panel;
    TextMenu *m_menu = nullptr;
    StudentTextMenu *m_student = nullptr;
};

void TestTextMenus::initTestCase()
{
    DpiUtil::init();
}

void TestTextMenus::init()
{
    m_panel = std::make_unique<QWidget>();
    m_panel->resize(600, 400);
    m_menu = new TextMenu(m_panel.get());
    m_menu->move(50, 50);
    m_student = new StudentTextMenu(m_panel.get());
    m_student->move(300, 50);
    m_panel->show();
    // If the window is not exposed, init() fails and QTest skips the test function for that row.
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
}

void TestTextMenus::cleanup()
{
    m_panel.reset();
}

void TestTextMenus::startsAtFortyAndRed()
{
    auto *sizes = m_menu->findChild<TComboBox *>(QStringLiteral("comboBox"));
    QCOMPARE(sizes->count(), 6);
    QCOMPARE(sizes->currentText(), QStringLiteral("40"));
    // Compares each button with i == 2, so the loop proves both that red is checked and that the
    // other five are not.
    for (int i = 0; i < 6; ++i) {
        auto *button = m_menu->findChild<QPushButton *>(QStringLiteral("radio_color_%1").arg(i));
        QCOMPARE(button->isChecked(), i == 2);
    }
    QCOMPARE(m_menu->size(), QSize(112, 126));
    QCOMPARE(m_student->size(), QSize(144, 126));
    QVERIFY(!m_menu->isSizeListOpen());
}

void TestTextMenus::sizeChoiceReportsItsValue_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QList<int>>("reported");
    // The index is the row in the size list: 0 is 60, 2 is the starting 40 and 5 is 20. Choosing
    // 40 again changes nothing, hence the empty list in the last row.
    QTest::newRow("largest") << 0 << QList<int> { 60 };
    QTest::newRow("smallest") << 5 << QList<int> { 20 };
    QTest::newRow("the chosen one again") << 2 << QList<int> {};
}

void TestTextMenus::sizeChoiceReportsItsValue()
{
    QFETCH(int, index);
    QFETCH(QList<int>, reported);
    QSignalSpy sizes(m_menu, &TextMenu::fontSizeSelected);
    auto *box = m_menu->findChild<TComboBox *>(QStringLiteral("comboBox"));
    // As a user picks it from the open list.
    // Opened by a click on the size box.
    QCursor::setPos(box->mapToGlobal(box->rect().center()));
    box->showPopup();
    QVERIFY(m_menu->isSizeListOpen());
    QAbstractItemView *list = box->view();
    // An item view takes its mouse input on the viewport, and visualRect() gives the row's place
    // in viewport coordinates, so the two belong together.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualRect(list->model()->index(index, 0)).center());
    // Keeps the event loop running until the list has closed, as the closing may come later than
    // the click.
    QTRY_VERIFY(!m_menu->isSizeListOpen());
    // Collecting the values lets one comparison check both how many signals came and what they
    // carried.
    QList<int> got;
    for (const QList<QVariant> &args : sizes)
        got.append(args.first().toInt());
    QCOMPARE(got, reported);
}

void TestTextMenus::colourButtonReportsItsIndex_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < 6; ++i)
        QTest::newRow(qPrintable(QStringLiteral("button %1").arg(i))) << i;
}

void TestTextMenus::colourButtonReportsItsIndex()
{
    QFETCH(int, index);
    QSignalSpy colours(m_menu, &TextMenu::colorSelected);
    auto *button = m_menu->findChild<QPushButton *>(QStringLiteral("radio_color_%1").arg(index));
    QTest::mouseClick(button, Qt::LeftButton);
    // Row 2 clicks the button that is checked from the start and still expects one signal. The
    // size list differs: it stays silent when the current size is picked again.
    QCOMPARE(colours.size(), 1);
    QCOMPARE(colours.first().first().toInt(), index);
    QVERIFY(button->isChecked());
    // The buttons act as one group, so checking one has to uncheck the button that was checked
    // before.
    for (int i = 0; i < 6; ++i) {
        if (i != index)
            QVERIFY(!m_menu->findChild<QPushButton *>(QStringLiteral("radio_color_%1").arg(i))
                         ->isChecked());
    }
}

void TestTextMenus::closingTheListAwayFromTheMenuHidesIt_data()
{
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<bool>("staysOpen");
    // The menu measures 112 by 126. (56, 100) and (60, 30) lie inside it, x = 200 is past its
    // right edge and y = 160 is below its bottom.
    QTest::newRow("over the menu") << QPoint(56, 100) << true;
    QTest::newRow("over the size box") << QPoint(60, 30) << true;
    QTest::newRow("beside the menu") << QPoint(200, 100) << false;
    QTest::newRow("below the menu") << QPoint(56, 160) << false;
}

void TestTextMenus::closingTheListAwayFromTheMenuHidesIt()
{
    QFETCH(QPoint, pointer);
    QFETCH(bool, staysOpen);
    auto *box = m_menu->findChild<TComboBox *>(QStringLiteral("comboBox"));
    // Opened by a click on the size box.
    QCursor::setPos(box->mapToGlobal(box->rect().center()));
    box->showPopup();
    QVERIFY(m_menu->isSizeListOpen());
    // The pointer is given in the menu's coordinates.
    QCursor::setPos(m_menu->mapToGlobal(pointer));
    // The pointer must already be in place here, since its position decides whether the menu
    // stays. No event loop runs before the checks, so the menu has to be hidden by the time this
    // call returns.
    box->hidePopup();
    QVERIFY(!m_menu->isSizeListOpen());
    QCOMPARE(m_menu->isVisible(), staysOpen);
}

void TestTextMenus::studentSizeLabelMarksAndReports_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("size");
    // The student has three fixed sizes, and the smallest is 28, not the teacher's 20.
    QTest::newRow("big") << "radio_style_1" << 60;
    QTest::newRow("middle") << "radio_style_2" << 40;
    QTest::newRow("small") << "radio_style_3" << 28;
}

void TestTextMenus::studentSizeLabelMarksAndReports()
{
    QFETCH(QString, label);
    QFETCH(int, size);
    QSignalSpy sizes(m_student, &StudentTextMenu::fontSizeSelected);
    QTest::mouseClick(studentLabel(label), Qt::LeftButton);
    QCOMPARE(sizes.size(), 1);
    QCOMPARE(sizes.first().first().toInt(), size);
    // Checks all three labels against the clicked one. In the row "big" only radio_style_1 may be
    // marked, so a mark left on another label fails.
    for (int i = 1; i <= 3; ++i) {
        const QString name = QStringLiteral("radio_style_%1").arg(i);
        QCOMPARE(marked(studentLabel(name)), name == label);
    }
}

void TestTextMenus::studentResetMarksMiddleAndRedSilently()
{
    // Moves both marks away from middle and red first, so that the reset has something to undo.
    QTest::mouseClick(studentLabel(QStringLiteral("radio_style_1")), Qt::LeftButton);
    QTest::mouseClick(studentLabel(QStringLiteral("radio_color_5")), Qt::LeftButton);
    // The spies are made after the two clicks, so they count only what resetSelection() itself
    // emits.
    QSignalSpy sizes(m_student, &StudentTextMenu::fontSizeSelected);
    QSignalSpy colours(m_student, &StudentTextMenu::colorSelected);
    m_student->resetSelection();
    QVERIFY(!marked(studentLabel(QStringLiteral("radio_style_1"))));
    QVERIFY(marked(studentLabel(QStringLiteral("radio_style_2"))));
    QVERIFY(studentLabel(QStringLiteral("radio_color_2"))
                ->styleSheet()
                .contains(QLatin1String("red_select.png")));
    // The suffix alone is enough here, because the picture of a marked swatch ends in it whatever
    // its colour.
    QVERIFY(!studentLabel(QStringLiteral("radio_color_5"))
                 ->styleSheet()
                 .contains(QLatin1String("_select.png")));
    QCOMPARE(sizes.size(), 0);
    QCOMPARE(colours.size(), 0);
}

void TestTextMenus::studentSwatchMarksAndReports_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("picture");
    // Index 1 has no row of its own, but the loop in the test still checks in each row that its
    // swatch is unmarked.
    QTest::newRow("green") << 0 << "green_select.png";
    QTest::newRow("red") << 2 << "red_select.png";
    // The student's grey stands where the teacher's yellow is.
    QTest::newRow("grey at 3") << 3 << "gray_select.png";
    QTest::newRow("yellow at 4") << 4 << "yellow_select.png";
    QTest::newRow("white") << 5 << "white_select.png";
}

void TestTextMenus::studentSwatchMarksAndReports()
{
    QFETCH(int, index);
    QFETCH(QString, picture);
    QSignalSpy colours(m_student, &StudentTextMenu::colorSelected);
    QTest::mouseClick(studentLabel(QStringLiteral("radio_color_%1").arg(index)), Qt::LeftButton);
    QCOMPARE(colours.size(), 1);
    QCOMPARE(colours.first().first().toInt(), index);
    for (int i = 0; i < 6; ++i) {
        const QString sheet = studentLabel(QStringLiteral("radio_color_%1").arg(i))->styleSheet();
        // Exactly the clicked swatch may carry a selected picture; which picture it is gets
        // checked after the loop.
        QCOMPARE(sheet.contains(QLatin1String("_select.png")), i == index);
    }
    QVERIFY(
        studentLabel(QStringLiteral("radio_color_%1").arg(index))->styleSheet().contains(picture));
}

void TestTextMenus::studentSelectFontSizeOfNoLabelUnmarksAll()
{
    // 36 is none of 60, 40 and 28, so no label fits, and the previous mark must go rather than
    // stay on a wrong size.
    m_student->selectFontSize(36);
    for (int i = 1; i <= 3; ++i)
        QVERIFY(!marked(studentLabel(QStringLiteral("radio_style_%1").arg(i))));
}

void TestTextMenus::studentMenuShowsOnlySizesAndSixColours()
{
    // isVisible() is true only if a widget and its parents are shown, so without this the loop
    // could skip every label.
    m_student->show();
    int colours = 0;
    int sizes = 0;
    // findChildren() searches all levels, so a visible label under any other name is found and
    // fails the test.
    for (QLabel *label : m_student->findChildren<QLabel *>()) {
        if (!label->isVisible())
            continue;
        if (label->objectName().startsWith(QLatin1String("radio_color_")))
            ++colours;
        else if (label->objectName().startsWith(QLatin1String("radio_style_")))
            ++sizes;
        else
            QFAIL(qPrintable(QStringLiteral("unexpected %1").arg(label->objectName())));
    }
    QCOMPARE(colours, 6);
    QCOMPARE(sizes, 3);
    // findChild() returns hidden children too, so these two must not exist at all, not merely be
    // out of sight.
    QVERIFY(!m_student->findChild<QWidget *>(QStringLiteral("area_thumbtack")));
    QVERIFY(!m_student->findChild<QWidget *>(QStringLiteral("radio_style_0")));
}

// Creates the application object and runs the private slots in the order of their declaration.
QTEST_MAIN(TestTextMenus)
#include "tst_textmenus.moc"
