/*
 * Creates toasts, positions them and shows them. The public functions set the text first, since
 * place() reads the toast's size, then raise and show the toast and pass the widget that place()
 * used to afterShown(). showToastOverWidget() builds on showToast() and moves the result.
 * showNetworkToast() reuses one pill, while the other functions create a toast per call.
 */
#include "app/Controls/toastplacement.h"

#include "app/Controls/dpiutil.h"
#include "app/Controls/qtoast.h"
#include "app/Controls/ttoast.h"
#include "app/Global/windownames.h"
#include "app/Util/iscreenlayer.h"
#include "app/Util/windowsmanager.h"

#include <QGuiApplication>
#include <QScreen>
#include <QPointer>
#include <QWidget>

namespace {

// How place() derives the toast's offset from the reference widget's top-left corner.
enum class Offset {
    Centre,
    Fixed,
    TopCentre,
};

// Added as it is, without the DPI factor.
constexpr int kPillTopOffset = 40;

// Null when the classroom window or its board is not found, in which case place() leaves the toast
// where it is.
QWidget *boardWidget()
{
    QWidget *classRoom = WindowsManager::findWidget(WindowName::ClassRoomWidget);
    if (!classRoom) {
        return nullptr;
    }
    return classRoom->findChild<QWidget *>(QStringLiteral("board"));
}

// Places the toast; returns the reference widget that was used (may be null).
QWidget *place(QWidget *toast, QWidget *reference, Offset offset, QPoint fixed = QPoint())
{
    if (!reference) {
        reference = boardWidget();
    }
    if (!reference) {
        return nullptr;
    }
    if (reference->isVisible()) {
        QPoint delta;
        switch (offset) {
        case Offset::Centre:
            // A toast 200 wide over a reference 800 wide starts 300 from its left edge.
            delta = QPoint((reference->width() - toast->width()) / 2,
                           (reference->height() - toast->height()) / 2);
            break;
        case Offset::Fixed:
            delta = fixed;
            break;
        case Offset::TopCentre:
            delta = QPoint((reference->width() - toast->width()) / 2, kPillTopOffset);
            break;
        }
        toast->move(reference->mapToGlobal(QPoint(0, 0)) + delta);
    } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // The screen's own origin is added below, as it need not be (0, 0).
        const QRect area = screen->geometry();
        toast->move(area.left() + (area.width() - toast->width()) / 2,
                    area.top() + (area.height() - toast->height()) / 2);
    }
    return reference;
}

void setPlainWindow(QWidget *toast, bool plainWindow)
{
    if (plainWindow) {
        // setWindowFlags() hides a visible widget, so the callers do this before show().
        toast->setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint
                              | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    }
}

// Keeps a new toast out of the shared picture while a screen is shared.
void afterShown(QWidget *toast, QWidget *reference)
{
    IScreenLayer *layer = WindowsManager::instance()->screenLayer();
    if (!layer) {
        return;
    }
    layer->updateExcludeWindows();
    // With a hidden reference the toast was centred on the screen; it goes up by its own height,
    // from 500 to 460 for a height of 40.
    if (reference && !reference->isVisible()) {
        toast->move(toast->x(), toast->y() - toast->height());
    }
}

} // namespace

TToast *showToast(const QString &text, QWidget *reference, bool plainWindow)
{
    auto *toast = new TToast();
    toast->setText(text);
    QWidget *used = place(toast, reference, Offset::Centre);
    setPlainWindow(toast, plainWindow);
    toast->raise();
    toast->show();
    afterShown(toast, used);
    return toast;
}

TToast *showCompactToast(const QString &text, int x, int y, QWidget *reference, bool plainWindow)
{
    auto *toast = new TToast();
    toast->setTextCompact(text);
    QWidget *used = place(toast, reference, Offset::Fixed, QPoint(x, y));
    setPlainWindow(toast, plainWindow);
    toast->raise();
    toast->show();
    afterShown(toast, used);
    return toast;
}

void showToastOverWidget(const QString &text, int yOffset, QWidget *widget, bool plainWindow)
{
    TToast *toast = showToast(text, widget, plainWindow);
    // Without a widget the toast stays where showToast() left it.
    if (!widget) {
        return;
    }
    const int top = static_cast<int>(yOffset * DpiUtil::factor());
    // Replaces the centred position, and with it any shift made by afterShown().
    toast->move(widget->mapToGlobal(QPoint(0, 0))
                + QPoint((widget->width() - toast->width()) / 2, top));
}

void showQToast(const QString &text, QWidget *reference)
{
    auto *toast = new QToast();
    toast->setText(text, false);
    QWidget *used = place(toast, reference, Offset::TopCentre);
    toast->raise();
    toast->showToast(true);
    afterShown(toast, used);
}

void showNetworkToast(const QString &text, bool show)
{
    // One pill for the process; closing it must not free it under later calls, and one
    // deleted with the other top-level windows is made again when next shown.
    static QPointer<QToast> toast;
    if (!toast) {
        toast = new QToast();
        toast->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    if (!show) {
        toast->hideToast();
        return;
    }
    // A pill already on screen keeps its text and place.
    if (toast->isVisible()) {
        return;
    }
    toast->setText(text, true);
    QWidget *used = place(toast, nullptr, Offset::TopCentre);
    toast->raise();
    // No timer is started, so the pill stays until a call with show false.
    toast->showToast(false);
    afterShown(toast, used);
}
