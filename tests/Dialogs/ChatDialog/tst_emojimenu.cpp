// The emoji menu with the look start-up gives the program: every one of its ten cells is
// drawn in colour (a font that lacks a face draws an empty box, a black-and-white font a
// dark outline that hardly shows on the menu).

#include "Dialogs/ChatDialog/emojiitemwidget.h"
#include "Dialogs/ChatDialog/emojimenu.h"
#include "app/Controls/appstyle.h"
#include "app/Controls/dpiutil.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QTest>

namespace {

// Pixels of a clearly coloured (saturated, not dark) hue.
int colouredPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = QColor::fromRgba(image.pixel(x, y));
            count += colour.alpha() > 200 && colour.hsvSaturation() > 120 && colour.value() > 120
                ? 1
                : 0;
        }
    }
    return count;
}

} // namespace

class TstEmojiMenu : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        AppStyle::setApplicationStyle();
        AppStyle::installStyleSheet(*qApp);
        DpiUtil::init();
    }

    void everyCellIsDrawnInColour()
    {
        EmojiMenu menu;
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        const QList<EmojiItemWidget *> cells = menu.findChildren<EmojiItemWidget *>();
        QCOMPARE(cells.size(), 10);
        for (EmojiItemWidget *cell : cells) {
            const QImage picture = cell->grab().toImage().convertToFormat(QImage::Format_ARGB32);
            // A face covers about half of its 16-pixel cell.
            QVERIFY2(colouredPixels(picture) >= 20, qPrintable(cell->text()));
        }
    }
};

QTEST_MAIN(TstEmojiMenu)
#include "tst_emojimenu.moc"
