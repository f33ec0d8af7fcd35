// The student's side: the panel shows a sheet (whatever it came with), selects as the
// kind of question allows, submits once; the result dialog says how it went, with sound,
// and closes itself.

#include "answersheetclass.h"

#include "app/Controls/dpiutil.h"
#include "Dialogs/AnswerSheetDialog/studentansersheetwidget.h"
#include "Dialogs/AnswerSheetDialog/studentanswersheetresultdialog.h"
#include "roomcore/localsetting.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/rtcenginemanager.h"
#include "utilcore/pathutil.h"

#include <QDir>
#include <QEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMediaPlayer>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace AnswerSheetClass;

namespace {

// How long the result stays in this run (set in the test configuration).
constexpr int kShowMs = 300;

// Makes the first count letters from A on. 12 gives A to L, more than the panel has buttons for,
// and 0 gives an empty list.
QVector<QString> letters(int count)
{
    QVector<QString> out;
    for (int i = 0; i < count; ++i)
        out << QString(QChar('A' + i));
    return out;
}

// isHidden() looks at the button's own flag, so the result does not depend on the panel being on
// screen.
QString shownOptions(QWidget *panel)
{
    QString shown;
    for (char letter = 'A'; letter <= 'J'; ++letter) {
        if (!panel->findChild<QPushButton *>(QStringLiteral("option_%1").arg(letter))->isHidden())
            shown += QLatin1Char(letter);
    }
    return shown;
}

// The panel's selection is read from the look of its buttons: a chosen one has this colour in its
// style sheet. If the panel's colour changes, this text must change with it, or nothing will seem
// selected. Letters come back in option order, whatever the order of the clicks.
QString selected(QWidget *panel)
{
    QString out;
    for (char letter = 'A'; letter <= 'J'; ++letter) {
        auto *button = panel->findChild<QPushButton *>(QStringLiteral("option_%1").arg(letter));
        if (button->styleSheet().contains(QLatin1String("239, 144, 53")))
            out += QLatin1Char(letter);
    }
    return out;
}

// Calls back when the watched widget is hidden.
class HideWatch : public QObject
{
public:
    // Only stores the callback; the caller still has to install the object as an event filter on
    // the widget.
    explicit HideWatch(std::function<void()> onHide)
        : m_onHide(std::move(onHide))
    { }

protected:
    // Passes the event on to the base class, which does not stop it, so the watched widget is
    // hidden as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            m_onHide();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onHide;
};

} // namespace

