// Which cameras the settings' two camera lists offer, and which entry each shows, as
// cameras come and go.

#include "Dialogs/SettingDialog/cameralists.h"

#include <QStringList>
#include <QTest>

namespace {

// Turns "A" into a device with id "A" and name "Camera A", leaving the other two fields empty. The
// order is kept, which matters because replacements are taken from the front of the list.
QVector<RtcDeviceInfo> camerasOf(const QStringList &ids)
{
    QVector<RtcDeviceInfo> cameras;
    for (const QString &id : ids)
        cameras.append({ QStringLiteral("Camera ") + id, id, {}, {} });
    return cameras;
}

// Reduces devices to their ids, in order, so that the expected lists can be written as plain
// strings.
QStringList idsOf(const QVector<RtcDeviceInfo> &cameras)
{
    QStringList ids;
    for (const RtcDeviceInfo &camera : cameras)
        ids << camera.id;
    return ids;
}

} // namespace

// A table-driven test: each row runs choose() once, on plain values, with no engine or page.
class TstCameraLists : public QObject
{
    Q_OBJECT
private slots:
    void choose_data()
    {
        // The first four columns are the input: the role, the cameras present and the two
        // remembered ids. The last four are the expected choices and lists.
        QTest::addColumn<bool>("teacher");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("lastMinor");
        QTest::addColumn<QString>("shownMain");
        QTest::addColumn<QString>("shownMinor");
        QTest::addColumn<QStringList>("mainList");
        QTest::addColumn<QStringList>("minorList");

        const QString disable = QStringLiteral("disable");
        // The remembered main id is empty, yet A is shown, because the second camera B is gone
        // too. Compare the "stays off" row, where B is present and the empty main id is kept.
        QTest::newRow("teacher, one camera: main, and no second")
            << true << QStringList { "A" } << ""
            << "B"
            << "A" << disable << QStringList { "A" } << QStringList {};
        QTest::newRow("teacher, two cameras as chosen")
            << true << QStringList { "A", "B" } << "A"
            << "B"
            << "A"
            << "B" << QStringList { "A" } << QStringList { "B" };
        QTest::newRow("teacher, main camera unplugged: the first that is not the second")
            << true << QStringList { "B", "C" } << "A"
            << "B"
            << "C"
            << "B" << QStringList { "C" } << QStringList { "B" };
        QTest::newRow("teacher, second camera unplugged: the first that is not the main")
            << true << QStringList { "A", "C" } << "A"
            << "B"
            << "A"
            << "C" << QStringList { "A" } << QStringList { "C" };
        // The second camera becomes A, the first that is not the main B. Each list then leaves out
        // the camera the other one shows, and C is offered in both.
        QTest::newRow("teacher, no second chosen yet")
            << true << QStringList { "A", "B", "C" } << "B"
            << ""
            << "B"
            << "A" << QStringList { "B", "C" } << QStringList { "A", "C" };
        QTest::newRow("teacher, main switched off stays off")
            << true << QStringList { "A", "B" } << ""
            << "B"
            << ""
            << "B" << QStringList { "A" } << QStringList { "A", "B" };
        QTest::newRow("student: every camera, no second list")
            << false << QStringList { "A", "B" } << "B"
            << "A"
            << "B"
            << "A" << QStringList { "A", "B" } << QStringList {};
        // The remembered ids survive an empty device list, so both cameras are found again once
        // they are plugged back in.
        QTest::newRow("no camera: nothing offered, nothing replaced")
            << true << QStringList {} << "A"
            << "B"
            << "A"
            << "B" << QStringList {} << QStringList {};
    }
    void choose()
    {
        QFETCH(bool, teacher);
        QFETCH(QStringList, present);
        QFETCH(QString, last);
        QFETCH(QString, lastMinor);
        // Says whether a remembered id is missing from the present cameras. An empty id counts as
        // gone as well, so choose() cannot tell "switched off" from "unplugged" by this answer
        // alone.
        const auto gone = [&present](const QString &id) {
            return !present.contains(id);
        };
        const CameraLists lists
            = CameraLists::choose(camerasOf(present), last, lastMinor, teacher, gone);
        QTEST(lists.last, "shownMain");
        QTEST(lists.lastMinor, "shownMinor");
        QTEST(idsOf(lists.main), "mainList");
        QTEST(idsOf(lists.minor), "minorList");
    }
};

QTEST_MAIN(TstCameraLists)
#include "tst_cameralists.moc"
