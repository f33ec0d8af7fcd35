// The tool bar and its pen menu draw themselves from pictures in the resources: every
// picture their style sheets and swatches name loads, and the buttons show them.

#include "Canvas/toolbar.h"

#include "Canvas/penmenu.h"
#include "Canvas/studenttextmenu.h"
#include "Canvas/textmenu.h"
#include "app/Controls/dpiutil.h"
#include "roomcore/datacenter.h"
#include "roomcore/localsetting.h"
#include "roomcore/usermanager.h"
#include "widgets/onlywidget.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTest>

#include <cstdlib>
#include <memory>

namespace {

// Ends in a slash because file names are appended to it directly.
const QString kPenPictures = QStringLiteral(":/toolbar/res/default/toolbar/pensubmenu/");

// Gives an empty string for a file that cannot be opened as well as for an empty one, so a caller
// has to treat empty text as a failure.
QString readResource(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Compares channel by channel and ignores alpha. The bounds are inclusive: against kAccent with
// tolerance 30, red must be at least 220, green 110 to 170 and blue at most 52.
bool near(QRgb pixel, const QColor &colour, int tolerance)
{
    return std::abs(qRed(pixel) - colour.red()) <= tolerance
        && std::abs(qGreen(pixel) - colour.green()) <= tolerance
        && std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

// One matching pixel is enough, so a true result says that the colour occurs, not how much of the
// picture it fills. An empty image gives false.
bool shows(const QImage &image, const QColor &colour, int tolerance)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (near(image.pixel(x, y), colour, tolerance))
                return true;
    return false;
}

// Scores a pixel by its weakest channel, so only light neutral tones score high: white gives 255,
// while the vivid kAccent gives just 22. That keeps a coloured picture from passing as a light
// one. An empty image gives 0.
int brightest(const QImage &image)
{
    int best = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            best = std::max(best, std::min({ qRed(p), qGreen(p), qBlue(p) }));
        }
    return best;
}

// The orange that the tests look for as the mark of a checked button or a chosen swatch.
const QColor kAccent(0xFA, 0x8C, 0x16);

} // namespace

class TestToolBarPictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void styleSheetPicturesLoad_data();
    void styleSheetPicturesLoad();
    void penMenuPicturesLoad();
    void buttonShowsItsState_data();
    void buttonShowsItsState();
    void penMenuShowsItsSelection_data();
    void penMenuShowsItsSelection();
    void textMenusShowTheirSelection_data();
    void textMenusShowTheirSelection();
    void studentSizeLabelsAreLightOnDark();

private:
    // The tool bar's menus are children of the window it was given.
    template<typename Menu>
    Menu *toolMenu() const
    {
        return OnlyWidget::under<Menu>(m_panel.get());
    }
    // Searches the panel's whole subtree by object name and gives null when nothing matches, so
    // the result needs a check before use.
    QWidget *child(const QString &name) const { return m_panel->findChild<QWidget *>(name); }

    // Owns the tool bar, its menus and whatever a test parents to it; resetting it deletes them
    // all.
    std::unique_ptr<QWidget> m_panel;
    // Not owning: it points into m_panel's children and is only valid between init() and
    // cleanup().
    ToolBar *m_bar = nullptr;
    // The user's own pin setting, kept so that the run leaves it as it was.
    bool m_storedPin = false;
};

// Runs once before the tests. The role and the classroom model are global state, set here so that
// they are in place before init() builds the first tool bar.
void TestToolBarPictures::initTestCase()
{
    DpiUtil::init();
    UserManager::instance()->setRole(1);
    DataCenter::instance()->setClassroomModel(std::make_shared<ClassroomModel>());
    // Has to be read before the first init(), which overwrites the setting.
    m_storedPin = LocalSetting::instance()->isPenMenuFixed();
}

// Qt Test calls this before every data row, so each row starts with a new window and the menus'
// initial selection.
void TestToolBarPictures::init()
{
    // Written before the tool bar exists, so that the bar and its menus are built with the pen
    // menu unpinned whatever the user had stored.
    LocalSetting::instance()->setPenMenuFixed(false);
    m_panel = std::make_unique<QWidget>();
    m_panel->resize(800, 500);
    m_bar = new ToolBar(m_panel.get());
    m_bar->setupMenus(m_panel.get(), 0);
    m_bar->move(100, 400);
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
}

// Runs after every row, also after a failed one. The window goes first, so no tool bar or menu is
// alive when the stored setting is put back.
void TestToolBarPictures::cleanup()
{
    m_panel.reset();
    LocalSetting::instance()->setPenMenuFixed(m_storedPin);
}

