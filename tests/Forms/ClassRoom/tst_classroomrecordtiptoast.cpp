// The teacher's strip before the class: the notice with its acknowledgement, and the
// countdown that ends in the request to start recording.  The server clock is fixed and
// moved by hand; the strip ticks every few milliseconds instead of every second.

#include "Forms/ClassRoom/classroomrecordtiptoast.h"
#include "app/Controls/dpiutil.h"

#include "paths/testpaths.h"
#include "roomcore/datacenter.h"
#include "roomcore/localsetting.h"
#include "roomcore/roomcoretesting.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include <memory>

namespace {

constexpr qint64 kNow = 1700000000000;
constexpr int kTickMs = 10;

QString rightText(QWidget *toast)
{
    return toast->findChild<QLabel *>(QStringLiteral("lab_msg_right"))->text();
}

QString leftText(QWidget *toast)
{
    return toast->findChild<QLabel *>(QStringLiteral("lab_msg_left"))->text();
}

QPushButton *okButton(QWidget *toast)
{
    return toast->findChild<QPushButton *>(QStringLiteral("btn_ok"));
}

QLabel *label(QWidget *toast, const char *name)
{
    return toast->findChild<QLabel *>(QLatin1String(name));
}

// The room the label's text takes at the label's width, wrapped when the label wraps.
QSize textSize(const QLabel *label)
{
    const QFontMetrics metrics = label->fontMetrics();
    if (!label->wordWrap()) {
        return QSize(metrics.horizontalAdvance(label->text()), metrics.height());
    }
    return metrics.boundingRect(QRect(0, 0, label->width(), 10000), Qt::TextWordWrap, label->text())
        .size();
}

QRect onToast(QWidget *toast, const QWidget *widget)
{
    return QRect(widget->mapTo(toast, QPoint()), widget->size());
}

QSize scaledSize(int w, int h)
{
    return QSize(int(w * DpiUtil::factor()), int(h * DpiUtil::factor()));
}

} // namespace

class TstClassroomRecordTipToast : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void noticeReadsAndIsAcknowledgedOnce();
    void countdownStepsOncePerSecond();
    void countdownAfterTheStartStartsAtOnce_data();
    void countdownAfterTheStartStartsAtOnce();
    void countdownFromFarAwayShowsTheSeconds();
    void countdownAtTheProductPace();
    void stripIsPainted();
    void textsFitTheStrip_data();
    void textsFitTheStrip();

private:
    // The class starts msToStart after the fixed server time.
    void classStartsIn(qint64 msToStart);

    QPointer<ClassroomRecordTipToast> m_toast;
    // The settings file outlives the run: every run acknowledges a class of its own.
    qint64 m_liveId = 0;
};

void TstClassroomRecordTipToast::initTestCase()
{
    DpiUtil::init();
    QVERIFY(DpiUtil::factor() > 0);
    m_liveId = QDateTime::currentMSecsSinceEpoch();
}

void TstClassroomRecordTipToast::init()
{
    RoomcoreTesting::resetRoom();
    RoomcoreTesting::setServerTime(kNow);
    DataCenter::instance()->getClassroomModel()->liveId = m_liveId;
    m_toast = new ClassroomRecordTipToast(nullptr);
    m_toast->setTickIntervalMs(kTickMs);
}

void TstClassroomRecordTipToast::cleanup()
{
    delete m_toast;
}

void TstClassroomRecordTipToast::classStartsIn(qint64 msToStart)
{
    DataCenter::instance()->getClassroomModel()->startTime = kNow + msToStart;
}

void TstClassroomRecordTipToast::noticeReadsAndIsAcknowledgedOnce()
{
    const QString classKey = QString::number(m_liveId);
    QVERIFY(!m_toast->isVisible());
    QVERIFY(!LocalSetting::instance()->isShowedClassRecordTip(classKey));

    m_toast->showRecordTip();
    QVERIFY(QTest::qWaitForWindowExposed(m_toast));
    QVERIFY(m_toast->isWindow());
    QCOMPARE(m_toast->size(), scaledSize(720, 62));
    QVERIFY(leftText(m_toast).startsWith(QStringLiteral("After class time starts")));
    QCOMPARE(rightText(m_toast), QStringLiteral("Manual recording"));
    QVERIFY(okButton(m_toast)->isVisible());
    QCOMPARE(okButton(m_toast)->text(), QStringLiteral("got it!"));

    QSignalSpy start(m_toast.data(), &ClassroomRecordTipToast::sigStartRecord);
    QTest::mouseClick(okButton(m_toast), Qt::LeftButton);
    QVERIFY(!m_toast->isVisible());
    QVERIFY(LocalSetting::instance()->isShowedClassRecordTip(classKey));
    QVERIFY(!LocalSetting::instance()->isShowedClassRecordTip(QString::number(m_liveId + 1)));
    QCOMPARE(start.size(), 0);
    // Hidden, not closed: the session manager shows the countdown on it later.
    QVERIFY(!m_toast.isNull());
}

