#include "Forms/ClassRoom/classroomwidget.h"

#include "roomcore/datacenter.h"
#include "roomcore/usermanager.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// What the classroom window asks of the session, seen from outside: the signals that the
// session manager connects to.
class TstClassRoomWidget : public QObject
{
    Q_OBJECT

private slots:
    void showingStartsRecordingForATeachersClass_data();
    void showingStartsRecordingForATeachersClass();
    void closing_data();
    void closing();

private:
    static void setUp(int role, bool preview);
};

void TstClassRoomWidget::setUp(int role, bool preview)
{
    UserManager::instance()->setRole(role);
    auto model = std::make_shared<ClassroomModel>();
    model->preview = preview;
    DataCenter::instance()->setClassroomModel(model);
}

void TstClassRoomWidget::showingStartsRecordingForATeachersClass_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<int>("recordStarts");
    QTest::newRow("teacher in class") << 1 << false << 1;
    QTest::newRow("teacher in preview") << 1 << true << 0;
    QTest::newRow("student in class") << 0 << false << 0;
}

void TstClassRoomWidget::showingStartsRecordingForATeachersClass()
{
    QFETCH(int, role);
    QFETCH(bool, preview);
    QFETCH(int, recordStarts);
    setUp(role, preview);
    ClassRoomWidget window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    QSignalSpy starts(&window, &ClassRoomWidget::sigStartRecord);

    window.showClassroom();
    QVERIFY(window.isVisible());
    QCOMPARE(starts.count(), recordStarts);
}

void TstClassRoomWidget::closing_data()
{
    QTest::addColumn<bool>("preview");
    QTest::addColumn<int>("leaves");
    QTest::addColumn<int>("previewCloses");
    QTest::addColumn<bool>("staysOpen");
    QTest::newRow("class") << false << 1 << 0 << false;
    // The preview is closed by its owner, which ends the run.
    QTest::newRow("preview") << true << 0 << 1 << true;
}

void TstClassRoomWidget::closing()
{
    QFETCH(bool, preview);
    QFETCH(int, leaves);
    QFETCH(int, previewCloses);
    QFETCH(bool, staysOpen);
    setUp(1, preview);
    QPointer<ClassRoomWidget> window = new ClassRoomWidget();
    QSignalSpy leaving(window.data(), &ClassRoomWidget::sigLeaveClassroom);
    QSignalSpy previewClosing(window.data(), &ClassRoomWidget::sigClosePreview);
    window->show();

    window->close();
    QCOMPARE(leaving.count(), leaves);
    QCOMPARE(previewClosing.count(), previewCloses);
    if (staysOpen) {
        QVERIFY(window->isVisible());
        delete window;
    } else {
        QTRY_VERIFY(window.isNull());
    }
}

QTEST_MAIN(TstClassRoomWidget)
#include "tst_classroomwidget.moc"