void TestToolBarPictures::styleSheetPicturesLoad_data()
{
    QTest::addColumn<QString>("styleSheet");
    // The exact number of url(...) references, repeats included, so a picture rule dropped from a
    // sheet fails even if the others load. The tool bar has 11 * 3 + 3 * 2 = 39 and the text menu
    // 6 * 3 + 2 = 20; a 0 means the sheet must name no picture.
    QTest::addColumn<int>("pictures");
    // Eleven buttons with three pictures; the mouse and both collapse buttons have no disabled one.
    QTest::newRow("tool bar") << QStringLiteral(":/qss/widget/ToolBar") << 39;
    QTest::newRow("pen menu") << QStringLiteral(":/qss/widget/PenMenu") << 0;
    QTest::newRow("eraser menu") << QStringLiteral(":/qss/widget/EraseMenu") << 0;
    // Six colour buttons with three pictures, and the size list's two arrows.
    QTest::newRow("text menu") << QStringLiteral(":/qss/widget/TextMenu") << 20;
    QTest::newRow("tab menu") << QStringLiteral(":/qss/widget/TabMenu") << 0;
}

void TestToolBarPictures::styleSheetPicturesLoad()
{
    QFETCH(QString, styleSheet);
    QFETCH(int, pictures);
    const QString text = readResource(styleSheet);
    // Without this check an unreadable sheet would pass the rows that expect 0 pictures.
    QVERIFY2(!text.isEmpty(), qPrintable(styleSheet));
    // The capture is everything between the parentheses and is used as a file path as it stands,
    // so the sheets must write paths without quotes or padding.
    static const QRegularExpression url(QStringLiteral("url\\(([^)]+)\\)"));
    int count = 0;
    for (auto it = url.globalMatch(text); it.hasNext(); ++count) {
        const QString path = it.next().captured(1);
        QVERIFY2(!QImage(path).isNull(), qPrintable(path));
    }
    QCOMPARE(count, pictures);
}

// Builds every name from index and state, for example pen_style_2_selected.png, which gives 20
// pictures for each state: 4 styles, 4 thicknesses and 12 colours. A renamed or missing resource
// fails with its full path.
void TestToolBarPictures::penMenuPicturesLoad()
{
    for (const QString &state : { QStringLiteral("normal"), QStringLiteral("selected") }) {
        for (int i = 0; i < 4; ++i) {
            const QString style
                = kPenPictures + QStringLiteral("pen_style_%1_%2.png").arg(i).arg(state);
            QVERIFY2(!QImage(style).isNull(), qPrintable(style));
            const QString thickness
                = kPenPictures + QStringLiteral("pen_thickness_%1_%2.svg").arg(i).arg(state);
            // The thickness pictures are SVG, so the renderer itself checks that they parse;
            // QImage would depend on an image plugin for that.
            QVERIFY2(QSvgRenderer(thickness).isValid(), qPrintable(thickness));
        }
        for (int i = 0; i < 12; ++i) {
            const QString colour
                = kPenPictures + QStringLiteral("pen_color_%1_%2.png").arg(i).arg(state);
            QVERIFY2(!QImage(colour).isNull(), qPrintable(colour));
        }
    }
    // The tack's second state is named "enable", not "selected", so it cannot share the loop
    // above.
    for (const QString &tack : { QStringLiteral("normal"), QStringLiteral("enable") })
        QVERIFY(!QImage(kPenPictures + QStringLiteral("thumbtack_%1.png").arg(tack)).isNull());
}

void TestToolBarPictures::buttonShowsItsState_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("enabled");
    // One of three words that buttonShowsItsState() turns into pixel checks: "accent", "light" or
    // "dim".
    QTest::addColumn<QString>("look");
    QTest::newRow("checked pen") << QStringLiteral("radio_pen") << true << QStringLiteral("accent");
    QTest::newRow("unchecked select")
        << QStringLiteral("radio_select") << true << QStringLiteral("light");
    QTest::newRow("roster") << QStringLiteral("btn_roster") << true << QStringLiteral("light");
    QTest::newRow("undo without steps")
        << QStringLiteral("btn_undo") << false << QStringLiteral("dim");
}

void TestToolBarPictures::buttonShowsItsState()
{
    QFETCH(QString, button);
    QFETCH(bool, enabled);
    QFETCH(QString, look);
    // Only undo is driven into its state; for the other buttons the enabled column is checked
    // against the state they start in.
    if (button == QLatin1String("btn_undo"))
        m_bar->onCanUndo(enabled);
    auto *widget = m_bar->findChild<QPushButton *>(button);
    QVERIFY(widget);
    QCOMPARE(widget->isEnabled(), enabled);
    const QImage image = widget->grab().toImage();
    // Works both ways: a "light" or "dim" button must not contain a single accent pixel. The
    // limits below leave a gap, so a brightness from 140 to 190 satisfies neither look.
    QCOMPARE(shows(image, kAccent, 30), look == QLatin1String("accent"));
    if (look == QLatin1String("light"))
        QVERIFY2(brightest(image) > 190, qPrintable(QString::number(brightest(image))));
    if (look == QLatin1String("dim"))
        QVERIFY2(brightest(image) < 140, qPrintable(QString::number(brightest(image))));
}

