// The room-information panel, the network box and indicator and the slide-note window.

#include "Forms/ClassRoom/clientinfo.h"
#include "Dialogs/NetworkDialog/networkdialog.h"
#include "Forms/ClassRoom/networklabel.h"
#include "Dialogs/PPTNoteDialog/pptnotedialog.h"
#include "app/Controls/dpiutil.h"
#include "roomcore/datacenter.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/teachercloudpptmanager.h"
#include "roomcore/teacherpptmanager.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include <memory>

namespace {

// Cuts the fraction off instead of rounding. Expected sizes must be computed in the same way as
// the widgets' own, or they differ by a pixel at fractional factors.
int scaled(int value)
{
    return static_cast<int>(value * DpiUtil::factor());
}

// The colour a label's text is drawn in, as its style sheet leaves it.
QColor textColour(QLabel *label)
{
    // A style sheet reaches the palette only when the widget is polished, which normally happens
    // at its first show. Without this call a label not yet shown would report the default colour.
    label->ensurePolished();
    return label->palette().color(QPalette::WindowText);
}

// Puts fresh models into the shared data center, so call it before building the widget that reads
// them. The live id does not fit in 32 bits, so a narrowing on its way to the panel would show up
// in the copied text.
void setRoom(int role, const QString &nickname)
{
    auto classroom = std::make_shared<ClassroomModel>();
    classroom->classId = 31;
    classroom->lessonId = 402;
    classroom->courseId = 5003;
    classroom->liveId = 9000000000123LL;
    DataCenter::instance()->setClassroomModel(classroom);
    auto user = std::make_shared<UserInfoModel>();
    user->role = role;
    user->nickname = nickname;
    DataCenter::instance()->setUserInfoModel(user);
}

// Clears the clipboard first, so that text left by an earlier copy cannot pass for the result. The
// click also hides the panel.
QString copiedText(ClientInfo &info)
{
    QApplication::clipboard()->clear();
    info.findChild<QPushButton *>(QStringLiteral("btn_copy"))->click();
    return QApplication::clipboard()->text(QClipboard::Clipboard);
}

} // namespace

// The tests share the process-wide managers and the data center. The room is therefore reset
// before each test function and each data row, and every test sets up what it needs itself.
class TestClassroomPanels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { DpiUtil::init(); }
    void init() { RoomcoreTesting::resetRoom(); }

    void clientInfoCopiesIdentifiers_data();
    void clientInfoCopiesIdentifiers();
    void clientInfoKeepsValuesOfItsCreation();
    void clientInfoClosesWithoutDying();

    void networkDialogShowsGrade_data();
    void networkDialogShowsGrade();
    void networkDialogUnknownGradeKeepsColours();

    void networkLabelReportsEnterAndLeave();

    void noteFollowsSlideChange_data();
    void noteFollowsSlideChange();
    void noteTitle_data();
    void noteTitle();
    void noteWindowIsNamedAndCloses();
};

// The role decides how the nickname is shown: for role 1 the first character goes, so "Tabc"
// becomes "abc", while role 0 keeps "Tabc". An empty nickname leaves the row with its caption
// alone.
void TestClassroomPanels::clientInfoCopiesIdentifiers_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<QString>("userRow");

    QTest::newRow("teacher drops the role letter") << 1 << "Tabc"
                                                   << "用户ID：abc";
    QTest::newRow("student keeps the whole name") << 0 << "Tabc"
                                                  << "用户ID：Tabc";
    QTest::newRow("empty nickname") << 0 << ""
                                    << "用户ID：";
}

void TestClassroomPanels::clientInfoCopiesIdentifiers()
{
    QFETCH(int, role);
    QFETCH(QString, nickname);
    QFETCH(QString, userRow);
    setRoom(role, nickname);

    ClientInfo info;
    info.show();
    // The order of the rows is part of the check. They are joined by single line feeds, with none
    // after the last row.
    const QString expected = QStringList { QStringLiteral("版本：2.15.1"),
                                           QStringLiteral("闪电模式：关"),
                                           QStringLiteral("班级ID：31"),
                                           QStringLiteral("课次ID：402"),
                                           QStringLiteral("直播间ID：9000000000123"),
                                           QStringLiteral("佐普课程ID：5003"),
                                           userRow }
                                 .join(QLatin1Char('\n'));
    QCOMPARE(copiedText(info), expected);
    QVERIFY(!info.isVisible());
}

