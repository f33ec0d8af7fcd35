/*
 * Checks how lengths given in 96-dpi pixels turn into real pixels in style sheet text, in the size
 * setters of widgets, in style sheets loaded from a file and in the toast, and which picture file
 * an empty table paints. The scale factor is shared by the whole process and is set once, in
 * initTestCase(), which QTest runs ahead of the other slots. The rows for scaleStyleSheetPx()
 * bring their own factor and so expect the same in either run, while the remaining checks pick
 * their expectation through isAt125().
 */
#include "app/Controls/dpiutil.h"
#include "app/Controls/tdialog.h"
#include "app/Controls/ttablewidget.h"
#include "app/Controls/ttoast.h"
#include "app/Controls/twidget.h"
#include "paths/testpaths.h"

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

// Run twice: at 96 dpi (factor 1) and at 120 dpi (factor 1.25). Expectations carry both.
class TstDpiScaling : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void scaleStyleSheetPx_data();
    void scaleStyleSheetPx();
    void scaledSetters_data();
    void scaledSetters();
    void styleSheetLoaders();
    void toastMetrics();
    void emptyTableImageVariant();

private:
    // The factor is a double, so it is compared with a tolerance rather than bit by bit.
    bool isAt125() const { return qFuzzyCompare(DpiUtil::factor(), 1.25); }
};

void TstDpiScaling::initTestCase()
{
    // The factor is 0 until init() has run, so this check has to come first and no widget may be
    // scaled before the next line.
    QCOMPARE(DpiUtil::factor(), 0.0);
    DpiUtil::init();
    // An unset or non-numeric variable reads as 0, and 0 / 96 is neither of the two factors
    // accepted below, so a run without the variable fails here instead of testing the wrong
    // expectations.
    const double dpi = qEnvironmentVariableIntValue("QT_FONT_DPI");
    QCOMPARE(DpiUtil::factor(), dpi / 96.0);
    QVERIFY(DpiUtil::factor() == 1.0 || isAt125());
}

void TstDpiScaling::scaleStyleSheetPx_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    // One sheet with two lengths to scale, a zero that stays zero, and a colour whose digits must
    // not be taken for a length.
    const QString sheet
        = QStringLiteral("QLabel{font-size:18px; margin: 0px 13px; color:#123456;}");
    QTest::newRow("factor 1 leaves text alone") << 1.0 << sheet << sheet;
    QTest::newRow("factor 1 keeps decimals") << 1.0 << "width: 1.5px;"
                                             << "width: 1.5px;";
    QTest::newRow("empty text") << 1.25 << ""
                                << "";
    // Products are cut, not rounded: 18 x 1.25 = 22.5 gives 22 and 13 x 1.25 = 16.25 gives 16.
    QTest::newRow("1.25 font and margins")
        << 1.25 << sheet << "QLabel{font-size:22px; margin: 0px 16px; color:#123456;}";
    // The unit is matched in any case but written back as it was found, here PX and below Px.
    QTest::newRow("1.25 upper-case unit") << 1.25 << "font-size: 12PX;"
                                          << "font-size: 15PX;";
    QTest::newRow("1.25 mixed-case unit") << 1.25 << "width: 12Px;"
                                          << "width: 15Px;";
    // 1 x 1.25 = 1.25 is cut back to 1, so hairline borders keep their width.
    QTest::newRow("1.25 one pixel stays") << 1.25 << "border: 1px solid red;"
                                          << "border: 1px solid red;";
    // The number taken is the run of digits directly before the unit: 8 x 1.25 = 10 is put behind
    // the untouched "1.".
    QTest::newRow("1.25 decimal scales the fraction digits only") << 1.25 << "width: 1.8px;"
                                                                  << "width: 1.10px;";
    // Only digits followed by px change; the four slice numbers of border-image carry no unit and
    // refer to the picture, not to the screen.
    QTest::newRow("1.25 leaves colours, percent, pt and slices")
        << 1.25 << "color: #123456; width: 50%; font: 12pt; border-image: url(a.png) 8 12 16 12;"
        << "color: #123456; width: 50%; font: 12pt; border-image: url(a.png) 8 12 16 12;";
    QTest::newRow("1.25 adjacent values") << 1.25 << "padding:4px 8px 12px 16px;"
                                          << "padding:5px 10px 15px 20px;";
    // 35 x 1.5 = 52.5 is cut to 52.
    QTest::newRow("1.5 width and height") << 1.5 << "width: 100px; height: 35px;"
                                          << "width: 150px; height: 52px;";
    QTest::newRow("1.5 one and two pixels") << 1.5 << "1px 2px"
                                            << "1px 3px";
}

