/*
 * Assembles the settings dialog from a title frame, a left column of tab buttons and a stack of
 * pages. The tab buttons select pages by fixed index, so the order in which pages are added has to
 * match the numbers in the click handlers. The role is read once, during construction, and decides
 * whether the second and third pages are created at all.
 */
#include "Dialogs/SettingDialog/devicesetting.h"

#include "app/Controls/dialogframe.h"
#include "app/Controls/formhelpers.h"
#include "Dialogs/SettingDialog/checkdevice.h"
#include "Dialogs/SettingDialog/mattingdialog.h"
#include "Dialogs/SettingDialog/othersetting.h"

#include "roomcore/usermanager.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 524;
// Less than the title strip and a teacher's general page (fixed at 610) together: the page
// loses only its empty foot.
constexpr int kHeight = 606;

// Makes one tab. Auto-exclusive buttons exclude each other only among siblings, so the tabs must
// share one parent for a click on one to uncheck the others.
QPushButton *tabButton(const QString &text, const char *name, QWidget *parent)
{
    auto *button = named(new QPushButton(text, parent), name);
    button->setCheckable(true);
    button->setAutoExclusive(true);
    button->setFixedSize(px(96), px(70));
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

DeviceSetting::DeviceSetting(QWidget *parent)
    : TDialog(parent, false)
{
    setObjectName(QStringLiteral("DeviceSetting"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(tr("设置"));
    // Before the children: over a window with a style sheet of its own (the classroom's),
    // the tab buttons hidden until the role is known would keep the plain button look when
    // the dialog's sheet came afterwards.
    setScaledQss(QStringLiteral(":/qss/DeviceSetting"));

    auto *root = new DialogFrame(this, tr("设置"));
    QPushButton *close = root->closeButton();
    close->setFixedSize(px(28), px(28));
    connectClose(close);

    auto *frame = named(new QWidget(this), "frame");
    frame->setAttribute(Qt::WA_StyledBackground);
    root->addWidget(frame, 1);
    auto *body = new QHBoxLayout(frame);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);

    auto *buttons = named(new QWidget(frame), "widget_button");
    buttons->setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(buttons);
    column->setContentsMargins(0, px(10), 0, 0);
    column->setSpacing(0);
    QPushButton *device = tabButton(tr("常规设置"), "btn_device", buttons);
    QPushButton *matting = tabButton(tr("虚拟背景"), "btn_matting", buttons);
    QPushButton *other = tabButton(tr("其他设置"), "btn_other", buttons);
    // Matches the stack, which shows its first page, index 0, when the dialog opens.
    device->setChecked(true);
    for (QPushButton *button : { device, matting, other })
        column->addWidget(button);
    // Takes the remaining height, so the tabs stay together at the top of the column.
    column->addStretch();
    body->addWidget(buttons);
    // Both start hidden and appear only in the teacher branch below. A hidden button takes no room
    // in the layout, so others see a single tab.
    matting->hide();
    other->hide();

    auto *pageArea = named(new QWidget(frame), "widget_page");
    auto *pageLayout = new QVBoxLayout(pageArea);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    m_pages = named(new QStackedWidget(pageArea), "stackedWidget");
    pageLayout->addWidget(m_pages);
    body->addWidget(pageArea, 1);

    // The first page added gets index 0, and the teacher's pages follow as 1 and 2. A page
    // inserted between them would shift the later numbers used by the handlers.
    m_pages->addWidget(new CheckDevice(m_pages));
    if (UserManager::isTeacherRole()) {
        matting->show();
        other->show();
        m_pages->addWidget(new MattingDialog(m_pages));
        m_pages->addWidget(new OtherSetting(m_pages));
    }
    connect(device, &QPushButton::clicked, this, [this] { m_pages->setCurrentIndex(0); });
    // Indexes 1 and 2 exist only for a teacher; otherwise these two buttons stay hidden and cannot
    // be clicked.
    connect(matting, &QPushButton::clicked, this, [this] { m_pages->setCurrentIndex(1); });
    connect(other, &QPushButton::clicked, this, [this] { m_pages->setCurrentIndex(2); });

    setScaledFixedSize(kWidth, kHeight);
}