// The panel takes its values when it is constructed. Both ways of changing the room afterwards are
// tried: a new model put in place of the old one, and a field changed inside the current model.
void TestClassroomPanels::clientInfoKeepsValuesOfItsCreation()
{
    setRoom(1, QStringLiteral("Tabc"));
    ClientInfo info;
    QCOMPARE(info.size(), QSize(scaled(400), scaled(360)));
    QVERIFY(info.windowFlags().testFlag(Qt::Popup));

    setRoom(0, QStringLiteral("other"));
    // Changes the model that the second setRoom() has just installed. The copied text must still
    // show 31, from the first.
    DataCenter::instance()->getClassroomModel()->classId = 77;
    const QStringList lines = copiedText(info).split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines.at(2), QStringLiteral("班级ID：31"));
    // "Tabc" without its first letter: both the name and the role of the first user were kept.
    QCOMPARE(lines.at(6), QStringLiteral("用户ID：abc"));
}

// Closing must only hide the panel, so that its owner can show the same object again.
void TestClassroomPanels::clientInfoClosesWithoutDying()
{
    auto *info = new ClientInfo;
    QPointer<ClientInfo> guard(info);
    info->show();
    info->findChild<QPushButton *>(QStringLiteral("btn_close"))->click();
    // Carries out any pending deleteLater(). Without it a panel that deletes itself on close would
    // still be alive at the next check, and the test would pass wrongly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard);
    QVERIFY(!info->isVisible());
    info->show();
    QVERIFY(info->isVisible());
    delete info;
}

// Grades 1 to 3 each have a word and a colour. The grade is passed in, not derived from the delay,
// and a delay of zero is still printed as "0 ms".
void TestClassroomPanels::networkDialogShowsGrade_data()
{
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("grade");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("delayText");
    QTest::addColumn<QColor>("colour");

    QTest::newRow("excellent") << 40 << 1 << "excellent network"
                               << "40 ms" << QColor("#25C47A");
    QTest::newRow("normal") << 180 << 2 << "normal network"
                            << "180 ms" << QColor("#FF9A26");
    QTest::newRow("bad") << 350 << 3 << "bad network"
                         << "350 ms" << QColor("#FC3C35");
    QTest::newRow("zero delay") << 0 << 1 << "excellent network"
                                << "0 ms" << QColor("#25C47A");
}

void TestClassroomPanels::networkDialogShowsGrade()
{
    QFETCH(int, delay);
    QFETCH(int, grade);
    QFETCH(QString, word);
    QFETCH(QString, delayText);
    QFETCH(QColor, colour);

    NetworkDialog dialog;
    auto *status = dialog.findChild<QLabel *>(QStringLiteral("network_status"));
    auto *delayLabel = dialog.findChild<QLabel *>(QStringLiteral("network_delay"));
    dialog.setNetworkStatus(delay, grade);
    QCOMPARE(status->text(), word);
    QCOMPARE(delayLabel->text(), delayText);
    // The word and the delay share the colour of the grade.
    QCOMPARE(textColour(status), colour);
    QCOMPARE(textColour(delayLabel), colour);

    // The word is whole inside the box (on two lines where it needs them), above the delay.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QRect room = status->contentsRect();
    // Measures the text at the label's own width. The height of 10000 is only a bound that wrapped
    // lines will not reach, so the result tells how much height the text really needs.
    const QRect needed = status->fontMetrics().boundingRect(
        QRect(0, 0, room.width(), 10000), status->wordWrap() ? Qt::TextWordWrap : 0,
        status->text());
    QVERIFY2(needed.width() <= room.width() && needed.height() <= room.height(),
             qPrintable(QStringLiteral("%1x%2 in %3x%4")
                            .arg(needed.width())
                            .arg(needed.height())
                            .arg(room.width())
                            .arg(room.height())));
    QVERIFY(dialog.rect().contains(status->geometry()));
    QVERIFY(status->geometry().bottom() < delayLabel->mapTo(&dialog, QPoint()).y());
}

// An unknown grade empties the word and still updates the delay, but leaves the colours alone.
void TestClassroomPanels::networkDialogUnknownGradeKeepsColours()
{
    NetworkDialog dialog;
    auto *status = dialog.findChild<QLabel *>(QStringLiteral("network_status"));
    auto *delayLabel = dialog.findChild<QLabel *>(QStringLiteral("network_delay"));
    // Before any report: the excellent look with 25 ms.
    QCOMPARE(status->text(), QStringLiteral("excellent network"));
    QCOMPARE(delayLabel->text(), QStringLiteral("25 ms"));
    QCOMPARE(dialog.size(), QSize(scaled(120), scaled(88)));

    // The bad grade comes first to make the colours differ from the initial ones. If the red is
    // still there after grade 7, the colours were kept and not set back to the excellent look.
    dialog.setNetworkStatus(350, 3);
    dialog.setNetworkStatus(40, 7);
    QCOMPARE(status->text(), QString());
    QCOMPARE(delayLabel->text(), QStringLiteral("40 ms"));
    QCOMPARE(textColour(delayLabel), QColor("#FC3C35"));
}