// Two widgets are tested apart. The panel takes a sheet through setAnswerSheet(), is clicked like
// a student would, and reports through onAnswerResults and the recorded setStudentAnswer call. The
// result dialog is given a verdict and the right letters directly, and playResultSound() then
// carries it through show, sound, hide and deletion.
class TstStudentAnswerSheet : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        DpiUtil::init();
        // Set before any result dialog exists, and short so that each row does not have to sit
        // through a long display.
        setResultShowMs(kShowMs);
    }
    void init() { enter(); }

    // The hint follows from the number of right answers: one is single choice, several are
    // multiple choice, none is an open question. The number of options has no part in it.
    void panelShowsTheSheet_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QVector<qint64>>("right");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("hint");
        QTest::newRow("two options") << 2 << QVector<qint64> { 0 } << "AB"
                                     << "single choice";
        QTest::newRow("four, single") << 4 << QVector<qint64> { 2 } << "ABCD"
                                      << "single choice";
        QTest::newRow("six, multiple") << 6 << QVector<qint64> { 0, 2 } << "ABCDEF"
                                       << "multiple choice";
        QTest::newRow("ten, open") << 10 << QVector<qint64> {} << "ABCDEFGHIJ"
                                   << "open choice";
        QTest::newRow("no options clamps to two") << 0 << QVector<qint64> {} << "AB"
                                                  << "open choice";
        QTest::newRow("one option clamps to two") << 1 << QVector<qint64> { 0 } << "AB"
                                                  << "single choice";
        // Index 11 lies beyond the ten buttons shown, yet it still counts as one right answer, so
        // the hint stays "single choice".
        QTest::newRow("twelve options clamp to ten") << 12 << QVector<qint64> { 11 } << "ABCDEFGHIJ"
                                                     << "single choice";
    }

    void panelShowsTheSheet()
    {
        QFETCH(int, count);
        QFETCH(QVector<qint64>, right);
        QFETCH(QString, shown);
        QFETCH(QString, hint);
        StudentAnserSheetWidget panel;
        // The first sheet is as different as possible: ten options, multiple choice and J chosen.
        // An option, a mark or an enabled submit button left over from it would fail the checks
        // below.
        panel.setAnswerSheet(letters(10), { 0, 1 }); // a sheet before: nothing of it stays
        click(&panel, "option_J");

        panel.setAnswerSheet(letters(count), right);
        panel.show();

        QCOMPARE(shownOptions(&panel), shown);
        QCOMPARE(panel.findChild<QLabel *>("hint_label")->text(), hint);
        QCOMPARE(selected(&panel), QString());
        QVERIFY(!panel.findChild<QPushButton *>("pushButton")->isEnabled());
    }

    // Each letter is one click. In a single choice "BC" moves the mark from B to C, and a further
    // C clears it. In a multiple choice each click toggles only its own option, so "ACA" leaves C.
    void selecting_data()
    {
        QTest::addColumn<QVector<qint64>>("right");
        QTest::addColumn<QString>("clicks");
        QTest::addColumn<QString>("selected");
        QTest::newRow("single: the last one wins") << QVector<qint64> { 1 } << "BC"
                                                   << "C";
        QTest::newRow("single: a second click deselects") << QVector<qint64> { 1 } << "BCC"
                                                          << "";
        QTest::newRow("multiple: all stay") << QVector<qint64> { 0, 2 } << "ACB"
                                            << "ABC";
        QTest::newRow("multiple: toggles") << QVector<qint64> { 0, 2 } << "ACA"
                                           << "C";
        QTest::newRow("open: like multiple") << QVector<qint64> {} << "DB"
                                             << "BD";
    }

    void selecting()
    {
        QFETCH(QVector<qint64>, right);
        QFETCH(QString, clicks);
        QFETCH(QString, selected);
        StudentAnserSheetWidget panel;
        panel.setAnswerSheet(letters(4), right);
        panel.show();
        for (QChar letter : clicks)
            click(&panel, QStringLiteral("option_%1").arg(letter));
        // The scope operator is needed because the fetched column named selected hides the helper
        // function.
        QCOMPARE(::selected(&panel), selected);
        // Submitting is possible exactly while something is selected, so taking back the last
        // choice disables the button again.
        QCOMPARE(panel.findChild<QPushButton *>("pushButton")->isEnabled(), !selected.isEmpty());
    }

    // The verdict is true only for the exact set of right options. An open question reports false
    // with an empty list of letters, and the result dialog uses that empty list to tell it from a
    // wrong answer.
    void submitting_data()
    {
        QTest::addColumn<QVector<qint64>>("right");
        QTest::addColumn<QString>("clicks");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QVector<QString>>("rightLetters");
        QTest::newRow("A and C against A, C")
            << QVector<qint64> { 0, 2 } << "CA" << true << QVector<QString> { "A", "C" };
        QTest::newRow("A alone") << QVector<qint64> { 0, 2 } << "A" << false
                                 << QVector<QString> { "A", "C" };
        QTest::newRow("A, B and C")
            << QVector<qint64> { 0, 2 } << "ABC" << false << QVector<QString> { "A", "C" };
        QTest::newRow("open question") << QVector<qint64> {} << "B" << false << QVector<QString> {};
    }

    void submitting()
    {
        QFETCH(QVector<qint64>, right);
        QFETCH(QString, clicks);
        QFETCH(bool, result);
        QFETCH(QVector<QString>, rightLetters);
        StudentAnserSheetWidget panel;
        panel.setAnswerSheet(letters(6), right);
        panel.show();
        // Has to listen before the submit click, as the count is checked right after it.
        QSignalSpy reported(&panel, &StudentAnserSheetWidget::onAnswerResults);
        for (QChar letter : clicks)
            click(&panel, QStringLiteral("option_%1").arg(letter));

        // Only the submit click runs as the student; the id and name expected in the recorded call
        // below are the ones given here.
        asStudent("s1", "Ada", [&] { click(&panel, "pushButton"); });

        QVERIFY(panel.isHidden());
        QCOMPARE(reported.size(), 1);
        QCOMPARE(reported.first().at(0).toBool(), result);
        QCOMPARE(reported.first().at(1).value<QVector<QString>>(), rightLetters);
        const auto sent = RoomcoreTesting::calls("PushAnswerSheetManager", "setStudentAnswer");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().args.at(0).toString(), QStringLiteral("s1"));
        QCOMPARE(sent.first().args.at(1).toString(), QStringLiteral("Ada"));
        // The order in which the indexes are sent is not a rule, so both sides are sorted before
        // they are compared.
        QVector<qint64> answers = sent.first().args.at(2).value<QVector<qint64>>();
        std::sort(answers.begin(), answers.end());
        QVector<qint64> clicked;
        // Turns a letter into its option index: C gives 2.
        for (QChar letter : clicks)
            clicked << letter.unicode() - 'A';
        std::sort(clicked.begin(), clicked.end());
        QCOMPARE(answers, clicked);
    }

    // Three outcomes come from two inputs: an empty letter list means an open question, which gets
    // its own text, no line of right answers and the success sound, even though result is false.
    void resultDialog_data()
    {
        QTest::addColumn<bool>("result");
        QTest::addColumn<QVector<QString>>("rightLetters");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("rightText"); // "" when the line is hidden
        QTest::addColumn<QString>("sound");
        QTest::newRow("right") << true << QVector<QString> { "B" } << "Congratulations"
                               << "B "
                               << "result_success.mp3";
        QTest::newRow("wrong") << false << QVector<QString> { "A", "C" } << "Sorry, keep trying!"
                               << "A C "
                               << "result_fault.mp3";
        QTest::newRow("open question") << false << QVector<QString> {} << "successful answer!"
                                       << ""
                                       << "result_success.mp3";
    }

    void resultDialog()
    {
        QFETCH(bool, result);
        QFETCH(QVector<QString>, rightLetters);
        QFETCH(QString, text);
        QFETCH(QString, rightText);
        QFETCH(QString, sound);
        // The setting and the engine are both in place before the dialog is built, so it finds
        // them whenever it looks.
        LocalSetting::instance()->setPlayAudioFileByRtc(true);
        QVERIFY(RtcEngineManager::instance()->initEngine(0));

        auto *dialog = new StudentAnswerSheetResultDialog(result, rightLetters, nullptr);
        QPointer<StudentAnswerSheetResultDialog> alive(dialog);
        // The texts and the picture are already set by the constructor; nothing has been shown or
        // played yet.
        QCOMPARE(dialog->findChild<QLabel *>("answer_label")->text(), text);
        // Each letter in the line is followed by a space, so A and C read "A C " with one at the
        // end.
        QCOMPARE(dialog->findChild<QWidget *>("right_answer_frame")->isHidden(),
                 rightText.isEmpty());
        if (!rightText.isEmpty())
            QCOMPARE(dialog->findChild<QLabel *>("right_answer")->text(), rightText);
        const bool faultPicture = dialog->findChild<QPushButton *>("sweet")->styleSheet().contains(
            "pic_answer_fault.png");
        QCOMPARE(faultPicture, sound == QLatin1String("result_fault.mp3"));

        // Only lower bounds: the dialog is on show once its loop runs and is
        // not hidden before its time, however slow the machine.
        bool shownInLoop = false;
        // A zero timer fires only once an event loop runs. It is checked right after
        // playResultSound() returns, so that call must run a loop of its own with the dialog
        // visible in it.
        QTimer::singleShot(0, [&] { shownInLoop = alive && alive->isVisible(); });
        QElapsedTimer clock;
        clock.start();
        // Stays -1 if the dialog is never hidden, which then fails the lower bound.
        qint64 hiddenAfterMs = -1;
        // The callback writes to locals by reference. The watch is declared after them and so is
        // destroyed first.
        HideWatch watch([&] { hiddenAfterMs = clock.elapsed(); });
        dialog->installEventFilter(&watch);
        // Returns only after the dialog has been hidden, which is why the time can be checked on
        // the next lines without waiting.
        dialog->playResultSound();
        QVERIFY(shownInLoop);
        QVERIFY(hiddenAfterMs >= kShowMs);
        QTRY_VERIFY(!alive);

        const auto played = RoomcoreTesting::calls("RtcEngineBase", "playEffectFile");
        QCOMPARE(played.size(), 1);
        // The engine is given a file path next to the program, not a Qt resource.
        QCOMPARE(played.first().args,
                 (QVariantList { PathUtil::getBinDir() + QDir::separator() + sound, 1, 0, 0.2 }));
        QVERIFY(RoomcoreTesting::wasCalled("RtcEngineBase", "stopEffectFile"));
    }

    void soundWithoutTheRtcSetting_data()
    {
        QTest::addColumn<bool>("result");
        QTest::addColumn<QVector<QString>>("rightLetters");
        QTest::addColumn<QString>("sound");
        QTest::newRow("right") << true << QVector<QString> { "B" } << "result_success.mp3";
        QTest::newRow("wrong") << false << QVector<QString> { "B" } << "result_fault.mp3";
        QTest::newRow("open question") << false << QVector<QString> {} << "result_success.mp3";
    }

    // With the setting off the sound comes from the program's resources through Qt
    // Multimedia, quietly, and the engine is left alone.
    void soundWithoutTheRtcSetting()
    {
        QFETCH(bool, result);
        QFETCH(QVector<QString>, rightLetters);
        QFETCH(QString, sound);
        LocalSetting::instance()->setPlayAudioFileByRtc(false);
        // The engine is started here as well, so the missing calls at the end come from the
        // setting and not from an engine that was not there.
        QVERIFY(RtcEngineManager::instance()->initEngine(0));

        auto *dialog = new StudentAnswerSheetResultDialog(result, rightLetters, nullptr);
        QPointer<StudentAnswerSheetResultDialog> alive(dialog);
        // Found through the object tree, so the player must be a child of the dialog, and it must
        // have its media before playResultSound() is called.
        auto *player = dialog->findChild<QMediaPlayer *>();
        QVERIFY(player);
        QCOMPARE(player->media().request().url(),
                 QUrl(QStringLiteral("qrc:/effec/res/default/effect/") + sound));
        // QMediaPlayer's volume runs from 0 to 100.
        QCOMPARE(player->volume(), 20);
        // The same resource as in the URL above, in the form QFile takes. It proves that the sound
        // is really built into the program, which the player's URL alone does not.
        QVERIFY(QFile::exists(QStringLiteral(":/effec/res/default/effect/") + sound));

        dialog->playResultSound();
        // The engine checks wait until the dialog is gone, so a late stop call while closing would
        // be noticed too.
        QTRY_VERIFY(!alive);
        QVERIFY(!RoomcoreTesting::wasCalled("RtcEngineBase", "playEffectFile"));
        QVERIFY(!RoomcoreTesting::wasCalled("RtcEngineBase", "stopEffectFile"));
    }
};

QTEST_MAIN(TstStudentAnswerSheet)
#include "tst_studentanswersheet.moc"
