#include "app/Controls/sheetonshow.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

namespace {

// A picture of one colour written to `path`.
void writePicture(const QString &path, QColor color)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(color);
    QVERIFY(image.save(path, "PNG"));
}

QColor middle(QWidget &widget)
{
    return QColor(widget.grab().toImage().pixel(widget.width() / 2, widget.height() / 2));
}

} // namespace

class TstSheetOnShow : public QObject
{
    Q_OBJECT

private slots:
    void pictureIsReadWhenShown_data();
    void pictureIsReadWhenShown();
    void lastSheetWins();
};

// A sheet's picture is read when its widget first shows, not when the sheet is given: a
// picture that changes on disk meanwhile is drawn as it is at the show.  What is drawn is
// the sheet's, from the first picture on.
void TstSheetOnShow::pictureIsReadWhenShown_data()
{
    QTest::addColumn<bool>("visibleBefore");
    QTest::addColumn<bool>("inHiddenParent");
    QTest::addColumn<QColor>("drawn");
    QTest::newRow("hidden, then shown") << false << false << QColor(Qt::green);
    QTest::newRow("in a hidden parent, then shown with it") << false << true << QColor(Qt::green);
    QTest::newRow("already visible: at once") << true << false << QColor(Qt::red);
}

void TstSheetOnShow::pictureIsReadWhenShown()
{
    QFETCH(bool, visibleBefore);
    QFETCH(bool, inHiddenParent);
    QFETCH(QColor, drawn);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("picture.png"));
    writePicture(path, Qt::red);

    QWidget window;
    window.resize(40, 40);
    auto *widget = new QWidget(&window);
    widget->setAttribute(Qt::WA_StyledBackground);
    widget->setGeometry(0, 0, 40, 40);
    if (visibleBefore || inHiddenParent) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    QWidget *parent = widget;
    if (inHiddenParent) {
        // The widget itself is not hidden, its parent is.
        parent = new QWidget(&window);
        parent->setGeometry(0, 0, 40, 40);
        parent->hide();
        widget->setParent(parent);
        widget->show();
    }
    SheetOnShow::apply(widget, QStringLiteral("QWidget{border-image:url(%1);}").arg(path));
    // Polishing the window, as showing it does, reads no picture of a hidden widget.
    window.ensurePolished();
    QCOMPARE(widget->styleSheet().isEmpty(), !visibleBefore);

    QTest::qWait(1100); // a later modification time: the file is another one for Qt
    writePicture(path, Qt::green);
    parent->show();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!widget->styleSheet().isEmpty());
    QCOMPARE(middle(*widget), drawn);
}

void TstSheetOnShow::lastSheetWins()
{
    QWidget widget;
    widget.resize(20, 20);
    widget.setAttribute(Qt::WA_StyledBackground);
    SheetOnShow::apply(&widget, QStringLiteral("QWidget{background:#ff0000;}"));
    SheetOnShow::apply(&widget, QStringLiteral("QWidget{background:#0000ff;}"));
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QCOMPARE(widget.styleSheet(), QStringLiteral("QWidget{background:#0000ff;}"));
    QCOMPARE(middle(widget), QColor(Qt::blue));
    // Shown once, the widget keeps what it was given later.
    widget.hide();
    widget.setStyleSheet(QStringLiteral("QWidget{background:#00ff00;}"));
    widget.show();
    QCOMPARE(middle(widget), QColor(Qt::green));
}

QTEST_MAIN(TstSheetOnShow)
#include "tst_sheetonshow.moc"
