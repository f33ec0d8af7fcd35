/*
 * Shows screens and windows as two grids of selectable thumbnails and reports the chosen source.
 * The constructor fills both grids through updateWindows, and m_currentItem then tracks the
 * selection, starting with the first screen. A click on an item reaches resetSelect, which moves
 * the selection and emits sigScreenSelect at once; setCurrentWindow moves it from outside. The
 * start button checks that the source still exists, emits it again and accepts, or rejects if it
 * is gone.
 */
#include "Dialogs/ScreenSelectDialog/screenselectdialog.h"
#include "app/Controls/formhelpers.h"
#include "app/Controls/windowdragger.h"
#include "ui_screenselectdialog.h"

#include "Dialogs/ScreenSelectDialog/screenselectitem.h"
#include "Forms/ScreenShare/x11windows.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/roundedpopup.h"
#include "app/Global/windownames.h"

#include <QColor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

#include <algorithm>

#include <glog/logging.h>

ScreenSelectDialog::ScreenSelectDialog(QWidget *parent)
    : QDialog(parent)
    , m_ui(new Ui::ScreenSelectDialog)
{
    m_ui->setupUi(this);
    setObjectName(WindowName::ScreenSelectDialog);
    // The window has no system title bar, so the top 44 scaled pixels serve as the drag area.
    new WindowDragger(this, [](const QPoint &pos) { return pos.y() <= px(44); });
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::MSWindowsFixedSizeDialogHint
                   | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // The frame's corner radius and face as the style sheet draws them.
    RoundedPopup::install(this, m_ui->frame, px(8), QColor(0x1E, 0x18, 0x38));
    setFixedSize(px(728), px(567));
    // Pixel values in the sheet are scaled by the same factor source as the rest of the form,
    // since a style sheet does not follow px() by itself.
    setStyleSheet(scaleStyleSheetPx(readStyleSheetFile(QStringLiteral(":/qss/ScreenSelectDialog")),
                                    DpiUtil::factor()));

    m_ui->horizontalLayout->setContentsMargins(px(16), 0, px(16), 0);
    m_ui->verticalLayout_2->setSpacing(px(35));
    m_ui->verticalLayout_2->setContentsMargins(px(28), px(28), px(28), 0);
    m_ui->verticalLayout_3->setSpacing(px(12));
    m_ui->verticalLayout_4->setSpacing(px(12));
    m_ui->desktop_gridlayout->setSpacing(px(16));
    m_ui->win_gridlayout->setSpacing(px(16));
    // Without this alignment a few thumbnails would be spread over the whole grid instead of
    // starting at the top left.
    m_ui->desktop_gridlayout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_ui->win_gridlayout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_ui->horizontalLayout_2->setContentsMargins(0, 0, px(24), 0);

    connect(m_ui->btn_close, &QPushButton::clicked, this,
            &ScreenSelectDialog::on_btn_close_clicked);
    connect(m_ui->btn_start_share, &QPushButton::clicked, this,
            &ScreenSelectDialog::on_btn_start_share_clicked);
    updateWindows();
}

ScreenSelectDialog::~ScreenSelectDialog()
{
    // The Ui object is a plain struct without a Qt parent, so it is deleted by hand. The widgets
    // it points to, and the items placed in its layouts, belong to the dialog's widget tree and go
    // with it.
    delete m_ui;
}

void ScreenSelectDialog::updateWindows()
{
    // Deleting an item also takes it out of its grid. m_currentItem must be cleared along with the
    // list, or it would point to a deleted item.
    qDeleteAll(m_items);
    m_items.clear();
    m_currentItem = nullptr;

    const QList<QScreen *> screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i) {
        QScreen *screen = screens.at(i);
        // Window id 0 means the whole screen. As this runs from the constructor, the dialog is not
        // shown yet and does not appear in its own thumbnail.
        const QPixmap picture = screen->grabWindow(0);
        auto *item = new ScreenSelectItem(nullptr, ScreenSelectItem::ScreenItem);
        m_items.append(item);
        // Only the first screen passes this test, so the start button has a source before any
        // click. If there are no screens, m_currentItem stays null, because window items are not
        // preselected.
        if (m_items.size() == 1) {
            item->setSelected(true);
            m_currentItem = item;
        }
        WindowInfo info;
        info.title = QStringLiteral("desktop%1").arg(i + 1);
        info.thumbnail = picture;
        info.screen = screen;
        item->setWindowInfo(info);
        m_ui->desktop_gridlayout->addWidget(item, 1, i);
        LOG(INFO) << "updateWindows show desktop " << i + 1;
    }

    const QVector<WindowInfo> windows = getCaptureWindowList();
    for (int j = 0; j < windows.size(); ++j) {
        auto *item = new ScreenSelectItem(nullptr, ScreenSelectItem::WindowItem);
        m_items.append(item);
        // Four windows per row, with rows counted from 1: index 3 lands in row 1, column 3, and
        // index 5 in row 2, column 1.
        m_ui->win_gridlayout->addWidget(item, j / 4 + 1, j % 4);
        item->setWindowInfo(windows.at(j));
        LOG(INFO) << "updateWindows show window: " << windows.at(j).title.toStdString()
                  << " index:" << j + 1;
    }

    // Connected last, so that preselecting the first screen above cannot run resetSelect while the
    // lists are still being filled.
    for (ScreenSelectItem *item : qAsConst(m_items))
        connect(item, &ScreenSelectItem::sigSelected, this, &ScreenSelectDialog::resetSelect);
}