void TstDpiScaling::scaleStyleSheetPx()
{
    QFETCH(double, factor);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    // The leading :: is needed because the slot of the same name hides the free function inside
    // this class.
    QCOMPARE(::scaleStyleSheetPx(input, factor), expected);
}

void TstDpiScaling::scaledSetters_data()
{
    // The number selects the case in scaledSetters(), so a new row needs a matching case there:
    // the switch has no default, and an unknown number would pass without checking anything.
    QTest::addColumn<int>("setter");
    QTest::addColumn<QSize>("at100");
    QTest::addColumn<QSize>("at125");

    // The int forms truncate, the QSize forms round halves away from zero.
    QTest::newRow("fixed size 13 x 14 (min)") << 0 << QSize(13, 14) << QSize(16, 17);
    QTest::newRow("fixed width 13 (max width)") << 1 << QSize(13, 13) << QSize(16, 16);
    // This row and the one for the same size as a QSize differ on purpose: 14 x 1.25 = 17.5
    // becomes 17 through the ints and 18 through the QSize.
    QTest::newRow("minimum size 14 x 14 as ints") << 2 << QSize(14, 14) << QSize(17, 17);
    QTest::newRow("minimum size 13 x 13 as QSize") << 3 << QSize(13, 13) << QSize(16, 16);
    QTest::newRow("minimum size 14 x 14 as QSize") << 4 << QSize(14, 14) << QSize(18, 18);
    QTest::newRow("maximum size 14 x 14 as QSize") << 5 << QSize(14, 14) << QSize(18, 18);
    // Both products are cut: 101 x 1.25 = 126.25 gives 126 and 3 x 1.25 = 3.75 gives 3.
    QTest::newRow("resize 101 x 3") << 6 << QSize(101, 3) << QSize(126, 3);
}

void TstDpiScaling::scaledSetters()
{
    QFETCH(int, setter);
    QFETCH(QSize, at100);
    QFETCH(QSize, at125);
    const QSize expected = isAt125() ? at125 : at100;

    TWidget widget;
    switch (setter) {
    case 0:
        // A fixed size sets the minimum and the maximum alike, hence the two comparisons.
        widget.setScaledFixedSize(13, 14);
        QCOMPARE(widget.minimumSize(), expected);
        QCOMPARE(widget.maximumSize(), expected);
        break;
    case 1:
        widget.setScaledFixedWidth(13);
        widget.setScaledFixedHeight(13);
        QCOMPARE(widget.maximumSize(), expected);
        break;
    case 2:
        widget.setScaledMinimumSize(14, 14);
        QCOMPARE(widget.minimumSize(), expected);
        break;
    case 3:
        widget.setScaledMinimumSize(QSize(13, 13));
        QCOMPARE(widget.minimumSize(), expected);
        break;
    case 4:
        widget.setScaledMinimumSize(QSize(14, 14));
        QCOMPARE(widget.minimumSize(), expected);
        break;
    case 5:
        widget.setScaledMaximumSize(QSize(14, 14));
        QCOMPARE(widget.maximumSize(), expected);
        break;
    case 6:
        widget.scaledResize(101, 3);
        QCOMPARE(widget.size(), expected);
        break;
    }
}

