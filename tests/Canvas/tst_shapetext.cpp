// Text boxes as a user types into them.
#include "canvastestsupport.h"

#include "Canvas/shapetext.h"

#include "roomcore/roomcoretesting.h"
#include "roomcore/studentboardmanager.h"
#include "stavelog/stavelog.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>

using namespace CanvasTest;

// Plays a user at a text box: mouse and key events go to a shown canvas, then the box's text, the
// signals of its canvas control and the scene's shapes are checked. The room is set up once; init
// makes a fresh canvas for each test and data row, and cleanup destroys it. Most tests start with
// openTextBox, which leaves the new box in editing, and then type through the view, so the view
// must be active and focused first. Leaving a box is done by switching the tool, which decides
// whether its text is sent, erased or dropped.
class TestShapeText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void textStopsAt999Characters();
    void pasteIsPlainText();
    void lineHeightFollowsTheFont();
    void leavingTheBox_data();
    void leavingTheBox();
    void removedWhileEditing_data();
    void removedWhileEditing();
    void studentTextBoxIsReported();

private:
    // Clicks at a viewport point with the text tool and returns the newest shape, or null if there
    // is none or it is no text box. The pointer is only borrowed and must not be used once the box
    // has left the scene.
    ShapeText *openTextBox(const QPoint &at);
    void typeText(const QString &text);

    std::unique_ptr<CanvasView> m_view;
    // Counts up and is never reset, so every canvas gets a page name of its own: "text-1",
    // "text-2" and so on.
    int m_page = 0;
};

void TestShapeText::initTestCase()
{
    // The signal spies store arguments as QVariant; leavingTheBox reads the sent record back out
    // of one, which needs this type registered.
    qRegisterMetaType<CanvasProtocolPtr>();
    setUpRoom(1);
}

void TestShapeText::init()
{
    // Set again each time because studentTextBoxIsReported leaves the role at 0.
    UserManager::instance()->setRole(1);
    m_view = showCanvas(QStringLiteral("text-%1").arg(++m_page), QSize(930, 523));
    QVERIFY(m_view);
    // Key events reach a box only through a focused view in an active window. If activation fails,
    // the QVERIFY stops the test here and not later with text missing.
    QApplication::setActiveWindow(m_view.get());
    QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
    m_view->setFocus();
}

void TestShapeText::cleanup()
{
    m_view.reset();
}

ShapeText *TestShapeText::openTextBox(const QPoint &at)
{
    m_view->setShapeType(static_cast<int>(ShapeType::Text));
    press(m_view->viewport(), at);
    release(m_view->viewport(), at);
    const QList<QGraphicsItem *> &items = m_view->canvasScene()->shapeItems();
    return items.isEmpty() ? nullptr : dynamic_cast<ShapeText *>(items.last());
}

void TestShapeText::typeText(const QString &text)
{
    // The keys go to the view, not to the box, so they land in whichever item has the scene's
    // focus.
    QTest::keyClicks(m_view.get(), text);
}

