// The canvas over a PDF page: the teacher's page and a student's page in one process, each
// through its controller and its role's PDF manager on the loopback channel.  A generated
// two-page document is rendered behind the canvas, strokes stay on the page they were drawn
// on, only the teacher's drawing and scrolling go out, and the document goes with the page.

#include "Forms/Board/Controller/pdfcanvascontroller.h"

#include "../Module/Pdf/twopagepdf.h"
#include "boarddrawing.h"

#include "Canvas/canvasconfig.h"
#include "Canvas/canvasscene.h"
#include "Canvas/canvasview.h"
#include "app/Controls/dpiutil.h"

#include "roomcore/datacenter.h"
#include "roomcore/pdfmanager.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/studentpdfmanager.h"
#include "roomcore/usermanager.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

using BoardDrawing::describePage;
using BoardDrawing::draw;

namespace {

// Both host widgets get this size, and the rendering test derives its sample points from it: x is
// 620 / 2 = 310 and the lower sample lies at y = 400 - 20 = 380.
constexpr int kPageWidth = 620;
constexpr int kPageHeight = 400;

} // namespace

// Both controllers live in one process, so a test acts on one side and reads the other side's
// scene directly. What went out is counted through RoomcoreTesting, and what arrives is awaited
// with the QTRY macros because it may need the event loop.
class TestPdfCanvasController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void thePageIsRenderedBehindTheCanvas_data();
    void thePageIsRenderedBehindTheCanvas();
    void strokesStayOnTheirPage_data();
    void strokesStayOnTheirPage();
    void aStudentsDrawingStaysHome();
    void nothingLeavesBeforeAPageIsShown();
    void anOffsetScrollsThroughTheRange_data();
    void anOffsetScrollsThroughTheRange();
    void theTeachersScrollReachesTheStudent();
    void releaseLetsTheDocumentGo();

private:
    void loadBoth(int page);
    CanvasScene *teacherScene() const { return m_teacher->view()->canvasScene(); }
    CanvasScene *studentScene() const { return m_student->view()->canvasScene(); }
    int sentDrawing() const;

    // QTemporaryDir deletes its directory when destroyed, so the generated document stays readable
    // for as long as the test object lives.
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<QWidget> m_teacherPage;
    std::unique_ptr<QWidget> m_studentPage;
    std::unique_ptr<PdfCanvasController> m_teacher;
    std::unique_ptr<PdfCanvasController> m_student;
};

void TestPdfCanvasController::initTestCase()
{
    // Lets shape pointers travel as signal arguments through queued connections and QSignalSpy,
    // which need the type to be known to the meta-object system.
    qRegisterMetaType<CanvasProtocolPtr>();
    // As in the classroom window, whose layout is done before a page opens.
    CanvasConfig::instance()->setLayoutReady(true);
    m_path = m_dir.filePath(QStringLiteral("worksheet.pdf"));
    // The document is written once and only read afterwards; init opens this same file again for
    // both sides.
    QVERIFY(TwoPagePdf::write(m_path));
}

void TestPdfCanvasController::init()
{
    // The managers are singletons that outlive a case, so their state is reset before the role,
    // the ids and the model are set up anew.
    RoomcoreTesting::resetRoom();
    DpiUtil::init();
    UserManager::instance()->setRole(1);
    // The local user id equals the teacher id, so this process counts as the teacher's even though
    // it also hosts the student's page.
    UserManager::instance()->setUserId(QStringLiteral("t-1"));
    UserManager::instance()->setTeacherId(QStringLiteral("t-1"));
    auto model = std::make_shared<ClassroomModel>();
    model->shapeIdBlockSize = 100;
    DataCenter::instance()->setClassroomModel(model);

    m_teacherPage = std::make_unique<QWidget>();
    m_teacherPage->resize(kPageWidth, kPageHeight);
    m_studentPage = std::make_unique<QWidget>();
    m_studentPage->resize(kPageWidth, kPageHeight);
    m_teacher = std::make_unique<PdfCanvasController>(PdfManager::instance(),
                                                      CanvasController::Side::Teacher);
    m_student = std::make_unique<PdfCanvasController>(StudentPdfManager::instance(),
                                                      CanvasController::Side::Student);
    static int run = 0;
    const QString prefix = QStringLiteral("pdf%1").arg(++run); // fresh shape ids per case
    // Both sides get the same prefix within a case. As init also runs before each data row, the
    // three rows of strokesStayOnTheirPage use three different prefixes.
    for (auto *side : { m_teacher.get(), m_student.get() }) {
        QWidget *page = side == m_teacher.get() ? m_teacherPage.get() : m_studentPage.get();
        CanvasView *view = side->canvasView(page, prefix);
        QVERIFY(view);
        view->resize(page->size());
        side->setRenderRect(page->rect());
        QVERIFY(side->openDocument(m_path));
        QCOMPARE(side->pageCount(), 2);
    }
    m_teacherPage->show();
    m_studentPage->show();
    // A hidden widget holds back its resize and layout events until it is shown, and both the
    // scroll range and the grabbed picture depend on them.
    QVERIFY(QTest::qWaitForWindowExposed(m_teacherPage.get()));
    m_teacher->startSync();
    m_student->startSync();
    m_teacher->setPenColor(QColor::fromRgba(0xFF1E90FF));
    m_teacher->setPenWidth(4);
}

