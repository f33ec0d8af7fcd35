// Journey 17, settings that last: a student who took focus mode in an earlier class opens
// the settings from his title bar and switches it off, and his teacher, whose camera was
// not mirrored, switches the mirror on in his own settings; the student's program, started
// again, keeps focus mode off (his settings show it), and the teacher's settings show the
// mirror on.  (The mirror is the teacher's: a student's general page has none, his own
// tile is always mirrored.)  The teacher's settings show the level of his microphone (the
// synthetic one, speaking in syllables) moving.  Driven by X input on the dialogs' real
// buttons; judged by captures and by the programs' own settings files.

#include "classroomentry.h"
#include "imageprobe.h"
#include "journeycase.h"

#include <QSettings>
#include <QStringList>
#include <QTest>

namespace {

const QRect kTeacherPlace(0, 0, 1240, 740);
const QRect kStudentPlace(1290, 20, 1280, 770);

// The dialog's title, its window's name.
const QString kSettingsTitle = QStringLiteral("设置");

// Our pictures as the dialogs draw them at the journeys' 96 dpi: the title bar's settings
// button, the focus-mode switch (40 x 22) and the mirror's box (18 x 18).
const char kSettingsButton[] = ":/public/res/default/public/ic_seting_normal.png";
const char kSwitchOn[] = ":/checkdevice/res/default/checkdevice/ic_switch_on.png";
const char kSwitchOff[] = ":/checkdevice/res/default/checkdevice/ic_switch_off.png";
const char kBoxOn[] = ":/checkdevice/res/default/checkdevice/ic_check_on.png";
const char kBoxOff[] = ":/checkdevice/res/default/checkdevice/ic_check_off.png";
// The microphone's level bar: its filled part.
const QColor kLevelBar(0x46, 0xC0, 0x70);
const int kLevelLooks = 30;
// Between the quietest and the loudest look, the filled part changes by at least this many
// pixels: a tenth of the bar (8 px high) or more.
const int kLevelMoves = 100;
const QSize kSwitchDrawn(40, 22);
const QSize kBoxDrawn(18, 18);

// The dialog's close button: the middle of a 28 px button 20 px from the right edge of
// the 40 px title strip, a white cross.
QPoint closeButton(const TopWindow &dialog)
{
    return QPoint(dialog.geometry.width() - 20 - 14, 20);
}

// The general page's first row, the main camera's, where the mirror's box is: below the
// title strip, above the second camera's row.
QRect firstRow(const TopWindow &dialog)
{
    return QRect(dialog.geometry.width() / 2, 40, dialog.geometry.width() / 2, 75);
}

QImage picture(const char *path, const QSize &drawn)
{
    return ImageProbe::resourceImage(QLatin1String(path), drawn);
}

QVariant storedValue(const ClassClient &client, const QString &key)
{
    return QSettings(client.localSettingsFile(), QSettings::IniFormat).value(key);
}

} // namespace

class JourneySettings : public JourneyCase
{
    Q_OBJECT
public:
    JourneySettings()
        : JourneyCase(QStringLiteral("settings"))
    { }

private slots:
    void initTestCase();
    void bothEnterTheClassroom();
    void theStudentSwitchesFocusModeOff();
    void theTeachersSettingsShowHisMicrophoneLevel();
    void theTeacherSwitchesTheMirrorOn();
    void theStudentsNextStartKeepsFocusModeOff();
    void theTeachersSettingsKeepTheMirror();

private:
    // Opens the settings from the classroom's title bar; invalid (with the step failed)
    // when the button or the dialog is not there.
    TopWindow openSettings(const ClassClient &client, const TopWindow &classroom);
    // Clicks the picture found in the dialog and waits until the other picture shows in
    // its place; false with the reason given to QTest.
    bool flip(const TopWindow &dialog, const QImage &from, const QImage &to, const QRect &within,
              const QString &what);
    bool closeSettings(const ClassClient &client, const TopWindow &dialog);
    // Where the picture shows in the dialog, once it does (null after 10 s).
    QRect waitForPicture(const TopWindow &dialog, const QImage &image, const QRect &within,
                         const QString &label);
};