void TestToolBarPictures::penMenuShowsItsSelection_data()
{
    QTest::addColumn<QString>("swatch");
    QTest::addColumn<QColor>("colour");
    // Whether the colour must occur or must be absent. The style and thickness rows come in pairs,
    // so a menu that marked everything, or nothing, would fail one of the two.
    QTest::addColumn<bool>("shown");
    QTest::newRow("orange red colour")
        << QStringLiteral("radio_color_4") << QColor(0xFD5722) << true;
    QTest::newRow("blue colour") << QStringLiteral("radio_color_3") << QColor(0x00A2FF) << true;
    QTest::newRow("selected style") << QStringLiteral("radio_style_0") << kAccent << true;
    QTest::newRow("other style") << QStringLiteral("radio_style_1") << kAccent << false;
    QTest::newRow("selected thickness") << QStringLiteral("radio_thickness_3") << kAccent << true;
    QTest::newRow("other thickness") << QStringLiteral("radio_thickness_0") << kAccent << false;
}

void TestToolBarPictures::penMenuShowsItsSelection()
{
    QFETCH(QString, swatch);
    QFETCH(QColor, colour);
    QFETCH(bool, shown);
    // Nothing is clicked after this, so the rows describe the selection the menu opens with: style
    // 0 and thickness 3.
    toolMenu<PenMenu>()->show();
    QWidget *label = child(swatch);
    QVERIFY(label);
    QCOMPARE(shows(label->grab().toImage(), colour, 30), shown);
}

void TestToolBarPictures::textMenusShowTheirSelection_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("swatch");
    QTest::addColumn<QColor>("colour");
    // Whether the swatch must also carry the accent mark. The swatch's own red cannot be taken for
    // it: 0xFD5722 has green 87 against the accent's 140, a difference of 53 where 30 is allowed.
    QTest::addColumn<bool>("marked");
    QTest::newRow("teacher's red, chosen")
        << QStringLiteral("TextMenu") << QStringLiteral("radio_color_2") << QColor(0xFD5722)
        << true;
    QTest::newRow("teacher's yellow at 3")
        << QStringLiteral("TextMenu") << QStringLiteral("radio_color_3") << QColor(0xFAE232)
        << false;
    QTest::newRow("teacher's grey at 4")
        << QStringLiteral("TextMenu") << QStringLiteral("radio_color_4") << QColor(0xA9A9A9)
        << false;
    // The two menus use the same object names but order their colours differently: index 3 is
    // yellow for the teacher and grey for the student, and index 4 the reverse.
    QTest::newRow("student's red, chosen")
        << QStringLiteral("StudentTextMenu") << QStringLiteral("radio_color_2") << QColor(0xFD5722)
        << true;
    QTest::newRow("student's grey at 3")
        << QStringLiteral("StudentTextMenu") << QStringLiteral("radio_color_3") << QColor(0xA9A9A9)
        << false;
    QTest::newRow("student's yellow at 4")
        << QStringLiteral("StudentTextMenu") << QStringLiteral("radio_color_4") << QColor(0xFAE232)
        << false;
}

void TestToolBarPictures::textMenusShowTheirSelection()
{
    QFETCH(QString, menu);
    QFETCH(QString, swatch);
    QFETCH(QColor, colour);
    QFETCH(bool, marked);
    // The teacher's menu already exists under the tool bar's window, while the student's is
    // created here. Having m_panel as parent, it is deleted in cleanup().
    QWidget *shown = menu == QLatin1String("TextMenu")
        ? static_cast<QWidget *>(toolMenu<TextMenu>())
        : new StudentTextMenu(m_panel.get());
    shown->show();
    // Searched inside the menu itself, because both menus have swatches of the same name.
    QWidget *label = shown->findChild<QWidget *>(swatch);
    QVERIFY(label);
    const QImage image = label->grab().toImage();
    QVERIFY(shows(image, colour, 20));
    QCOMPARE(shows(image, kAccent, 30), marked);
}

void TestToolBarPictures::studentSizeLabelsAreLightOnDark()
{
    // Sets a dark text colour for the whole application. Labels that merely inherited it would
    // score about 51 in brightest(), far below the 190 asked for, so the menu has to set its own
    // light colour.
    qApp->setStyleSheet(QStringLiteral("QWidget { color: #333333; }"));
    auto *menu = new StudentTextMenu(m_panel.get());
    menu->show();
    for (const char *name : { "radio_style_1", "radio_style_2", "radio_style_3" }) {
        const QImage image = menu->findChild<QWidget *>(QLatin1String(name))->grab().toImage();
        QVERIFY2(brightest(image) > 190, name);
    }
    // The sheet belongs to the application, not to m_panel, so deleting the window would leave it
    // in force for later tests.
    qApp->setStyleSheet(QString());
}

QTEST_MAIN(TestToolBarPictures)
#include "tst_toolbarpictures.moc"
