// The result pages of the device check: the verdict rows of the failure page and its
// re-check button.

#include "app/Controls/dpiutil.h"
#include "Dialogs/SettingDialog/checkresultfailed.h"
#include "Dialogs/SettingDialog/checkresultsuccess.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// The name must belong to a label on the page: the result of findChild is used without a null
// check.
QString text(QWidget *page, const QString &name)
{
    return page->findChild<QLabel *>(name)->text();
}

// Reads the dynamic property named style, not the widget's style sheet. The tests take the verdict
// from it rather than from rendered colours.
QString style(QWidget *page, const QString &name)
{
    return page->findChild<QLabel *>(name)->property("style").toString();
}

} // namespace

// These pages are plain widgets filled through setResult(), so the tests need no engine and no
// room; setting up DpiUtil once is enough before building them.
class TstCheckResultPages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { DpiUtil::init(); }

    // The first two rows are mirror images, so a page that swapped the microphone's verdict with
    // another device's would fail at least one of them.
    void verdictRows_data()
    {
        QTest::addColumn<bool>("speaker");
        QTest::addColumn<bool>("microphone");
        QTest::addColumn<bool>("camera");
        QTest::newRow("microphone failed") << true << false << true;
        QTest::newRow("speaker and camera failed") << false << true << false;
        QTest::newRow("all failed") << false << false << false;
    }
    // Checks title, advice and badge for the three devices after two calls to setResult(), so text
    // left over from the first call shows up as a failure.
    void verdictRows()
    {
        QFETCH(bool, speaker);
        QFETCH(bool, microphone);
        QFETCH(bool, camera);
        CheckResultFailed page;
        // An earlier run with the opposite verdicts: every row is rewritten.
        page.setResult(!speaker, !microphone, !camera);
        page.setResult(speaker, microphone, camera);
        // One device's widgets and expected texts. The device part goes into the label names, for
        // example mic gives lab_tip_mic_title and lab_tip_mic_content; the badge is named in full.
        struct Row
        {
            const char *device;
            const char *badge;
            bool passed;
            QString normal;
            QString abnormal;
            QString advice;
        };
        const Row rows[] = {
            { "speaker", "ic_status_speaker", speaker, "the speaker is normal",
              "the speaker is abnormal",
              "please make sure there is no external device such as headphones or turn up the "
              "volume of the device" },
            { "mic", "ic_status_mic", microphone, "the microphone is normal",
              "the microphone is abnormal",
              "please check if there are external devices such as headphones" },
            { "camera", "ic_status_camera", camera, "the camera is normal",
              "the camera is abnormal", "please check if the camera is blocked or damaged" },
        };
        for (const Row &row : rows) {
            const QString device = QLatin1String(row.device);
            QCOMPARE(text(&page, "lab_tip_" + device + "_title"),
                     row.passed ? row.normal : row.abnormal);
            // A passed device must have empty advice. After the opposite first run the advice was
            // filled in, so this also proves that it is cleared again.
            QCOMPARE(text(&page, "lab_tip_" + device + "_content"),
                     row.passed ? QString() : row.advice);
            QCOMPARE(style(&page, QLatin1String(row.badge)),
                     row.passed ? QStringLiteral("normal") : QStringLiteral("error"));
        }
    }

    // Checked after each click, because a button connected twice would already give 2 after the
    // first one.
    void recheckOncePerClick()
    {
        CheckResultFailed page;
        QSignalSpy recheck(&page, &CheckResultFailed::sigReCheck);
        auto *button = page.findChild<QPushButton *>(QStringLiteral("btn_recheck"));
        button->click();
        QCOMPARE(recheck.size(), 1);
        button->click();
        QCOMPARE(recheck.size(), 2);
    }

    void successPageShowsTheTips()
    {
        CheckResultSuccess page;
        // The page has this size straight from its constructor, without being shown or laid out by
        // a parent.
        QCOMPARE(page.size(), QSize(832, 397));
        QStringList tips;
        for (const char *name : { "lab_tip_p", "lab_tip_n", "lab_tip_v" })
            tips << text(&page, QLatin1String(name));
        // The texts are compared in the order in which the labels are listed above, so two tips in
        // exchanged places fail as well.
        QCOMPARE(tips, (QStringList { "保持电量充足", "保持网络良好", "保持环境安静" }));
    }
};

// The pages are widgets, so the test needs the full QApplication that this macro sets up.
QTEST_MAIN(TstCheckResultPages)
#include "tst_checkresultpages.moc"
