// The settings dialog: which pages a teacher and a student get, the virtual-background
// choices (what is marked on opening, what a click hands to Roomcore and stores), and the
// hand-up switches.

#include "devicecheckfixture.h"

#include "Dialogs/SettingDialog/devicesetting.h"
#include "Dialogs/SettingDialog/imagedelegate.h"
#include "Dialogs/SettingDialog/mattingdialog.h"
#include "Dialogs/SettingDialog/othersetting.h"
#include "Dialogs/SettingDialog/remembereddevicechoices.h"

#include "roomcore/localsetting.h"
#include "roomcore/mattingwrapper.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <memory>

using namespace DeviceCheckFixture;

using Getter = bool (LocalSetting::*)() const;
using Setter = void (LocalSetting::*)(bool);
// Lets addColumn() and QFETCH carry the member-function pointers, so handUpSwitches() can take the
// option under test from its data row.
Q_DECLARE_METATYPE(Getter)
Q_DECLARE_METATYPE(Setter)

namespace {

// Finds a descendant by objectName and type, at any depth. It returns null when there is none, so
// tests that are about the widget's presence check the result first.
template<class T = QWidget>
T *child(QWidget *root, const QString &name)
{
    return root->findChild<T *>(name);
}

// findChildren follows the order of the child lists, so position k is the k-th choice as the
// dialog added them. The tests use these positions as background indexes.
QList<ImageDelegate *> items(QWidget *dialog)
{
    return dialog->findChildren<ImageDelegate *>();
}

// The positions of the items drawn with the orange frame.
QList<int> marked(QWidget *dialog)
{
    // Returns a list rather than one position, so that two framed items, or none, fail the
    // comparison as well.
    QList<int> positions;
    const QList<ImageDelegate *> all = items(dialog);
    for (int k = 0; k < all.size(); ++k) {
        // The frame is read from the style property of the item's inner item_bg widget, not from
        // pixels.
        const bool framed
            = all[k]->findChild<QWidget *>(QStringLiteral("item_bg"))->property("style").toString()
            == QLatin1String("checked");
        if (framed)
            positions.append(k);
    }
    return positions;
}

// The settings file as a user's earlier runs (or a hand) left it.
void writeSettings(const QByteArray &text)
{
    // Replaces the whole file, so settings that are not in the text fall back to their defaults in
    // the test that follows.
    QFile file(LocalSetting::filePath());
    // Opening a file for writing does not create its folder, which may not exist yet in a fresh
    // test environment.
    QDir().mkpath(QFileInfo(file).absolutePath());
    // In a helper, a failed QVERIFY marks the test as failed but returns from the helper only; the
    // calling test carries on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    // Comes after close(), when the text has been flushed to disk, so that LocalSetting works from
    // the new file and not from values it already held.
    LocalSetting::instance()->resetState();
}

// The remembered background index as a settings file edited by hand says it.
void writeMattingIndex(const QByteArray &value)
{
    writeSettings("[video]\nmattingIndex=" + value + "\n");
}

// Keeps the journal's order, so a comparison with its result checks the order of the noise calls
// as well as their names.
QStringList noiseCalls()
{
    QStringList names;
    for (const RoomJournal::Entry &entry :
         RoomcoreTesting::calls(QStringLiteral("RtcEngineBase"))) {
        if (entry.operation.contains(QLatin1String("Noise")))
            names << entry.operation;
    }
    return names;
}

// The hand-over of a background to Roomcore as the journal recorded it, with type, name and image
// path as arguments.
QVector<RoomJournal::Entry> mattingCalls()
{
    return RoomcoreTesting::calls(QStringLiteral("MattingWrapper"),
                                  QStringLiteral("onMattingSelect"));
}

} // namespace