// One signal serves both events: its argument is true on entering and false on leaving. The events
// are sent directly, so the test does not depend on where the real pointer is.
void TestClassroomPanels::networkLabelReportsEnterAndLeave()
{
    NetworkLabel label;
    QVERIFY(label.hasMouseTracking());
    QSignalSpy spy(&label, &NetworkLabel::sigMouseEnterEvent);
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(&label, &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&label, &leave);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toBool(), true);
    QCOMPARE(spy.at(1).at(0).toBool(), false);
}

void TestClassroomPanels::noteFollowsSlideChange_data()
{
    QTest::addColumn<bool>("fromCloud");
    QTest::newRow("teacher deck") << false;
    QTest::newRow("cloud deck, note of the local deck") << true;
}

// The dialog listens to both managers, but takes the note from the local one whichever of them
// reports the slide change. The deck name in the signal becomes the new title.
void TestClassroomPanels::noteFollowsSlideChange()
{
    QFETCH(bool, fromCloud);
    TeacherPPTManager::instance()->setPPTSlideNote(12, 3, QStringLiteral("Ask about halves"));
    TeacherPPTManager::instance()->setPPTSlideNote(12, 4, QStringLiteral("Fold the paper"));
    // A note the cloud manager holds must not be the one shown.
    TeacherCloudPPTManager::instance()->setPPTSlideNote(12, 4, QStringLiteral("cloud note"));

    auto *dialog = new PPTNoteDialog;
    auto *note = dialog->findChild<QTextEdit *>(QStringLiteral("text_note"));
    auto *title = dialog->findChild<QLabel *>(QStringLiteral("title"));
    dialog->setNote(TeacherPPTManager::instance()->getPPTSlideNote(12, 3),
                    QStringLiteral("Fractions"));
    QCOMPARE(note->toPlainText(), QStringLiteral("Ask about halves"));

    // Both branches of the conditional need a common type, hence the cast to the base class that
    // declares the signal.
    PPTManagerBase *source = fromCloud
        ? static_cast<PPTManagerBase *>(TeacherCloudPPTManager::instance())
        : TeacherPPTManager::instance();
    emit source->sigPPTSlideChange(12, 4, QStringLiteral("Fractions 2"));
    QCOMPARE(note->toPlainText(), QStringLiteral("Fold the paper"));
    QCOMPARE(title->text(), QStringLiteral("PPT Note-Fractions 2"));
    QVERIFY(note->isReadOnly());
    delete dialog;
}

// An empty expected title marks the row whose exact text depends on the font. That row is checked
// by its ending, its beginning and its width instead.
void TestClassroomPanels::noteTitle_data()
{
    QTest::addColumn<QString>("deckName");
    QTest::addColumn<QString>("expected"); // empty: elided

    QTest::newRow("named deck") << "Fractions"
                                << "PPT Note-Fractions";
    QTest::newRow("no name") << ""
                             << "PPT Note-default ppt";
    QTest::newRow("long name") << QString(60, QLatin1Char('W')) << QString();
}

void TestClassroomPanels::noteTitle()
{
    QFETCH(QString, deckName);
    QFETCH(QString, expected);

    PPTNoteDialog dialog;
    auto *title = dialog.findChild<QLabel *>(QStringLiteral("title"));
    dialog.setNote(QString(), deckName);
    if (!expected.isEmpty()) {
        QCOMPARE(title->text(), expected);
        return;
    }
    // The width is measured with a font of the title's expected pixel size, scaled by the DPI
    // factor. The default font would give another width and make the limit below meaningless.
    QFont font;
    font.setPixelSize(scaled(14));
    const QFontMetrics metrics(font);
    // The elided title ends in the single ellipsis character, not in three dots.
    QVERIFY2(title->text().endsWith(QChar(0x2026)), qPrintable(title->text()));
    QVERIFY(title->text().startsWith(QStringLiteral("PPT Note-WW")));
    QVERIFY(metrics.horizontalAdvance(title->text()) <= scaled(220));
}

// Unlike the room-information panel, this window deletes itself when closed. It must therefore
// live on the heap, and the test must not delete it again.
void TestClassroomPanels::noteWindowIsNamedAndCloses()
{
    auto *dialog = new PPTNoteDialog;
    QPointer<PPTNoteDialog> guard(dialog);
    QCOMPARE(dialog->objectName(), QStringLiteral("PPTNoteDialog"));
    QCOMPARE(dialog->size(), QSize(scaled(300), scaled(300)));
    dialog->show();
    dialog->findChild<QPushButton *>(QStringLiteral("btn_close"))->click();
    // The deletion is only posted by the close. Delivering it here lets the guard turn null
    // without a running event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!guard);
}

QTEST_MAIN(TestClassroomPanels)
#include "tst_classroompanels.moc"