void TestShapeText::textStopsAt999Characters()
{
    ShapeText *text = openTextBox(QPoint(100, 100));
    QVERIFY(text);
    QVERIFY(text->isEditing());
    // 998 characters leave room for one more: of "bcd" the b becomes the 999th and c and d are
    // dropped.
    typeText(QString(998, QLatin1Char('a')));
    typeText(QStringLiteral("bcd"));
    QCOMPARE(text->toPlainText().size(), 999);
    QVERIFY(text->toPlainText().endsWith(QLatin1Char('b')));

    // A long paste is cut at the end too.
    text->setText(QString());
    QApplication::clipboard()->setText(QString(1500, QLatin1Char('z')));
    QTest::keyClick(m_view.get(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(text->toPlainText(), QString(999, QLatin1Char('z')));
}

void TestShapeText::pasteIsPlainText()
{
    ShapeText *text = openTextBox(QPoint(100, 100));
    QVERIFY(text);
    // The clipboard takes ownership of the mime data. It carries both forms, so the paste has a
    // real choice between styled and plain text.
    auto *mime = new QMimeData;
    mime->setHtml(QStringLiteral("<b style=\"color:#00ff00\">bold</b> words"));
    mime->setText(QStringLiteral("bold words"));
    QApplication::clipboard()->setMimeData(mime);
    // Typed first to show that the paste goes in at the cursor and keeps what is already there.
    typeText(QStringLiteral(">"));
    QTest::keyClick(m_view.get(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(text->toPlainText(), QStringLiteral(">bold words"));
    const QString html = text->document()->toHtml();
    // Qt versions differ in the number toHtml writes for bold, so both are ruled out.
    QVERIFY(!html.contains(QLatin1String("font-weight:600")));
    QVERIFY(!html.contains(QLatin1String("font-weight:700")));
    QVERIFY(!html.contains(QLatin1String("#00ff00")));
}

void TestShapeText::lineHeightFollowsTheFont()
{
    ShapeText text;
    text.setTextSize(30, 30.0);
    text.setText(QStringLiteral("first\nsecond\nthird"));
    QAbstractTextDocumentLayout *layout = text.document()->documentLayout();
    const QTextBlock first = text.document()->begin();
    const QTextBlock second = first.next();
    const QTextBlock third = second.next();
    // Lines are 1.2 times the pixel size apart: 30 * 1.2 = 36. Both gaps are measured, so a
    // spacing that held only after the first line would fail.
    QCOMPARE(layout->blockBoundingRect(second).top() - layout->blockBoundingRect(first).top(),
             36.0);
    QCOMPARE(layout->blockBoundingRect(third).top() - layout->blockBoundingRect(second).top(),
             36.0);
    QCOMPARE(text.textSize(), 30);
    QCOMPARE(text.font().pixelSize(), 30);
}

void TestShapeText::leavingTheBox_data()
{
    QTest::addColumn<QString>("firstText");
    QTest::addColumn<bool>("reopen");
    QTest::addColumn<QString>("secondText");
    // Counts signals over the whole row, first closing and reopening together.
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("erased");
    QTest::addColumn<bool>("kept");
    QTest::newRow("new text is sent as new") << "hello" << false << "" << 1 << 0 << true;
    QTest::newRow("new empty text vanishes unsent") << "" << false << "" << 0 << 0 << false;
    // The first closing sends "hi", hence one add; the second finds the box empty and erases it,
    // with no further add.
    QTest::newRow("old text emptied is erased") << "hi" << true << "" << 1 << 1 << false;
    // Two adds, one per closing. The box is the same one, so the second record is not marked new.
    QTest::newRow("old text edited is sent again") << "hi" << true << "!" << 2 << 0 << true;
}

void TestShapeText::leavingTheBox()
{
    QFETCH(QString, firstText);
    QFETCH(bool, reopen);
    QFETCH(QString, secondText);
    QFETCH(int, added);
    QFETCH(int, erased);
    QFETCH(bool, kept);
    // The spies start before the box exists, so anything sent on opening or while typing would be
    // counted too.
    QSignalSpy adds(m_view->canvasControl(), &ICanvasControl::onAddShape);
    QSignalSpy erases(m_view->canvasControl(), &ICanvasControl::onEraseShape);

    ShapeText *text = openTextBox(QPoint(100, 100));
    QVERIFY(text);
    typeText(firstText);
    m_view->setShapeType(static_cast<int>(ShapeType::Select)); // ends the editing
    if (reopen) {
        QCOMPARE(adds.count(), 1);
        // The box's size depends on its text, so the click point is taken from the box's centre
        // and not from where it was opened.
        const QPoint inside = m_view->mapFromScene(text->sceneBoundingRect().center());
        press(m_view->viewport(), inside);
        release(m_view->viewport(), inside);
        QTest::mouseDClick(windowOf(m_view->viewport()), Qt::LeftButton, Qt::NoModifier,
                           toWindow(m_view->viewport(), inside));
        QVERIFY(text->isEditing());
        // With all selected, typing replaces the old text: "hi" becomes "!", not "hi!". An empty
        // second text needs Backspace to delete the selection.
        QTest::keyClick(m_view.get(), Qt::Key_A, Qt::ControlModifier);
        if (secondText.isEmpty())
            QTest::keyClick(m_view.get(), Qt::Key_Backspace);
        else
            typeText(secondText);
        m_view->setShapeType(static_cast<int>(ShapeType::Pen));
    }
    QCOMPARE(adds.count(), added);
    QCOMPARE(erases.count(), erased);
    QCOMPARE(m_view->canvasScene()->shapeItems().size(), kept ? 1 : 0);
    if (added > 0) {
        const auto record = std::dynamic_pointer_cast<CanvasTextProtocol>(
            adds.last().at(1).value<CanvasProtocolPtr>());
        QVERIFY(record);
        // Only a first sending is new. With two adds, the last record is the edited one and must
        // say false.
        QCOMPARE(record->isNew, added == 1);
        QCOMPARE(record->size, 40);
        // In the emptied row the last record is still the one from the first closing, so it holds
        // "hi".
        QCOMPARE(record->text, reopen && !secondText.isEmpty() ? secondText : firstText);
        QVERIFY(record->rect.width() > 0);
    }
}

void TestShapeText::removedWhileEditing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("clearPage");
    // What others erased or cleared is not sent back, and the box goes only once.
    QTest::newRow("empty box erased by others") << "" << false;
    QTest::newRow("written box erased by others") << "words" << false;
    QTest::newRow("empty box on a page cleared by others") << "" << true;
    QTest::newRow("written box on a page cleared by others") << "words" << true;
}

void TestShapeText::removedWhileEditing()
{
    QFETCH(QString, typed);
    QFETCH(bool, clearPage);
    ShapeText *text = openTextBox(QPoint(100, 100));
    QVERIFY(text);
    QVERIFY(text->hasFocus());
    typeText(typed);
    // Made after the typing, so they count only what the removal itself sets off. A box losing
    // focus as it goes must not send its text or erase itself again.
    QSignalSpy adds(m_view->canvasControl(), &ICanvasControl::onAddShape);
    QSignalSpy erases(m_view->canvasControl(), &ICanvasControl::onEraseShape);
    QSignalSpy clears(m_view->canvasControl(), &ICanvasControl::onClearBoard);
    ICanvasControl *control = m_view->canvasControl();
    if (clearPage)
        control->clearBoard(false);
    else
        control->eraseShape(QString(), text->id(), false, false);
    QCOMPARE(adds.count(), 0);
    QCOMPARE(erases.count(), 0);
    QCOMPARE(clears.count(), 0);
    QVERIFY(m_view->canvasScene()->shapeItems().isEmpty());
    // The scene must not go on holding focus on a box that has been removed.
    QCOMPARE(m_view->canvasScene()->focusItem(), nullptr);
}

void TestShapeText::studentTextBoxIsReported()
{
    RoomcoreTesting::setRecording(true);
    RoomcoreTesting::clearReports();
    ShapeText *teacherText = openTextBox(QPoint(100, 100));
    QVERIFY(teacherText);
    // The same action under role 1 reports nothing, so the single report below comes from the
    // student's box.
    QVERIFY(RoomcoreTesting::reports().isEmpty());

    // The role changes before the second canvas is made, so that canvas is built as a student's.
    UserManager::instance()->setRole(0);
    auto student = showCanvas(QStringLiteral("student-text"), QSize(930, 523));
    QVERIFY(student);
    // Gives the pen to id 7; the box opened next carries that same id.
    emit StudentBoardManager::instance()->onChangePenAuth(true, 7);
    student->setShapeType(static_cast<int>(ShapeType::Text));
    press(student->viewport(), QPoint(200, 200));
    release(student->viewport(), QPoint(200, 200));
    QCOMPARE(student->canvasScene()->shapeItems().size(), 1);
    QCOMPARE(dynamic_cast<ShapeText *>(student->canvasScene()->shapeItems().first())->id(), 7);
    const QVector<Stavelog::Report> reports = RoomcoreTesting::reports();
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.first().event, QStringLiteral("click_button"));
    QCOMPARE(reports.first().json, QStringLiteral("{\"button_name\":\"学生添加文本框\"}"));
    // Takes the pen back, since the manager is shared by the whole process.
    emit StudentBoardManager::instance()->onChangePenAuth(false, 7);
}

QTEST_MAIN(TestShapeText)
#include "tst_shapetext.moc"
