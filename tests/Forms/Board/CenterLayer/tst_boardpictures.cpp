// The board's own pictures: every picture the student's buttons and the slide page name
// loads from the resources, and the buttons show their icon in the colour of their look
// (orange when selected or raised, white otherwise).

#include "Forms/Board/CenterLayer/boardhandup.h"
#include "Forms/Board/CenterLayer/boardstudentpen.h"
#include "Forms/Board/CenterLayer/boardstudenttext.h"

#include "Canvas/canvasconfig.h"
#include "app/Controls/dpiutil.h"

#include "roomcore/datacenter.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/usermanager.h"

#include "widgets/classroomlayout.h"
#include <QImage>
#include <QLabel>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

const QColor kSelected(0xF0, 0x90, 0x35);

// The label that shows the button's icon (its style sheet names the picture).
QLabel *iconOf(QWidget *button)
{
    for (QLabel *label : button->findChildren<QLabel *>()) {
        if (label->styleSheet().contains(QLatin1String("border-image")))
            return label;
    }
    return nullptr;
}

// Pixels of the picture near the colour (edges drawn at low cover do not count).
int countNear(const QImage &image, const QColor &colour, int tolerance)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) >= 128 && std::abs(qRed(p) - colour.red()) <= tolerance
                && std::abs(qGreen(p) - colour.green()) <= tolerance
                && std::abs(qBlue(p) - colour.blue()) <= tolerance)
                ++count;
        }
    }
    return count;
}

// Pixels of the picture whose darkest channel is at least the floor: white-ish ones.
int countLight(const QImage &image, int floor)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) >= 128 && std::min({ qRed(p), qGreen(p), qBlue(p) }) >= floor)
                ++count;
        }
    }
    return count;
}

} // namespace

using MakeButton = std::function<QWidget *(QWidget *page)>;
Q_DECLARE_METATYPE(MakeButton)

class TestBoardPictures : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void picturesLoad_data();
    void picturesLoad();
    void buttonShowsItsIcon_data();
    void buttonShowsItsIcon();

private:
    std::unique_ptr<QWidget> m_page;
};

void TestBoardPictures::init()
{
    RoomcoreTesting::resetRoom();
    DpiUtil::init();
    UserManager::instance()->setRole(0);
    DataCenter::instance()->setClassroomModel(std::make_shared<ClassroomModel>());
    ClassroomLayout::building();
    m_page = std::make_unique<QWidget>();
    m_page->resize(300, 200);
}

void TestBoardPictures::cleanup()
{
    m_page.reset();
}

void TestBoardPictures::picturesLoad_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    const QString folder = QStringLiteral(":/board/res/default/board/");
    // Drawn at twice the label's size; the slide placeholder is stretched over the page.
    QTest::newRow("slide placeholder") << folder + "ppt_placeholder.png" << QSize(384, 216);
    QTest::newRow("pen, selected") << folder + "ic_stu_pen_o.png" << QSize(42, 54);
    QTest::newRow("pen, normal") << folder + "ic_stu_pen_w.png" << QSize(42, 54);
    QTest::newRow("text, normal") << folder + "ic_stu_text.png" << QSize(42, 54);
    QTest::newRow("text, selected") << folder + "ic_stu_text_o.png" << QSize(42, 54);
    QTest::newRow("hand, normal") << folder + "ic_stu_handup.png" << QSize(64, 64);
    QTest::newRow("hand, raised") << folder + "ic_stu_handup_hover.png" << QSize(64, 64);
}

void TestBoardPictures::picturesLoad()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    const QImage picture(path);
    QVERIFY2(!picture.isNull(), qPrintable(path));
    QCOMPARE(picture.size(), size);
}

void TestBoardPictures::buttonShowsItsIcon_data()
{
    QTest::addColumn<MakeButton>("make");
    QTest::addColumn<bool>("selected");
    QTest::newRow("pen as made") << MakeButton([](QWidget *page) {
        return new BoardStudentPen(page);
    }) << true;
    QTest::newRow("pen reset") << MakeButton([](QWidget *page) {
        auto *pen = new BoardStudentPen(page);
        pen->resetStyle();
        return pen;
    }) << false;
    QTest::newRow("pen clicked") << MakeButton([](QWidget *page) {
        auto *pen = new BoardStudentPen(page);
        pen->resetStyle();
        QTest::mouseClick(pen, Qt::LeftButton);
        return pen;
    }) << true;
    QTest::newRow("text as made") << MakeButton([](QWidget *page) {
        return new BoardStudentText(page);
    }) << false;
    QTest::newRow("text clicked") << MakeButton([](QWidget *page) {
        auto *text = new BoardStudentText(page);
        QTest::mouseClick(text, Qt::LeftButton);
        return text;
    }) << true;
    QTest::newRow("hand idle") << MakeButton([](QWidget *page) { return new BoardHandup(page); })
                               << false;
    QTest::newRow("hand held") << MakeButton([](QWidget *page) {
        auto *hand = new BoardHandup(page);
        QTest::mousePress(hand, Qt::LeftButton);
        return hand;
    }) << true;
}

void TestBoardPictures::buttonShowsItsIcon()
{
    QFETCH(MakeButton, make);
    QFETCH(bool, selected);
    QWidget *button = make(m_page.get());
    button->setParent(m_page.get());
    button->move(20, 20);
    QVERIFY(ClassroomLayout::show(m_page.get()));
    QLabel *icon = iconOf(button);
    QVERIFY(icon);
    // The icon over the button's dark capsule, as it shows.
    const QRect place(icon->mapTo(button, QPoint(0, 0)), icon->size());
    const QImage shown = button->grab().toImage().copy(place);
    const int area = shown.width() * shown.height();
    const int orange = countNear(shown, kSelected, 40);
    // The white icon is drawn at 0.8 over the dark capsule.
    const int light = countLight(shown, 190);
    if (selected) {
        QVERIFY2(orange > area / 10,
                 qPrintable(QStringLiteral("orange %1 of %2").arg(orange).arg(area)));
        QCOMPARE(light, 0);
    } else {
        QVERIFY2(light > area / 10,
                 qPrintable(QStringLiteral("light %1 of %2").arg(light).arg(area)));
        QCOMPARE(orange, 0);
    }
}

QTEST_MAIN(TestBoardPictures)
#include "tst_boardpictures.moc"