void TstDpiScaling::styleSheetLoaders()
{
    const QString path = TestPaths::dataDir() + QStringLiteral("/scaled.qss");
    const QString expected = isAt125()
        ? QStringLiteral("#frame {\n    font-size: 22px;\n    margin: 0px 16px;\n}\n")
        : QStringLiteral("#frame {\n    font-size: 18px;\n    margin: 0px 13px;\n}\n");

    TWidget widget;
    widget.setScaledQss(path);
    QCOMPARE(widget.styleSheet(), expected);
    // An empty path leaves the sheet already set in place.
    widget.setScaledQss(QString());
    QCOMPARE(widget.styleSheet(), expected);

    TDialog dialog(nullptr, false);
    dialog.setScaledQss(path);
    QCOMPARE(dialog.styleSheet(), expected);
    // A path that names no file, unlike the empty one above, clears the sheet the dialog had.
    dialog.setScaledQss(QStringLiteral("/missing.qss"));
    QCOMPARE(dialog.styleSheet(), QString());
}

void TstDpiScaling::toastMetrics()
{
    TToast toast;
    const QMargins margins = toast.layout()->contentsMargins();
    // Margins go up to the next whole pixel: 30 x 1.25 = 37.5 gives 38, and 5 x 1.25 = 6.25 gives
    // the 7 of the compact toast below. The height is cut instead, 82 x 1.25 = 102.5 giving 102.
    QCOMPARE(margins, isAt125() ? QMargins(50, 38, 50, 38) : QMargins(40, 30, 40, 30));
    QCOMPARE(toast.minimumHeight(), isAt125() ? 102 : 82);
    QCOMPARE(toast.maximumHeight(), isAt125() ? 102 : 82);
    QCOMPARE(toast.minimumWidth(), isAt125() ? 100 : 80);
    QCOMPARE(toast.maximumWidth(), isAt125() ? 1250 : 1000);

    // The natural width, re-expressed in 96-dpi units (rounded up) and scaled again.
    toast.setText(QStringLiteral("A notice of some length"));
    // Going through 96-dpi units can add a pixel: at 1.25 a natural width of 204 is 163.2, rounded
    // up to 164, which scales to 205. It must not lose one, or the text would be clipped.
    const int natural = toast.sizeHint().width();
    QCOMPARE(toast.minimumWidth(), toast.maximumWidth());
    QVERIFY2(toast.width() >= natural && toast.width() - natural <= 1,
             qPrintable(QStringLiteral("%1 for %2").arg(toast.width()).arg(natural)));

    TToast compact;
    compact.setTextCompact(QStringLiteral("Short"));
    QCOMPARE(compact.layout()->contentsMargins(),
             isAt125() ? QMargins(7, 7, 7, 7) : QMargins(5, 5, 5, 5));
}

void TstDpiScaling::emptyTableImageVariant()
{
    // A picture and its "@2x" variant in two colours: the one painted shows which is used.
    QTemporaryDir folder;
    // The folder deletes its files when destroyed; being declared before the table, it outlives
    // it.
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("empty.png"));
    for (const auto &[file, color] :
         { std::pair<QString, QColor>(path, Qt::magenta),
           { folder.filePath(QStringLiteral("empty@2x.png")), Qt::cyan } }) {
        // Both files have the same pixel size, so nothing but the colour tells them apart, and PNG
        // keeps that colour exactly.
        QImage picture(80, 60, QImage::Format_RGB32);
        picture.fill(color);
        QVERIFY(picture.save(file));
    }
    TTableWidget table;
    table.resize(300, 200);
    table.setEmptyImage(path, QSize(80, 60));
    // The table has no rows, so the picture is painted, and the centre pixel lies within it.
    const QImage shown = table.viewport()->grab().toImage();
    QCOMPARE(QColor(shown.pixel(shown.rect().center())),
             isAt125() ? QColor(Qt::cyan) : QColor(Qt::magenta));
}

QTEST_MAIN(TstDpiScaling)
#include "tst_dpiscaling.moc"