void JourneySettings::initTestCase()
{
    ClientSpec teacher = ClientSpec::teacher(kTeacherPlace);
    teacher.localSettings = "[video]\nmainCameraMirror=false\n";
    ClientSpec student
        = ClientSpec::student(QStringLiteral("s-2001"), QStringLiteral("Ada"), kStudentPlace);
    student.localSettings = "[class]\nfocusMode=true\n";
    QVERIFY2(startClass(teacher, student), qPrintable(error()));
}

void JourneySettings::bothEnterTheClassroom()
{
    QVERIFY2(enterClassroom(), qPrintable(error()));
}

TopWindow JourneySettings::openSettings(const ClassClient &client, const TopWindow &classroom)
{
    const QImage icon = ImageProbe::resourceImage(QLatin1String(kSettingsButton));
    QRect found;
    QImage capture;
    // Where the button stands once the title bar is laid out: a window just started may be
    // drawn narrower first and then grow, moving the button right.
    auto settledButton = [&] {
        QRect before;
        Journey::waitUntil(
            [&] {
                capture = m_journey.screen().capture(classroom.id);
                const QRect now
                    = ImageProbe::findIcon(capture, icon, QRect(0, 0, capture.width(), 32));
                const bool settled = !now.isNull() && now == before;
                before = now;
                found = now;
                return settled;
            },
            10000, 250);
    };
    settledButton();
    m_journey.keep(client.name() + QStringLiteral(", title bar"), capture);
    if (found.isNull()) {
        QTest::qFail("no settings button in the title bar", __FILE__, __LINE__);
        return {};
    }
    // On a busy machine the student's program may offer focus mode over the classroom, or a
    // window just shown let the first click pass: click again while no settings window has
    // come.
    TopWindow dialog;
    for (int attempt = 0; attempt < 3 && !dialog.isValid(); ++attempt) {
        if (attempt > 0)
            settledButton();
        closeFocusOffer(client);
        m_journey.screen().click(classroom.geometry.topLeft() + found.center());
        dialog = m_journey.waitForWindow(
            client, [](const TopWindow &window) { return window.title == kSettingsTitle; }, 8000);
    }
    if (!dialog.isValid()) {
        QStringList windows;
        for (const TopWindow &window : m_journey.screen().windowsOf(client.pid()))
            windows << QStringLiteral("\"%1\" at %2,%3 %4x%5")
                           .arg(window.title)
                           .arg(window.geometry.x())
                           .arg(window.geometry.y())
                           .arg(window.geometry.width())
                           .arg(window.geometry.height());
        m_journey.keep(client.name() + QStringLiteral(", no settings"),
                       m_journey.screen().captureScreen());
        QTest::qFail(qPrintable(QStringLiteral("the settings did not open; clicked at %1,%2 "
                                               "of the classroom; the program's windows: %3")
                                    .arg(found.center().x())
                                    .arg(found.center().y())
                                    .arg(windows.join(QStringLiteral("; ")))),
                     __FILE__, __LINE__);
    }
    return dialog;
}

QRect JourneySettings::waitForPicture(const TopWindow &dialog, const QImage &image,
                                      const QRect &within, const QString &label)
{
    QRect found;
    QImage capture;
    Journey::waitUntil(
        [&] {
            capture = m_journey.screen().capture(dialog.id);
            found = ImageProbe::findIcon(capture, image, within);
            return !found.isNull();
        },
        10000, 200);
    m_journey.keep(label, capture);
    return found;
}

bool JourneySettings::flip(const TopWindow &dialog, const QImage &from, const QImage &to,
                           const QRect &within, const QString &what)
{
    const QRect before = waitForPicture(dialog, from, within, what + QStringLiteral(", before"));
    if (before.isNull()) {
        QTest::qFail(qPrintable(QStringLiteral("the settings show no %1 to switch").arg(what)),
                     __FILE__, __LINE__);
        return false;
    }
    m_journey.screen().click(dialog.geometry.topLeft() + before.center());
    const QRect after = waitForPicture(dialog, to, before.adjusted(-2, -2, 2, 2),
                                       what + QStringLiteral(", after"));
    if (after.isNull()) {
        QTest::qFail(qPrintable(QStringLiteral("the %1 did not switch").arg(what)), __FILE__,
                     __LINE__);
        return false;
    }
    return true;
}