void ScreenSelectDialog::emitSelection(ScreenSelectItem *item)
{
    // The flag says which of the two handles counts: for a screen entry updateWindows fills in
    // only the screen, not the window.
    const WindowInfo &info = item->windowInfo();
    emit sigScreenSelect(!item->isWindowItem(), info.window, info.screen);
}

void ScreenSelectDialog::resetSelect(bool selected)
{
    Q_UNUSED(selected)
    auto *item = qobject_cast<ScreenSelectItem *>(sender());
    // The item is known only through sender(), so a direct call to this slot, outside a signal,
    // does nothing.
    if (!item)
        return;
    m_currentItem = item;
    emitSelection(item);
    LOG(INFO) << "ScreenSelectDialog resetSelect screen/window winName: "
              << item->windowInfo().title.toStdString();
    // Keeps the selection exclusive by clearing the other items; the clicked item's own state is
    // not touched here.
    for (ScreenSelectItem *other : qAsConst(m_items)) {
        if (other != item && other->isSelected())
            other->setSelected(false);
    }
}

void ScreenSelectDialog::setCurrentWindow(bool isScreen, WId window, QScreen *screen)
{
    LOG(INFO) << "ScreenSelectDialog setCurrentWindow isCaptureScreen: " << isScreen
              << " captureHwnd:" << window << " captureScreen:" << screen;
    // Has to come before the lambda below, which copies screen when it is created.
    if (isScreen && !screen)
        screen = QGuiApplication::primaryScreen();
    const auto matches = [isScreen, window, screen](const ScreenSelectItem *item) {
        const WindowInfo &info = item->windowInfo();
        // The kind is compared as well as the handle, so a window id is never matched against a
        // screen entry.
        return isScreen ? (!item->isWindowItem() && info.screen == screen)
                        : (item->isWindowItem() && info.window == window);
    };
    // The last source is gone (its window closed, its screen unplugged): the picker keeps
    // what it shows selected, which is also what the start button shares.
    if (std::none_of(m_items.cbegin(), m_items.cend(), matches)) {
        LOG(INFO) << "ScreenSelectDialog last source is missed, keeping the selection";
        return;
    }
    for (ScreenSelectItem *item : qAsConst(m_items)) {
        if (matches(item)) {
            item->setSelected(true);
            m_currentItem = item;
        } else if (item->isSelected()) {
            item->setSelected(false);
        }
    }
}

void ScreenSelectDialog::on_btn_start_share_clicked()
{
    ScreenSelectItem *item = m_currentItem;
    // Reached when no screen was listed and nothing has been clicked.
    if (!item) {
        reject();
        return;
    }
    const WindowInfo &info = item->windowInfo();
    if (item->isWindowItem()) {
        // The list dates from when the picker was built, so the window may have gone since then.
        if (!X11Windows::isShown(info.window)) {
            LOG(INFO) << "ScreenSelectDialog window is missed";
            reject();
            return;
        }
    } else if (!QGuiApplication::screens().contains(info.screen)) {
        LOG(INFO) << "ScreenSelectDialog desktop is missed";
        reject();
        return;
    }
    // The chosen source goes out once more: whoever connected after a pre-selection
    // shares what the picker shows selected.
    emitSelection(item);
    // Comes after the emission, so directly connected receivers have the source before the dialog
    // reports Accepted.
    accept();
}

void ScreenSelectDialog::on_btn_close_clicked()
{
    // Selections already emitted by clicks are not taken back, so the caller has to look at the
    // dialog's result to tell a cancel from a start.
    reject();
}