// The tests follow a setting through its whole path: from the settings file or LocalSetting into a
// page, from a click on the page back to LocalSetting and Roomcore, and from the stored value onto
// the engine when a class opens. Whatever decides the content, such as the role or a stored index,
// is set before the page is built. Where a value must be stored and not just held in memory, the
// test resets the room and reads it again.
class TstDeviceSetting : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { DpiUtil::init(); }
    // Runs before each data row too, so roles, stored choices and journal entries of one row do
    // not reach the next.
    void init()
    {
        reset();
        QVERIFY(startEngine());
    }

    void pagesByRole_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<int>("pages");
        QTest::newRow("teacher") << 1 << QStringList { "btn_device", "btn_matting", "btn_other" }
                                 << 3;
        QTest::newRow("student") << 0 << QStringList { "btn_device" } << 1;
    }
    void pagesByRole()
    {
        QFETCH(int, role);
        QFETCH(QStringList, tabs);
        QFETCH(int, pages);
        // Set before the dialog is built, since the role decides which pages are created.
        UserManager::instance()->setRole(role);
        DeviceSetting dialog(nullptr);
        // isVisible() is false for any child of a window that has not been shown, so without this
        // no tab would be counted.
        dialog.show();
        QStringList shown;
        for (const char *name : { "btn_device", "btn_matting", "btn_other" }) {
            auto *tab = child<QPushButton>(&dialog, QLatin1String(name));
            QVERIFY(tab);
            if (tab->isVisible())
                shown << QLatin1String(name);
        }
        QCOMPARE(shown, tabs);
        auto *stack = child<QStackedWidget>(&dialog, QStringLiteral("stackedWidget"));
        QCOMPARE(stack->count(), pages);
        QCOMPARE(stack->currentIndex(), 0);
        QVERIFY(child<QPushButton>(&dialog, QStringLiteral("btn_device"))->isChecked());
        // For a student the two extra pages must not exist at all; finding them hidden somewhere
        // in the dialog would fail too.
        QCOMPARE(dialog.findChildren<MattingDialog *>().size(), pages > 1 ? 1 : 0);
        QCOMPARE(dialog.findChildren<OtherSetting *>().size(), pages > 1 ? 1 : 0);
    }

    // The dialog is 524 x 606, less than the title strip and the teacher's general page
    // (fixed at 610 high) together: what it leaves out is the page's empty foot, never a
    // row of it.
    void everyRowOfTheGeneralPageShows_data()
    {
        QTest::addColumn<int>("role");
        QTest::newRow("teacher") << 1;
        QTest::newRow("student") << 0;
    }
    void everyRowOfTheGeneralPageShows()
    {
        QFETCH(int, role);
        UserManager::instance()->setRole(role);
        DeviceSetting dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *stack = child<QStackedWidget>(&dialog, QStringLiteral("stackedWidget"));
        // The visible area of the page stack in the dialog's coordinates. The widgets below are
        // mapped to the same coordinates, so the two rectangles can be compared directly.
        const QRect shown(stack->mapTo(&dialog, QPoint(0, 0)), stack->size());
        int rows = 0;
        for (QWidget *widget : stack->widget(0)->findChildren<QWidget *>()) {
            // Looks at visible buttons and combo boxes only. Containers and the page itself may
            // reach past the visible area, because just the empty foot is cut off.
            if (!widget->isVisible()
                || !(qobject_cast<QAbstractButton *>(widget) || qobject_cast<QComboBox *>(widget)))
                continue;
            ++rows;
            const QRect place(widget->mapTo(&dialog, QPoint(0, 0)), widget->size());
            QVERIFY2(shown.contains(place), qPrintable(widget->objectName()));
        }
        // Guards against an empty loop: if no control were found, the checks above would pass
        // without having looked at anything.
        QVERIFY(rows > 5);
        // The scaled size is cut to whole pixels, not rounded: at a factor of 1.25 the height 606
        // becomes 757.5 and then 757.
        QCOMPARE(dialog.size(), QSize(int(524 * DpiUtil::factor()), int(606 * DpiUtil::factor())));
    }

    // Relies on the role that reset() leaves, which must have all three pages. The general page
    // comes last because it is current on opening; clicking it first would prove nothing.
    void tabsShowTheirPages()
    {
        DeviceSetting dialog(nullptr);
        dialog.show();
        auto *stack = child<QStackedWidget>(&dialog, QStringLiteral("stackedWidget"));
        const QList<QPair<const char *, QWidget *>> tabs {
            { "btn_matting", dialog.findChild<MattingDialog *>() },
            { "btn_other", dialog.findChild<OtherSetting *>() },
            { "btn_device", stack->widget(0) },
        };
        for (const auto &tab : tabs) {
            auto *button = child<QPushButton>(&dialog, QLatin1String(tab.first));
            QTest::mouseClick(button, Qt::LeftButton);
            QVERIFY2(button->isChecked(), tab.first);
            QCOMPARE(stack->currentWidget(), tab.second);
        }
    }

    // Opened over the classroom window, whose own style sheet the dialog's children
    // inherit too: the tab buttons keep the dialog's look, dark, not the plain grey of a
    // button without a style.
    void tabsKeepTheirLookOverAStyledWindow()
    {
        // Stands in for the classroom window. Its style sheet is limited to its own object name,
        // yet merely having one changes how style sheets are resolved for the dialog below it.
        QWidget window;
        window.setObjectName(QStringLiteral("ClassRoomWidget"));
        window.setStyleSheet(QStringLiteral("#ClassRoomWidget { background: #1E1A33; }"));
        window.show();
        DeviceSetting dialog(&window);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (const char *name : { "btn_device", "btn_matting", "btn_other" }) {
            auto *tab = child<QPushButton>(&dialog, QLatin1String(name));
            const QImage face = tab->grab().toImage();
            // Sampled four pixels below the top edge in the middle of the button, away from the
            // caption at its centre, whose light text could be hit instead of the background.
            const QColor middle = face.pixelColor(face.width() / 2, 4);
            // Lightness runs from 0 to 255, so below 80 is clearly dark while a plain grey button
            // lies well above. The message names the tab and the colour found.
            QVERIFY2(middle.lightness() < 80,
                     qPrintable(QLatin1String(name) + QLatin1Char(' ') + middle.name()));
        }
        // The gap between the first two background choices shows the page's dark face.
        QTest::mouseClick(child<QPushButton>(&dialog, QStringLiteral("btn_matting")),
                          Qt::LeftButton);
        auto *page = dialog.findChild<MattingDialog *>();
        QVERIFY(page);
        const QList<ImageDelegate *> choices = items(page);
        QCOMPARE(choices.size(), 20);
        // geometry() is relative to the items' parent, so the point is mapped from there. It lies
        // halfway between the right edge of the first item and the left edge of the second, at
        // half their height.
        const QPoint gap = choices[0]->parentWidget()->mapTo(
            &dialog,
            QPoint((choices[0]->geometry().right() + choices[1]->geometry().left()) / 2,
                   choices[0]->geometry().center().y()));
        // The whole dialog is grabbed, not the gap's own widget, so the pixel includes whatever
        // the parents paint behind it.
        const QColor between = dialog.grab().toImage().pixelColor(gap);
        QVERIFY2(between.lightness() < 80, qPrintable(between.name()));
    }

    // A real mouse click on a shown dialog; the closing is awaited in case it goes through the
    // event loop.
    void closeButtonCloses()
    {
        DeviceSetting dialog(nullptr);
        dialog.show();
        QTest::mouseClick(child<QPushButton>(&dialog, QStringLiteral("btn_close")), Qt::LeftButton);
        QTRY_VERIFY(!dialog.isVisible());
    }

    // Opening marks the remembered choice (the file may hold anything) and applies nothing.
    void rememberedChoiceIsMarked_data()
    {
        // A stored index outside 0 to 19 is brought to the nearer end: 40 marks item 19 and -2
        // marks item 0.
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QList<int>>("marks");
        QTest::newRow("nothing stored: none") << QByteArray() << QList<int> { 0 };
        QTest::newRow("blur") << QByteArray("1") << QList<int> { 1 };
        QTest::newRow("last picture") << QByteArray("19") << QList<int> { 19 };
        QTest::newRow("written by hand past the end") << QByteArray("40") << QList<int> { 19 };
        QTest::newRow("written by hand below zero") << QByteArray("-2") << QList<int> { 0 };
    }
    void rememberedChoiceIsMarked()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QList<int>, marks);
        // A null array means that no file is written at all, which is how the first row tests the
        // default.
        if (!stored.isNull())
            writeMattingIndex(stored);
        MattingDialog page(nullptr);
        QSignalSpy selected(&page, &MattingDialog::sigMattingSelect);
        QCOMPARE(items(&page).size(), 20);
        QCOMPARE(marked(&page), marks);
        // Marking the stored choice must not look like a click: neither the signal nor the call to
        // Roomcore may happen while the page is being built.
        QCOMPARE(selected.count(), 0);
        QCOMPARE(mattingCalls().size(), 0);
    }

    // Item 0 is no background, item 1 is blur, and pictures start at item 2 but are numbered from
    // 1, so item 6 is "image name5" and the last item, 19, is "image name18". The type is 0, 1 or
    // 2 for these three kinds.
    void clickingAChoice_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("clicked");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("image");
        QTest::newRow("picture 5") << 1 << 6 << 2 << "image name5"
                                   << ":/checkdevice/res/default/checkdevice/matting_image_5.jpg";
        QTest::newRow("picture 18") << 0 << 19 << 2 << "image name18"
                                    << ":/checkdevice/res/default/checkdevice/matting_image_18.jpg";
        QTest::newRow("blur") << 6 << 1 << 1 << "blur mode"
                              << ":/checkdevice/res/default/checkdevice/matting_blur.png";
        QTest::newRow("no image") << 6 << 0 << 0 << "no image" << QString();
    }
    void clickingAChoice()
    {
        QFETCH(int, before);
        QFETCH(int, clicked);
        QFETCH(int, type);
        QFETCH(QString, name);
        QFETCH(QString, image);
        // The starting choice differs from the clicked one in each row, because a click on the
        // item already selected does nothing.
        LocalSetting::instance()->setMattingIndex(before);
        MattingDialog page(nullptr);
        page.show();
        QSignalSpy selected(&page, &MattingDialog::sigMattingSelect);
        // One click has to produce one signal and one Roomcore call with the same three values,
        // move the frame and store the index.
        QTest::mouseClick(items(&page).at(clicked), Qt::LeftButton);

        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0), (QVariantList { type, name, image }));
        const QVector<RoomJournal::Entry> calls = mattingCalls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.at(0).args, (QVariantList { type, name, image }));
        // Asks the wrapper for its resulting state, since a journal entry alone shows just that
        // the call was made.
        QCOMPARE(int(RtcEngineManager::instance()->mattingWrapper()->mattingType()), type);
        QCOMPARE(marked(&page), QList<int> { clicked });
        QCOMPARE(LocalSetting::instance()->getMattingIndex(), clicked);
        // After the reset the index is read once more, which shows that the click stored it beyond
        // the running state.
        RoomcoreTesting::resetRoom();
        QCOMPARE(LocalSetting::instance()->getMattingIndex(), clicked);
    }

    // What the dialog remembered goes back on the engine as a class opens: the background a
    // teacher chose in an earlier run, and the microphone's noise cancellation.
    void rememberedChoicesApplyAtTheStart_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QVariantList>("matting");
        QTest::addColumn<QStringList>("noise");
        const QStringList on { "enableNoiseCancellation", "enableNoiseSuppression" };
        const QStringList off { "disableNoiseCancellation", "disableNoiseSuppression" };
        // With an empty settings file noise cancellation is on and no background is applied, so
        // these are the defaults.
        QTest::newRow("nothing remembered") << QByteArray() << QVariantList() << on;
        QTest::newRow("blur, noise cancelling off")
            << QByteArray("[video]\nmattingIndex=1\n[audio]\nnoiseCancellation=false\n")
            << QVariantList { 1, "blur mode",
                              ":/checkdevice/res/default/checkdevice/matting_blur.png" }
            << off;
        QTest::newRow("picture 6")
            << QByteArray("[video]\nmattingIndex=7\n[audio]\nnoiseCancellation=true\n")
            << QVariantList { 2, "image name6",
                              ":/checkdevice/res/default/checkdevice/matting_image_6.jpg" }
            << on;
        // Index 0 stands for no background, and applying it makes no call at all rather than a
        // call with type 0.
        QTest::newRow("no background")
            << QByteArray("[video]\nmattingIndex=0\n") << QVariantList() << on;
        // The same limit as in the dialog: 40 becomes the last index, 19, which is picture 18.
        QTest::newRow("written by hand beyond the list")
            << QByteArray("[video]\nmattingIndex=40\n")
            << QVariantList { 2, "image name18",
                              ":/checkdevice/res/default/checkdevice/matting_image_18.jpg" }
            << on;
    }
    void rememberedChoicesApplyAtTheStart()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QVariantList, matting);
        QFETCH(QStringList, noise);
        writeSettings(settings);
        // Leaves out whatever starting the engine did in init(), so the calls examined below are
        // those of apply().
        RoomcoreTesting::clearJournal();
        RememberedDeviceChoices::apply(RtcEngineManager::instance()->engine());

        const QVector<RoomJournal::Entry> calls = mattingCalls();
        QCOMPARE(calls.size(), matting.isEmpty() ? 0 : 1);
        if (!matting.isEmpty()) {
            QCOMPARE(calls.at(0).args, matting);
            QCOMPARE(int(RtcEngineManager::instance()->mattingWrapper()->mattingType()),
                     matting.at(0).toInt());
        }
        // Compares the whole list, so the noise settings have to be sent once, in the order of the
        // row, and never both on and off.
        QCOMPARE(noiseCalls(), noise);
    }

    // A press that selects nothing: on the selected item, or with another button.
    void pressesThatChangeNothing_data()
    {
        // Item 3 is selected beforehand. The first row presses it again with the left button; the
        // others press item 7, which a left click would select, with the wrong button.
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("button");
        QTest::newRow("the selected item") << 3 << int(Qt::LeftButton);
        QTest::newRow("right button") << 7 << int(Qt::RightButton);
        QTest::newRow("middle button") << 7 << int(Qt::MiddleButton);
    }
    void pressesThatChangeNothing()
    {
        QFETCH(int, item);
        QFETCH(int, button);
        LocalSetting::instance()->setMattingIndex(3);
        MattingDialog page(nullptr);
        page.show();
        QSignalSpy selected(&page, &MattingDialog::sigMattingSelect);
        // Setting the index and building the page may themselves leave LocalSetting entries, so
        // the journal is emptied just before the press.
        RoomcoreTesting::clearJournal();
        QTest::mouseClick(items(&page).at(item), Qt::MouseButton(button));
        QCOMPARE(selected.count(), 0);
        // Stricter than comparing the stored index: writing the same value again would leave it
        // unchanged but still appear here.
        QVERIFY(RoomcoreTesting::calls(QStringLiteral("LocalSetting")).isEmpty());
        QCOMPARE(mattingCalls().size(), 0);
        QCOMPARE(marked(&page), QList<int> { 3 });
    }

    // Pairs each check box with the getter and setter of its option, so a box wired to a
    // neighbour's option fails its row.
    void handUpSwitches_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<Getter>("getter");
        QTest::addColumn<Setter>("setter");
        QTest::newRow("shown at once") << "btn_handup_auto_show" << &LocalSetting::isAutoShowHandup
                                       << &LocalSetting::setAutoShowHandup;
        QTest::newRow("sound") << "btn_handup_sound" << &LocalSetting::isHandupSound
                               << &LocalSetting::setHandupSound;
        QTest::newRow("floating notice")
            << "btn_handup_tip" << &LocalSetting::isHandupTip << &LocalSetting::setHandupTip;
    }
    void handUpSwitches()
    {
        QFETCH(QString, box);
        QFETCH(Getter, getter);
        QFETCH(Setter, setter);
        LocalSetting *settings = LocalSetting::instance();
        // Both directions are tried, as a box that can only be switched on, or one that ignores
        // the stored value, would pass one of them by chance.
        for (const bool start : { false, true }) {
            // Every switch starts against its neighbours, so a page reading the wrong
            // option shows it.
            settings->setAutoShowHandup(!start);
            settings->setHandupSound(!start);
            settings->setHandupTip(!start);
            (settings->*setter)(start);
            // Built after the options are set, so the box's first state shows what the page read
            // from LocalSetting.
            OtherSetting page(nullptr);
            page.show();
            auto *check = child<QCheckBox>(&page, box);
            QVERIFY(check);
            QCOMPARE(check->isChecked(), start);
            // The click turns the option to !start, the value its neighbours already hold. With
            // start false all three end up on, which gives the sum 3 below; with start true all
            // are off and the sum is 0.
            QTest::mouseClick(check, Qt::LeftButton);
            QCOMPARE((settings->*getter)(), !start);
            // The second read, after the reset, proves that the switch was stored and not merely
            // kept in memory.
            RoomcoreTesting::resetRoom();
            QCOMPARE((settings->*getter)(), !start);
            // The other two are untouched.
            QCOMPARE(int(settings->isAutoShowHandup()) + int(settings->isHandupSound())
                         + int(settings->isHandupTip()),
                     start ? 0 : 3);
        }
    }
};

// The dialogs are widgets that are shown, clicked and grabbed, so this test needs the QApplication
// that QTEST_MAIN creates.
QTEST_MAIN(TstDeviceSetting)
#include "tst_devicesetting.moc"