void TstClassroomRecordTipToast::countdownStepsOncePerSecond()
{
    classStartsIn(15000);
    QSignalSpy start(m_toast.data(), &ClassroomRecordTipToast::sigStartRecord);
    m_toast->showCountdown();
    QVERIFY(m_toast->isVisible());
    QCOMPARE(m_toast->size(), scaledSize(340, 62));
    QVERIFY(!okButton(m_toast)->isVisible());
    QCOMPARE(leftText(m_toast),
             QStringLiteral("Classes will start in 15 seconds, please be prepared!"));
    QCOMPARE(rightText(m_toast), QStringLiteral("00:15"));

    for (int second = 14; second >= 1; --second) {
        RoomcoreTesting::advanceServerTime(1000);
        const QString expected = QStringLiteral("00:%1").arg(second, 2, 10, QLatin1Char('0'));
        QTRY_COMPARE(rightText(m_toast), expected);
        QVERIFY(m_toast->isVisible());
        QCOMPARE(start.size(), 0);
    }

    RoomcoreTesting::advanceServerTime(1000);
    QVERIFY(start.wait(1000));
    QVERIFY(!m_toast->isVisible());
    // Many ticks later: still one request, the clock no longer runs.
    QTest::qWait(20 * kTickMs);
    QCOMPARE(start.size(), 1);
}

void TstClassroomRecordTipToast::countdownAfterTheStartStartsAtOnce_data()
{
    QTest::addColumn<qint64>("msToStart");

    QTest::newRow("at the start") << qint64(0);
    QTest::newRow("a second after the start") << qint64(-1000);
    QTest::newRow("an hour after the start") << qint64(-3600000);
}

void TstClassroomRecordTipToast::countdownAfterTheStartStartsAtOnce()
{
    QFETCH(qint64, msToStart);
    classStartsIn(msToStart);
    QSignalSpy start(m_toast.data(), &ClassroomRecordTipToast::sigStartRecord);
    m_toast->showCountdown();
    QCOMPARE(start.size(), 1);
    QVERIFY(!m_toast->isVisible());
    QTest::qWait(20 * kTickMs);
    QCOMPARE(start.size(), 1);
}

void TstClassroomRecordTipToast::countdownFromFarAwayShowsTheSeconds()
{
    classStartsIn(120000);
    m_toast->showCountdown();
    QCOMPARE(rightText(m_toast), QStringLiteral("00:15"));
    RoomcoreTesting::advanceServerTime(1000);
    QTRY_COMPARE(rightText(m_toast), QStringLiteral("00:119"));
    RoomcoreTesting::advanceServerTime(119000 - 1500);
    QTRY_COMPARE(rightText(m_toast), QStringLiteral("00:01"));
    QVERIFY(m_toast->isVisible());
    // Less than a whole second to go counts as the start.
    QSignalSpy start(m_toast.data(), &ClassroomRecordTipToast::sigStartRecord);
    RoomcoreTesting::advanceServerTime(1000);
    QVERIFY(start.wait(1000));
    QVERIFY(!m_toast->isVisible());
}

void TstClassroomRecordTipToast::countdownAtTheProductPace()
{
    // The strip's own one-second step, on the real server clock.
    auto *toast = new ClassroomRecordTipToast(nullptr);
    RoomcoreTesting::useRealServerTime();
    DataCenter::instance()->getClassroomModel()->startTime
        = QDateTime::currentMSecsSinceEpoch() + 2500;
    QSignalSpy start(toast, &ClassroomRecordTipToast::sigStartRecord);
    toast->showCountdown();
    QVERIFY(toast->isVisible());
    // One step in: a second and a half to go.
    QTest::qWait(1500);
    QCOMPARE(rightText(toast), QStringLiteral("00:01"));
    QCOMPARE(start.size(), 0);
    QVERIFY(start.wait(2000));
    QVERIFY(!toast->isVisible());
    delete toast;
}

void TstClassroomRecordTipToast::stripIsPainted()
{
    m_toast->showRecordTip();
    QVERIFY(QTest::qWaitForWindowExposed(m_toast));
    const QImage picture = m_toast->grab().toImage();
    const double ratio = picture.devicePixelRatio();
    // The dark translucent strip behind the texts, just inside its left end.
    const QColor strip
        = picture.pixelColor(QPoint(int(10 * DpiUtil::factor()), m_toast->height() / 2) * ratio);
    QVERIFY2(strip.alpha() > 100 && strip.alpha() < 255,
             qPrintable(QString::number(strip.alpha())));
    // The record button's red dot in the middle of the icon.
    auto *icon = m_toast->findChild<QLabel *>(QStringLiteral("lab_icon"));
    const QColor dot = picture.pixelColor(icon->mapTo(m_toast, icon->rect().center()) * ratio);
    QVERIFY2(dot.red() > 200 && dot.green() < 120, qPrintable(dot.name()));
}

