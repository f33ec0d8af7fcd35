// The round option buttons, in the teacher's answer-sheet dialog and on the student's
// panel: a click shows the option's mark and nothing else around the button (the
// application's style drew a dotted focus square around a clicked circle).

#include "app/Controls/appstyle.h"
#include "app/Controls/dpiutil.h"
#include "Dialogs/AnswerSheetDialog/answersheetdialog.h"
#include "Dialogs/AnswerSheetDialog/studentansersheetwidget.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

using Maker = std::function<QWidget *()>;
Q_DECLARE_METATYPE(Maker)

namespace {

// The corners of a round button's square lie outside its circle.
int changedCornerPixels(const QImage &before, const QImage &after)
{
    const int side = 3;
    int changed = 0;
    for (const QPoint &corner :
         { QPoint(0, 0), QPoint(before.width() - side, 0), QPoint(0, before.height() - side),
           QPoint(before.width() - side, before.height() - side) }) {
        for (int y = corner.y(); y < corner.y() + side; ++y) {
            for (int x = corner.x(); x < corner.x() + side; ++x)
                changed += before.pixel(x, y) == after.pixel(x, y) ? 0 : 1;
        }
    }
    return changed;
}

} // namespace

class TstOptionButtons : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        AppStyle::setApplicationStyle();
        AppStyle::installStyleSheet(*qApp);
        DpiUtil::init();
    }

    void aClickShowsTheMarkOnly_data()
    {
        QTest::addColumn<Maker>("make");
        QTest::newRow("teacher's dialog") << Maker([] { return new AnswerSheetDialog(nullptr); });
        QTest::newRow("student's panel")
            << Maker([] { return new StudentAnserSheetWidget(nullptr); });
    }

    void aClickShowsTheMarkOnly()
    {
        QFETCH(Maker, make);
        std::unique_ptr<QWidget> window(make());
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        auto *option = window->findChild<QPushButton *>(QStringLiteral("option_B"));
        QVERIFY(option);
        const QRect place(option->mapTo(window.get(), QPoint(0, 0)), option->size());
        const QImage before = window->grab(place).toImage();

        QTest::mouseClick(option, Qt::LeftButton);
        QApplication::processEvents();
        const QImage after = window->grab(place).toImage();
        const QPoint middle(after.width() / 2, after.height() * 3 / 4); // below the letter
        QVERIFY2(after.pixel(middle) != before.pixel(middle), "the option shows no mark");
        QCOMPARE(changedCornerPixels(before, after), 0);
    }
};

QTEST_MAIN(TstOptionButtons)
#include "tst_optionbuttons.moc"