void TestPdfCanvasController::cleanup()
{
    // The controllers go first, while the widgets handed to canvasView as hosts for their views
    // still exist.
    m_teacher.reset();
    m_student.reset();
    m_teacherPage.reset();
    m_studentPage.reset();
}

void TestPdfCanvasController::loadBoth(int page)
{
    m_teacher->loadPage(page);
    m_student->loadPage(page);
}

int TestPdfCanvasController::sentDrawing() const
{
    // Drawing can leave as either message type, so the sum is zero only when neither was sent.
    return RoomcoreTesting::sentOfType(QStringLiteral("pdf"), QStringLiteral("record"))
        + RoomcoreTesting::sentOfType(QStringLiteral("pdf"), QStringLiteral("shape"));
}

void TestPdfCanvasController::thePageIsRenderedBehindTheCanvas_data()
{
    // Page indexes count from zero, so the row named "page 1" loads index 0.
    QTest::addColumn<int>("page");
    QTest::newRow("page 1") << 0;
    QTest::newRow("page 2") << 1;
}

void TestPdfCanvasController::thePageIsRenderedBehindTheCanvas()
{
    QFETCH(int, page);
    loadBoth(page);
    for (PdfCanvasController *side : { m_teacher.get(), m_student.get() }) {
        CanvasView *view = side->view();
        QVERIFY(view->objectName().endsWith(QStringLiteral(".id.%1").arg(page)));
        // The whole page, as tall as its width makes it: the canvas scrolls over it.
        const QRectF scene = view->canvasScene()->sceneRect();
        // The ratio of height to width is compared, not the size, which leaves room for rounding:
        // on a scene 620 wide, 0.01 allows about 6 units of height.
        QVERIFY2(qAbs(scene.height() / scene.width() - TwoPagePdf::kAspect) < 0.01,
                 qPrintable(QStringLiteral("%1x%2").arg(scene.width()).arg(scene.height())));
        const QImage shown = view->grab().toImage();
        // Width times aspect is the height of the page at full width, the band share of that is
        // the height of the coloured band, and half of it is the row through the band's middle.
        const int bandMiddle
            = static_cast<int>(kPageWidth * TwoPagePdf::kAspect * TwoPagePdf::kBandShare / 2);
        QVERIFY(
            TwoPagePdf::near(shown.pixelColor(kPageWidth / 2, bandMiddle), TwoPagePdf::band(page)));
        // Below the band the page must be white. This sample also shows that the band's colour
        // does not simply fill the whole view.
        QVERIFY(TwoPagePdf::near(shown.pixelColor(kPageWidth / 2, kPageHeight - 20), Qt::white));
    }
}

void TestPdfCanvasController::strokesStayOnTheirPage_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("stroke") << "stroke";
    QTest::newRow("rectangle") << "rectangle";
    QTest::newRow("text") << "text";
}