void TstClassroomRecordTipToast::textsFitTheStrip_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<bool>("countdown");
    QTest::addColumn<qreal>("faceScale");

    QTest::newRow("notice, source text") << false << false << 1.0;
    QTest::newRow("countdown, source text") << false << true << 1.0;
    QTest::newRow("notice, Chinese") << true << false << 1.0;
    QTest::newRow("countdown, Chinese") << true << true << 1.0;
    // A face much larger than this machine's: the text is cut short.
    QTest::newRow("notice, source text, large face") << false << false << 1.6;
    QTest::newRow("countdown, source text, large face") << false << true << 1.6;
}

void TstClassroomRecordTipToast::textsFitTheStrip()
{
    QFETCH(bool, chinese);
    QFETCH(bool, countdown);
    QFETCH(qreal, faceScale);

    // The strip's texts are read when it is made: the translation comes first.
    QTranslator translator;
    if (chinese) {
        QVERIFY(translator.load(QStringLiteral("TarvinClass_zh_CN"),
                                TestPaths::binaryDir() + QStringLiteral("/bin/translations")));
        QCoreApplication::installTranslator(&translator);
    }
    const QString whole = countdown
        ? QCoreApplication::translate("ClassroomRecordTipToast",
                                      "Classes will start in 15 seconds, please be prepared!")
        : QCoreApplication::translate("ClassroomRecordTipToast",
                                      "After class time starts, it will automatically record "
                                      "and replay for you. If you need to start class in "
                                      "advance, you can click on the upper right corner");
    std::unique_ptr<ClassroomRecordTipToast> toast(new ClassroomRecordTipToast(nullptr));
    QCoreApplication::removeTranslator(&translator);
    if (faceScale != 1.0) {
        for (QLabel *text : toast->findChildren<QLabel *>()) {
            text->setStyleSheet(
                QStringLiteral("font-size: %1px;").arg(qRound(13 * faceScale * DpiUtil::factor())));
        }
    }

    classStartsIn(120000);
    if (countdown) {
        toast->showCountdown();
    } else {
        toast->showRecordTip();
    }
    QVERIFY(QTest::qWaitForWindowExposed(toast.get()));
    // The strip keeps its sizes in every language.
    QCOMPARE(toast->size(), countdown ? scaledSize(340, 62) : scaledSize(720, 62));

    QLabel *left = label(toast.get(), "lab_msg_left");
    QLabel *icon = label(toast.get(), "lab_icon");
    QLabel *right = label(toast.get(), "lab_msg_right");
    if (countdown) {
        // The widest count the strip shows.
        RoomcoreTesting::advanceServerTime(1000);
        QTRY_COMPARE(right->text(), QStringLiteral("00:119"));
    }
    // Measured once the strip's layout has taken the last text: a new text asks for it
    // on the next turn of the event loop, which the wait above may not have reached.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QSize leftText = textSize(left);
    QVERIFY2(
        leftText.width() <= left->width() && leftText.height() <= left->height(),
        qPrintable(QStringLiteral("%1x%2 in %3x%4: %5")
                       .arg(leftText.width())
                       .arg(leftText.height())
                       .arg(left->width())
                       .arg(left->height())
                       .arg(QString(left->text()).replace(QLatin1Char('\n'), QLatin1Char('|')))));
    QVERIFY2(textSize(right).width() <= right->width(), qPrintable(right->text()));
    // Left to right without overlapping, all inside the strip.
    const QRect end = okButton(toast.get())->isVisible()
        ? onToast(toast.get(), okButton(toast.get()))
        : QRect(toast->width(), 0, 0, toast->height());
    QVERIFY(onToast(toast.get(), left).left() >= 0);
    QVERIFY(onToast(toast.get(), left).right() < onToast(toast.get(), icon).left());
    QVERIFY(onToast(toast.get(), icon).right() < onToast(toast.get(), right).left());
    QVERIFY(onToast(toast.get(), right).right() < end.left());

    // Whole (how much fits depends on the face), or cut short with the whole text as its
    // tooltip.
    const bool shortened = left->text().endsWith(QChar(0x2026));
    QVERIFY2(shortened || faceScale == 1.0, qPrintable(left->text()));
    if (shortened) {
        QCOMPARE(left->toolTip(), whole);
    } else {
        QCOMPARE(left->text(), whole);
        QVERIFY(left->toolTip().isEmpty());
    }
}

QTEST_MAIN(TstClassroomRecordTipToast)
#include "tst_classroomrecordtiptoast.moc"
