// The windows the classroom window opens look in the program as the screenshot programs
// show them: with the look start-up gives the process (AppStyle), a window made under the
// classroom window (whose style sheet then applies to it too) is painted exactly like the
// same window made alone, as a screenshot program makes it.

#include "Dialogs/AnswerSheetDialog/answersheetresultdialog.h"
#include "Dialogs/AnswerSheetDialog/studentanswersheetresultdialog.h"
#include "Dialogs/ChatDialog/chatentry.h"
#include "Dialogs/ChatDialog/chattabwidget.h"
#include "Forms/ClassRoom/classroomwidget.h"
#include "app/Controls/appstyle.h"
#include "app/Controls/dpiutil.h"
#include "classroomfixture.h"
#include "roomcore/roomcoretesting.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPointer>
#include <QStandardPaths>
#include <QTest>

#include <functional>
#include <memory>

using namespace ClassroomFixture;

namespace {

// Makes the window under test: with the classroom window as its parent, or alone.
using Maker = std::function<QWidget *(QWidget *classroom)>;

// Shown and painted, without a text cursor (it blinks).
QImage picture(QWidget *window)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        qWarning("window never exposed");
    QTest::qWait(50); // the chat input takes the focus a moment after it is shown
    if (QWidget *focus = QApplication::focusWidget())
        focus->clearFocus();
    return window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

int differingPixels(const QImage &a, const QImage &b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    }
    return count;
}

} // namespace

Q_DECLARE_METATYPE(Maker)

class TstWindowLook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        AppStyle::setApplicationStyle();
        AppStyle::installStyleSheet(*qApp);
        DpiUtil::init();
    }

    void underTheClassroomWindowAsAlone_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<Maker>("make");
        QTest::newRow("answer-sheet results") << 1 << Maker([](QWidget *classroom) -> QWidget * {
            RoomcoreTesting::setServerTime(1700000000000);
            auto *dialog = new AnswerSheetResultDialog({ "A", "B", "C" }, { 1 }, 3, classroom);
            dialog->setAttribute(Qt::WA_DeleteOnClose, false);
            return dialog;
        });
        QTest::newRow("student's chat panel") << 0 << Maker([](QWidget *classroom) -> QWidget * {
            if (!classroom)
                return new ChatTabWidget(nullptr, false);
            // Opened by its button, as the student opens it.
            auto *entry = classroom->findChild<ChatEntry *>();
            QTest::mouseClick(entry, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
            return entry->findChild<ChatTabWidget *>();
        });
        QTest::newRow("student's result card") << 0 << Maker([](QWidget *classroom) -> QWidget * {
            auto *card = new StudentAnswerSheetResultDialog(true, { "B" }, classroom);
            card->setAttribute(Qt::WA_DeleteOnClose, false);
            return card;
        });
    }

    void underTheClassroomWindowAsAlone()
    {
        QFETCH(int, role);
        QFETCH(Maker, make);
        QPointer<ClassRoomWidget> classroom = shownWindow(role);
        QWidget *inProgram = make(classroom);
        QVERIFY(inProgram);
        const QImage program = picture(inProgram);
        inProgram->hide();

        std::unique_ptr<QWidget> alone(make(nullptr));
        alone->resize(inProgram->size());
        const QImage screenshot = picture(alone.get());
        delete classroom.data();

        QCOMPARE(screenshot.size(), program.size());
        const int differing = differingPixels(program, screenshot);
        if (differing > 0) {
            const QDir folder(QStandardPaths::writableLocation(QStandardPaths::TempLocation));
            const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_');
            program.save(folder.filePath(name + QStringLiteral("_program.png")));
            screenshot.save(folder.filePath(name + QStringLiteral("_screenshot.png")));
            qWarning("pictures in %s", qPrintable(folder.path()));
        }
        QCOMPARE(differing, 0);
    }
};

QTEST_MAIN(TstWindowLook)
#include "tst_windowlook.moc"
