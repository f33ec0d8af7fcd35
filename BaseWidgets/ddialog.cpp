/*
 * Gives derived dialogs a frameless window that they fill themselves. initShadowFrame sizes the
 * window, returns the inner frame for the content and stores the border style; setQss then applies
 * that style together with a file, so it has to be called second. The mouse handlers replace the
 * missing system title bar by moving the window while a press in the top strip is held.
 */
#include "BaseWidgets/ddialog.h"

#include <QAbstractButton>
#include <QFile>
#include <QFrame>
#include <QMouseEvent>

namespace {

// Indexed in initShadowFrame: 0 for the window shadow, 1 for the inner one.
const char *const kShadowImages[] = {
    ":/common/res/default/common/new_style/win_shadow.png",
    ":/common/res/default/common/new_style/inner_shadow.png",
};

// Shadow border widths around the inner frame: more below than above, as a light from above.
constexpr int kShadowTop = 8;
constexpr int kShadowRight = 12;
constexpr int kShadowBottom = 16;
constexpr int kShadowLeft = 12;

// A press above this line (dialog coordinates) grabs the window.
constexpr int kTitleStripHeight = 51;

} // namespace

DDialog::DDialog(QWidget *parent, bool deleteOnClose)
    : QDialog(parent, Qt::FramelessWindowHint)
{
    // When false, the dialog outlives its closing and the owner or parent has to delete it.
    setAttribute(Qt::WA_DeleteOnClose, deleteOnClose);
}

DDialog::~DDialog()
{
    // Derived parts are already destroyed at this point, so receivers must not use the sender as
    // its subclass.
    emit sigClose();
}

void DDialog::setQss(const QString &path)
{
    if (path.isEmpty()) {
        return;
    }
    QFile file(path);
    QString text;
    if (file.open(QIODevice::ReadOnly)) {
        text = QString::fromUtf8(file.readAll());
    }
    // A file that cannot be opened leaves just the frame style; an empty path, above, leaves the
    // current sheet untouched.
    setStyleSheet(m_frameStyle + text);
}

QFrame *DDialog::initShadowFrame(int w, int h, ShadowType type)
{
    const int outerWidth = w + kShadowLeft + kShadowRight;
    const int outerHeight = h + kShadowTop + kShadowBottom;
    // The window grows by the borders: 24 pixels in width (12 + 12) and 24 in height (8 + 16).
    setFixedSize(outerWidth, outerHeight);
    setAttribute(Qt::WA_TranslucentBackground);

    auto *shadowFrame = new QFrame(this);
    shadowFrame->setObjectName(QStringLiteral("shadow_frame"));
    shadowFrame->setFixedSize(outerWidth, outerHeight);
    shadowFrame->move(0, 0);

    auto *inner = new QFrame(shadowFrame);
    inner->setObjectName(QStringLiteral("shadow_frame_inner"));
    inner->setFixedSize(w, h);
    inner->setGeometry(kShadowLeft, kShadowTop, w, h);

    const int index = type == InnerShadow ? 1 : 0;
    // Stored only; nothing shows until setQss runs. Widths and image slices use the same four
    // numbers in the order top, right, bottom, left, so the corners are drawn unscaled.
    m_frameStyle = QString::asprintf("\n#shadow_frame {\n  border-width: %dpx %dpx %dpx %dpx;\n"
                                     "  border-image: url(%s) %d %d %d %d stretch stretch;\n}\n"
                                     "                      ",
                                     kShadowTop, kShadowRight, kShadowBottom, kShadowLeft,
                                     kShadowImages[index], kShadowTop, kShadowRight, kShadowBottom,
                                     kShadowLeft);
    return inner;
}

void DDialog::connectClose(const QAbstractButton *button)
{
    connect(button, &QAbstractButton::clicked, this, &DDialog::reject);
}

void DDialog::connectMin(const QAbstractButton *button)
{
    connect(button, &QAbstractButton::clicked, this, &DDialog::showMinimized);
}

void DDialog::connectMax(const QAbstractButton *button)
{
    connect(button, &QAbstractButton::clicked, this, &DDialog::showMaximized);
}

void DDialog::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && hittstTitlebar(event->pos())) {
        // Pointer position relative to the window. Pressed at (150, 120) on a window at (100, 100)
        // it is (50, 20); moving the pointer to (160, 130) then puts the window at (110, 110).
        const QPoint offset = event->globalPos() - window()->pos();
        m_dragOffsetX = offset.x();
        m_dragOffsetY = offset.y();
        event->accept();
    }
}

void DDialog::mouseMoveEvent(QMouseEvent *event)
{
    const bool dragging = m_dragOffsetX != 0 || m_dragOffsetY != 0;
    // An exact comparison: holding a second button as well pauses the drag.
    if (event->buttons() == Qt::LeftButton && dragging) {
        move(event->globalPos() - QPoint(m_dragOffsetX, m_dragOffsetY));
        event->accept();
    }
}

void DDialog::mouseReleaseEvent(QMouseEvent *event)
{
    // Zero offsets mean that no drag is running.
    m_dragOffsetX = 0;
    m_dragOffsetY = 0;
    event->accept();
}

bool DDialog::hittstTitlebar(const QPoint &pos)
{
    return pos.y() < kTitleStripHeight;
}