bool JourneySettings::closeSettings(const ClassClient &client, const TopWindow &dialog)
{
    const QImage capture = m_journey.capture(dialog, QStringLiteral("settings, closing"));
    if (!ImageProbe::isAlike(ImageProbe::colorAt(capture, closeButton(dialog)), Qt::white)) {
        QTest::qFail("no close button in the settings' title strip", __FILE__, __LINE__);
        return false;
    }
    m_journey.screen().click(dialog.geometry.topLeft() + closeButton(dialog));
    const bool gone = Journey::waitUntil(
        [&] {
            for (const TopWindow &window : m_journey.screen().windowsOf(client.pid()))
                if (window.id == dialog.id)
                    return false;
            return true;
        },
        10000);
    if (!gone)
        QTest::qFail("the settings did not close", __FILE__, __LINE__);
    return gone;
}

void JourneySettings::theStudentSwitchesFocusModeOff()
{
    const TopWindow dialog = openSettings(*m_student, m_studentRoom);
    if (!dialog.isValid())
        return;
    if (!flip(dialog, picture(kSwitchOn, kSwitchDrawn), picture(kSwitchOff, kSwitchDrawn), QRect(),
              QStringLiteral("focus-mode switch")))
        return;
    if (!closeSettings(*m_student, dialog))
        return;
    QCOMPARE(storedValue(*m_student, QStringLiteral("class/focusMode")).toBool(), false);
}

void JourneySettings::theTeachersSettingsShowHisMicrophoneLevel()
{
    const TopWindow dialog = openSettings(*m_teacher, m_teacherRoom);
    if (!dialog.isValid())
        return;
    int quietest = -1;
    int loudest = -1;
    QImage loudestLook;
    for (int look = 0; look < kLevelLooks; ++look) {
        const QImage seen = m_journey.screen().capture(dialog.id);
        QVERIFY(!seen.isNull());
        const int filled = ImageProbe::pixelsLike(seen, seen.rect(), kLevelBar, 10);
        if (quietest < 0 || filled < quietest)
            quietest = filled;
        if (filled > loudest) {
            loudest = filled;
            loudestLook = seen;
        }
        QTest::qWait(100);
    }
    m_journey.keep(QStringLiteral("teacher, settings, the microphone's level"), loudestLook);
    QVERIFY2(loudest - quietest >= kLevelMoves,
             qPrintable(QStringLiteral("the microphone's level does not move in the settings "
                                       "(%1 to %2 pixels of the bar filled)")
                            .arg(quietest)
                            .arg(loudest)));
    closeSettings(*m_teacher, dialog);
}

void JourneySettings::theTeacherSwitchesTheMirrorOn()
{
    const TopWindow dialog = openSettings(*m_teacher, m_teacherRoom);
    if (!dialog.isValid())
        return;
    if (!flip(dialog, picture(kBoxOff, kBoxDrawn), picture(kBoxOn, kBoxDrawn), firstRow(dialog),
              QStringLiteral("mirror box")))
        return;
    if (!closeSettings(*m_teacher, dialog))
        return;
    QCOMPARE(storedValue(*m_teacher, QStringLiteral("video/mainCameraMirror")).toBool(), true);
}

void JourneySettings::theStudentsNextStartKeepsFocusModeOff()
{
    QVERIFY2(m_journey.restartClient(m_student), qPrintable(m_journey.error()));
    m_studentRoom = m_entry.enter(*m_student);
    QVERIFY2(m_studentRoom.isValid(), qPrintable(m_entry.error()));
    const TopWindow dialog = openSettings(*m_student, m_studentRoom);
    if (!dialog.isValid())
        return;
    QVERIFY2(!waitForPicture(dialog, picture(kSwitchOff, kSwitchDrawn), QRect(),
                             QStringLiteral("student, settings again"))
                  .isNull(),
             "the focus-mode switch is not off after the new start");
    QVERIFY(closeSettings(*m_student, dialog));
    QCOMPARE(storedValue(*m_student, QStringLiteral("class/focusMode")).toBool(), false);
}

void JourneySettings::theTeachersSettingsKeepTheMirror()
{
    const TopWindow dialog = openSettings(*m_teacher, m_teacherRoom);
    if (!dialog.isValid())
        return;
    QVERIFY2(!waitForPicture(dialog, picture(kBoxOn, kBoxDrawn), firstRow(dialog),
                             QStringLiteral("teacher, settings again"))
                  .isNull(),
             "the mirror box is not checked");
    QVERIFY(closeSettings(*m_teacher, dialog));
}

QTEST_MAIN(JourneySettings)
#include "tst_journey_settings.moc"
