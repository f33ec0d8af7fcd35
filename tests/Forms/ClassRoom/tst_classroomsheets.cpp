// The classroom window's style sheets are each set once, before the parts they style are
// built, so that each part is polished once, as it is shown.  A part polished before a
// sheet over it was set (shown while its panel was still being built) would keep the look
// of the sheets it had then: the window, with the seat tiles of the teacher and two
// students (each made in its row), is painted exactly as it is after every sheet of the
// process is applied to every widget afresh.

#include "Forms/ClassRoom/classroomwidget.h"
#include "Forms/Seat/userwidget.h"
#include "app/Controls/appstyle.h"
#include "app/Controls/dpiutil.h"
#include "classroomfixture.h"
#include "roomcore/classroommodel.h"
#include "roomcore/datacenter.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtceventlistener.h"
#include "roomcore/usermanager.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStandardPaths>
#include <QTest>

using namespace ClassroomFixture;

namespace {

QImage picture(QWidget *window)
{
    QApplication::processEvents();
    return window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// The texts of the window's labels: the clock and the processor load change on their own.
QHash<QLabel *, QString> labelTexts(QWidget *window)
{
    QHash<QLabel *, QString> texts;
    for (QLabel *label : window->findChildren<QLabel *>())
        texts.insert(label, label->text());
    return texts;
}

// Blanks, in both pictures, the labels whose text changed between them.
void maskChangedLabels(QWidget *window, const QHash<QLabel *, QString> &before, QImage *a,
                       QImage *b)
{
    const QHash<QLabel *, QString> after = labelTexts(window);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (after.value(it.key()) == it.value() || !it.key()->isVisibleTo(window))
            continue;
        const QRect area(it.key()->mapTo(window, QPoint(0, 0)), it.key()->size());
        for (QImage *image : { a, b }) {
            QPainter painter(image);
            painter.fillRect(QRectF(area.topLeft() * image->devicePixelRatioF(),
                                    area.size() * image->devicePixelRatioF()),
                             Qt::black);
        }
    }
}

// A member comes into the class with the camera on; a student is seated by the teacher.
void memberJoins(const QString &teacherId, const QString &userId, int role)
{
    RoomcoreTesting::receiveFromMember(
        userId, QStringLiteral("member"), QStringLiteral("join"),
        { { "userId", userId }, { "nickname", userId }, { "role", role } });
    if (role == 0)
        RoomcoreTesting::receiveFromMember(teacherId, QStringLiteral("goon"),
                                           QStringLiteral("seat"),
                                           { { "userId", userId }, { "goOn", true } });
    emit RtcEngineManager::instance()->listener()->sigRealVideoAdd(userId);
}

int shownTiles(QWidget *window)
{
    int count = 0;
    for (UserWidget *tile : window->findChildren<UserWidget *>())
        count += tile->isVisibleTo(window) ? 1 : 0;
    return count;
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

class TstClassroomSheets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        AppStyle::setApplicationStyle();
        AppStyle::installStyleSheet(*qApp);
        DpiUtil::init();
    }

    void paintedAsWithEverySheetAppliedAgain_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("seatsBesideBoard");
        QTest::newRow("teacher, seats beside the board") << 1 << true;
        QTest::newRow("teacher, seats above the board") << 1 << false;
        QTest::newRow("student, seats beside the board") << 0 << true;
        QTest::newRow("student, seats above the board") << 0 << false;
    }

    void paintedAsWithEverySheetAppliedAgain()
    {
        QFETCH(int, role);
        QFETCH(bool, seatsBesideBoard);
        setUpRoom(role, false);
        DataCenter::instance()->getClassroomModel()->seatsBesideBoard = seatsBesideBoard;
        QPointer<ClassRoomWidget> window = new ClassRoomWidget;
        window->resize(window->minimumSize());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The teacher and two students in their seats.
        const QString teacher = role == 1 ? QString::fromLatin1(kSelf) : QStringLiteral("t-1");
        UserManager::instance()->setTeacherId(teacher);
        memberJoins(teacher, teacher, 1);
        memberJoins(teacher, QStringLiteral("s-1"), 0);
        memberJoins(teacher, QStringLiteral("s-2"), 0);
        QTRY_COMPARE(shownTiles(window), 3);

        const QHash<QLabel *, QString> texts = labelTexts(window);
        QImage built = picture(window);
        // Every widget of the process polished afresh, from the sheets set now.
        qApp->setStyleSheet(qApp->styleSheet());
        QImage restyled = picture(window);
        maskChangedLabels(window, texts, &built, &restyled);
        delete window.data();

        QCOMPARE(restyled.size(), built.size());
        const int differing = differingPixels(built, restyled);
        if (differing > 0) {
            const QDir folder(QStandardPaths::writableLocation(QStandardPaths::TempLocation));
            const QString name = QString::fromLatin1(QTest::currentDataTag())
                                     .replace(QLatin1Char(' '), QLatin1Char('_'))
                                     .remove(QLatin1Char(','));
            built.save(folder.filePath(name + QStringLiteral("_built.png")));
            restyled.save(folder.filePath(name + QStringLiteral("_restyled.png")));
            qWarning("pictures in %s", qPrintable(folder.path()));
        }
        QCOMPARE(differing, 0);
    }
};

QTEST_MAIN(TstClassroomSheets)
#include "tst_classroomsheets.moc"
