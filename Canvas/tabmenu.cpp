/*
 * Builds a pop-up column of clickable entries and reports a click on one as a TabType signal. The
 * constructor makes the entries once from a table and files them in a map by type; after that they
 * are just shown or hidden, and the menu's fixed height is set to match. In the classroom
 * showToolEntries() or showTabEntries() picks the subset, and has to run before the menu is
 * placed, since each changes the height. Clicks pass through onEntryClicked(), which holds some
 * back while a pushed web page is open.
 */
#include "Canvas/tabmenu.h"

#include "Canvas/menuframe.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/toastplacement.h"
#include "app/Global/windownames.h"
#include "app/Util/windowsmanager.h"

#include "roomcore/datacenter.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

TabMenu::TabMenu(QWidget *parent, bool shareMode)
    : TWidget(parent)
    , m_shareMode(shareMode)
{
    // Lets TabType values travel through queued connections, which need the type known at run
    // time.
    qRegisterMetaType<TabType>("TabType");
    setObjectName(QStringLiteral("TabMenu"));
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout"));
    outer->setSpacing(0);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("tab_menu_frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    outer->addWidget(frame);
    auto *entries = new QVBoxLayout(frame);
    entries->setObjectName(QStringLiteral("verticalLayout"));
    entries->setSpacing(0);

    struct Entry
    {
        const char *name;
        const char *label;
        const char *text;
        int type;
    };
    // In the order of the list, top to bottom.
    const Entry all[] = {
        { "tab_menu_share", "tab_menu_share_label", QT_TRANSLATE_NOOP("TabMenu", "屏幕分享"),
          TabScreenShare },
        { "tab_menu_ipad", "tab_menu_ipad_label", QT_TRANSLATE_NOOP("TabMenu", "投屏分享"),
          TabIpadMirror },
        { "tab_menu_cloud_ppt", "tab_menu_cloud_ppt_label",
          QT_TRANSLATE_NOOP("TabMenu", "课件云盘"), TabCloudDisk },
        { "tab_menu_weiqi", "tab_menu_weiqi_label", QT_TRANSLATE_NOOP("TabMenu", "围棋棋盘"),
          TabGoBoard },
        { "tab_menu_chess", "tab_menu_chess_label", QT_TRANSLATE_NOOP("TabMenu", "国象棋盘"),
          TabChessBoard },
        { "tab_menu_surf", "tab_menu_surf_label", QT_TRANSLATE_NOOP("TabMenu", "竞答驰骋"),
          TabQuizContest },
        { "select_student", "select__student_label", QT_TRANSLATE_NOOP("TabMenu", "随机选人"),
          TabRandomPick },
        { "tab_menu_web", "tab_menu_web_label", QT_TRANSLATE_NOOP("TabMenu", "推送网页"),
          TabPushWeb },
        { "tab_menu_audio", "label_menu_audio", QT_TRANSLATE_NOOP("TabMenu", "播放音频"),
          TabAudio },
        { "tab_menu_timer", "tab_menu_timer_label", QT_TRANSLATE_NOOP("TabMenu", "计时器"),
          TabTimer },
        { "tab_menu_answer_sheet", "tab_menu_answer_sheet_label",
          QT_TRANSLATE_NOOP("TabMenu", "答题卡"), TabAnswerSheet },
        { "tab_menu_ppt", "tab_menu_ppt_label", QT_TRANSLATE_NOOP("TabMenu", "课件"),
          TabCourseware },
        { "tab_menu_pdf", "tab_menu_pdf_label", QT_TRANSLATE_NOOP("TabMenu", "PDF"), TabPdf },
        { "tab_menu_share_new", "tab_menu_share_label_new",
          QT_TRANSLATE_NOOP("TabMenu", "新的分享"), TabScreenShare },
        { "tab_menu_chat", "tab_menu_chat_label", QT_TRANSLATE_NOOP("TabMenu", "聊天"), TabChat },
    };
    for (const Entry &e : all) {
        QWidget *widget
            = addEntry(entries, QString::fromLatin1(e.name), QString::fromLatin1(e.label), e.text);
        const auto type = TabType(e.type);
        // Both share entries carry TabScreenShare, so the type cannot tell them apart; the object
        // name does.
        if (widget->objectName() == QLatin1String("tab_menu_share"))
            m_classroomShare = widget;
        else if (widget->objectName() == QLatin1String("tab_menu_share_new"))
            m_newShare = widget;
        // The map has room for one widget per type. The share entries stay out here, and the one
        // that suits the mode goes in after the loop.
        if (type != TabScreenShare)
            m_entries[type] = widget;
        // The cast holds because addEntry() creates a TWidget. The type is captured by value,
        // since the loop variable is gone when a click arrives.
        connect(static_cast<TWidget *>(widget), &TWidget::clicked, this,
                [this, type] { onEntryClicked(type); });
    }
    m_entries[TabScreenShare] = m_shareMode ? m_newShare : m_classroomShare;

    const double s = DpiUtil::factor();
    MenuFrame::apply(this, outer, frame, ":/qss/widget/TabMenu");
    // Rounded down to whole pixels: at a factor of 1.25 the margin is 12, not 12.5.
    const int v = int(std::floor(10 * s));
    entries->setContentsMargins(0, v, 0, v);

    // An entry made in the menu, which is not shown yet, shows with it: only the entries
    // left out are hidden here.  Showing the others would style and lay out each of them
    // now, while nobody sees the menu; the subset shown first does that when it opens.
    for (const auto &[type, widget] : m_entries) {
        // In spite of the name this is the starting state only: showTabEntries() shows the PDF
        // entry when the class has documents.
        const bool never = type == TabCourseware || type == TabPdf || type == TabChat;
        if (never || (m_shareMode && widget != m_newShare))
            widget->hide();
    }
    // The share entry of the other mode is not in the map, so the loop above did not reach it.
    if (m_shareMode)
        m_classroomShare->hide();
    else
        m_newShare->hide();
    setScaledFixedSize(100, m_shareMode ? 126 : 366);
}

QWidget *TabMenu::addEntry(QVBoxLayout *entries, const QString &name, const QString &labelName,
                           const char *text)
{
    auto *entry = new TWidget(entries->parentWidget());
    entry->setObjectName(name);
    auto *layout = new QHBoxLayout(entry);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(QCoreApplication::translate("TabMenu", text), entry);
    label->setObjectName(labelName);
    label->setMargin(10);
    layout->addWidget(label);
    entries->addWidget(entry);
    return entry;
}

QWidget *TabMenu::entry(TabType type) const
{
    const auto found = m_entries.find(type);
    return found == m_entries.end() ? nullptr : found->second;
}

// Both lists must name types that are in the map, because at() throws for a missing one. Entries
// in neither list keep their state, which leaves showTabEntries() free to set the cloud disk and
// PDF entries itself.
void TabMenu::showOnly(std::initializer_list<TabType> shown, std::initializer_list<TabType> hidden)
{
    for (TabType type : hidden)
        m_entries.at(type)->hide();
    for (TabType type : shown)
        m_entries.at(type)->show();
}

void TabMenu::showToolEntries()
{
    if (m_shareMode)
        return;
    showOnly({ TabAnswerSheet, TabTimer, TabAudio, TabPushWeb, TabQuizContest, TabRandomPick },
             { TabScreenShare, TabIpadMirror, TabCloudDisk, TabGoBoard, TabChessBoard, TabPdf });
    // Six entries at 40 each and 6 over make 246; a change to the list above needs a new height.
    setScaledFixedSize(100, 246);
}

void TabMenu::showTabEntries()
{
    if (m_shareMode)
        return;
    const auto model = DataCenter::instance()->getClassroomModel();
    const bool cloudDisk = model && model->cloudDiskEnabled;
    // The class's PDF documents open as a board page too, when the class has any.
    const bool documents = model && !model->documents.isEmpty();
    showOnly({ TabGoBoard, TabChessBoard, TabScreenShare, TabIpadMirror },
             { TabAnswerSheet, TabTimer, TabAudio, TabPushWeb, TabQuizContest, TabRandomPick });
    // Set both ways on each call, as the class's settings may differ from the last time the menu
    // opened.
    m_entries.at(TabCloudDisk)->setVisible(cloudDisk);
    m_entries.at(TabPdf)->setVisible(documents);
    m_newShare->hide();
    // The four fixed entries take 166. With the cloud disk or the documents alone the height is
    // 206, with both 246.
    setScaledFixedSize(100, 166 + (cloudDisk ? 40 : 0) + (documents ? 40 : 0));
}

// A click on screen share skips the lookup and is reported at once. With the web page open, a
// push-web click raises the page and is still reported, while any other click ends with the toast
// and no signal.
void TabMenu::onEntryClicked(TabType type)
{
    // An open pushed web page comes back to the front.  The push-web dialog itself is made
    // by the board host when its entry is chosen, so nothing is created here.
    QWidget *pushWeb
        = type != TabScreenShare ? WindowsManager::findWidget(WindowName::PushWebDialog) : nullptr;
    if (pushWeb) {
        pushWeb->activateWindow();
        pushWeb->show();
        if (type != TabPushWeb) {
            showToast(tr("please close push web"), this);
            return;
        }
    }
    emit sigTabClicked(type);
}
