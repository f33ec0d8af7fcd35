// The tool bar's panel and its tool-box and "+" menus over strokes on the board: nothing of
// a stroke's colour shows through an entry or the bar, and the bar painted again over
// itself (as a repaint of a few of its buttons does) looks as painted once.

#include "Canvas/tabmenu.h"
#include "Canvas/toolbar.h"

#include "app/Controls/dpiutil.h"

#include "roomcore/datacenter.h"

#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Two of the pen's colours, as strokes under the menus.
const QColor kOrangeStroke(0xFD, 0x57, 0x22);
const QColor kBlueStroke(0x00, 0xA2, 0xFF);

// The board under the menus: one stroke colour all over.
class Board : public QWidget
{
public:
    QColor stroke = kOrangeStroke;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), stroke); }
};

QImage painted(Board &board, const QColor &stroke)
{
    board.stroke = stroke;
    return board.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Where to look: a point of the board, in the part it names.
using Probe = std::function<QPoint(Board &)>;

QPoint inside(const QWidget *part, const QWidget *board, QPoint at)
{
    return part->mapTo(board, at);
}

} // namespace

Q_DECLARE_METATYPE(Probe)

class TestMenuOpacity : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        DpiUtil::init();
        DataCenter::instance()->setClassroomModel(std::make_shared<ClassroomModel>());
    }

    void init()
    {
        m_board = std::make_unique<Board>();
        m_board->resize(700, 600);
        m_toolBar = new ToolBar(m_board.get());
        m_toolBar->setupMenus(m_board.get(), ToolBar::Classroom);
        m_toolBar->move(100, 520);
        m_toolBar->show();
        m_board->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_board.get()));
    }

    void cleanup() { m_board.reset(); }

    void noStrokeShowsThrough_data()
    {
        QTest::addColumn<Probe>("probe");
        // Left of an entry's words, in the entry's own padding.
        QTest::newRow("tool-box menu, an entry") << Probe([](Board &board) {
            auto *menu = board.findChild<TabMenu *>();
            menu->showToolEntries();
            menu->move(300, 100);
            menu->show();
            QWidget *entry = menu->entry(TabTimer);
            return inside(entry, &board, QPoint(3, entry->height() / 2));
        });
        QTest::newRow("\"+\" menu, an entry") << Probe([](Board &board) {
            auto *menu = board.findChild<TabMenu *>();
            menu->showTabEntries();
            menu->move(300, 100);
            menu->show();
            QWidget *entry = menu->entry(TabGoBoard);
            return inside(entry, &board, QPoint(3, entry->height() / 2));
        });
        // Between two buttons of the bar.
        QTest::newRow("tool bar, between buttons") << Probe([](Board &board) {
            auto *tab = board.findChild<QPushButton *>(QStringLiteral("btn_tab"));
            return inside(tab, &board, QPoint(-1, tab->height() / 2));
        });
    }

    void noStrokeShowsThrough()
    {
        QFETCH(Probe, probe);
        const QPoint at = probe(*m_board);
        const QColor overOrange = painted(*m_board, kOrangeStroke).pixelColor(at);
        const QColor overBlue = painted(*m_board, kBlueStroke).pixelColor(at);
        QCOMPARE(overOrange.name(), overBlue.name());
        QVERIFY2(overOrange.red() < 40 && overOrange.green() < 40 && overOrange.blue() < 60,
                 qPrintable(overOrange.name())); // the dark panel, not a stroke
    }

    // A repaint of some of the bar's buttons paints the bar's panel again over what it
    // painted before; the dark squares it left behind them are gone when a second layer
    // changes nothing.
    void theBarPaintedOverItselfLooksTheSame()
    {
        QImage once = painted(*m_board, kOrangeStroke);
        QImage twice = once;
        auto *frame = m_toolBar->findChild<QWidget *>(QStringLiteral("frame"));
        QVERIFY(frame);
        frame->render(&twice, frame->mapTo(m_board.get(), QPoint(0, 0)), QRegion(),
                      QWidget::DrawWindowBackground | QWidget::DrawChildren);
        const QRect bar(frame->mapTo(m_board.get(), QPoint(0, 0)), frame->size());
        const QRect inner = bar.adjusted(12, 4, -12, -4); // clear of the rounded corners
        QCOMPARE(twice.copy(inner), once.copy(inner));
    }

private:
    std::unique_ptr<Board> m_board;
    ToolBar *m_toolBar = nullptr;
};

QTEST_MAIN(TestMenuOpacity)
#include "tst_menuopacity.moc"