void TestPdfCanvasController::strokesStayOnTheirPage()
{
    QFETCH(QString, kind);
    loadBoth(0);
    draw(m_teacher.get(), kind);
    // Without this check two empty scenes would satisfy the comparison that follows.
    QVERIFY(describePage(teacherScene()) != QLatin1String("(empty)"));
    QTRY_COMPARE(describePage(studentScene()), describePage(teacherScene()));
    const QString pageOne = describePage(studentScene());

    loadBoth(1);
    QCOMPARE(describePage(teacherScene()), QStringLiteral("(empty)"));
    QCOMPARE(describePage(studentScene()), QStringLiteral("(empty)"));
    // No data row draws a line on page 1, so the two pages end up with different drawings.
    draw(m_teacher.get(), QStringLiteral("line"));
    QTRY_COMPARE(describePage(studentScene()), describePage(teacherScene()));
    const QString pageTwo = describePage(studentScene());
    // If both descriptions were equal, the return to page 1 could pass while showing page 2's
    // drawing.
    QVERIFY(pageTwo != pageOne);

    // Back on page 1 every member finds page 1's drawing, and only that.
    loadBoth(0);
    QTRY_COMPARE(describePage(studentScene()), pageOne);
    QTRY_COMPARE(describePage(teacherScene()), pageOne);
}

void TestPdfCanvasController::aStudentsDrawingStaysHome()
{
    loadBoth(0);
    // Cleared after the pages are loaded, so that messages sent by the loading do not count.
    RoomcoreTesting::clearSentSyncMessages();
    draw(m_student.get(), QStringLiteral("stroke"));
    draw(m_student.get(), QStringLiteral("rectangle"));
    QCOMPARE(sentDrawing(), 0);
    // The teacher's drawing does go out.
    draw(m_teacher.get(), QStringLiteral("stroke"));
    // The count is read straight after drawing, as it was for the student. That it rises here
    // shows the zero above was not just read too early.
    QVERIFY(sentDrawing() > 0);
}

// The view exists and the document is open after init, but loadPage has not run, so the stroke
// belongs to no page that could be sent.
void TestPdfCanvasController::nothingLeavesBeforeAPageIsShown()
{
    RoomcoreTesting::clearSentSyncMessages();
    draw(m_teacher.get(), QStringLiteral("stroke"));
    QCOMPARE(sentDrawing(), 0);
}

void TestPdfCanvasController::anOffsetScrollsThroughTheRange_data()
{
    // Offsets run from 0 to 1240 whatever the scroll bar's own range is. For a bar with maximum
    // 300, offset 620 is 620 / 1240 = 0.5 of it, which is value 150.
    QTest::addColumn<double>("offset");
    QTest::addColumn<double>("share"); // of the scroll range
    QTest::newRow("top") << 0.0 << 0.0;
    QTest::newRow("middle") << 620.0 << 0.5;
    QTest::newRow("bottom") << 1240.0 << 1.0;
}

void TestPdfCanvasController::anOffsetScrollsThroughTheRange()
{
    QFETCH(double, offset);
    QFETCH(double, share);
    loadBoth(0);
    QScrollBar *bar = m_student->view()->verticalScrollBar();
    // With a maximum of 0 the value is 0 for any offset and the comparison would prove nothing, so
    // the test waits for a real range.
    QTRY_VERIFY(bar->maximum() > 0);
    m_student->scrollToOffset(offset);
    // Scroll bar values are whole numbers, so half of an odd maximum such as 301 cannot be hit
    // exactly; one step of difference is allowed.
    QVERIFY2(qAbs(bar->value() - bar->maximum() * share) <= 1,
             qPrintable(QStringLiteral("%1 of %2").arg(bar->value()).arg(bar->maximum())));
}

void TestPdfCanvasController::theTeachersScrollReachesTheStudent()
{
    loadBoth(0);
    QScrollBar *bar = m_teacher->view()->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    // The bottom of the teacher's range arrives as 1240, the top end of the offset scale, and not
    // as the bar's own value.
    QTRY_COMPARE(StudentPdfManager::instance()->scrollOffset(), 1240.0);
    // The student's page follows.
    QScrollBar *followed = m_student->view()->verticalScrollBar();
    // The test passes the received offset on to the student's controller itself, so the check
    // covers the conversion back to that view's range.
    m_student->scrollToOffset(StudentPdfManager::instance()->scrollOffset());
    QCOMPARE(followed->value(), followed->maximum());
}

void TestPdfCanvasController::releaseLetsTheDocumentGo()
{
    loadBoth(0);
    m_teacher->release();
    QVERIFY(!m_teacher->hasDocument());
    QCOMPARE(m_teacher->pageCount(), 0);
    // Index 0 was a valid page until the release, so the refusal comes from the missing document
    // and not from a bad index.
    QVERIFY(!m_teacher->downloadImage(0));
}

// The class is declared in this source file, so its generated meta-object code has to be included
// here, after the class definition.
QTEST_MAIN(TestPdfCanvasController)
#include "tst_pdfcanvascontroller.moc"
