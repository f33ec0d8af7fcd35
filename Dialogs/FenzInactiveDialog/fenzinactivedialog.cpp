#include "Dialogs/FenzInactiveDialog/fenzinactivedialog.h"
#include "ui_fenzinactivedialog.h"

#include "app/Controls/dpiutil.h"
#include "app/Controls/roundedpopup.h"

#include <QColor>
#include <QPainter>
#include <QSize>

#include <cmath>

namespace {

const QColor kFace(37, 37, 38);
constexpr double kFaceOpacity = 0.92;
constexpr int kCornerRadius = 8;

int ceilScaled(int value)
{
    return static_cast<int>(std::ceil(value * DpiUtil::factor()));
}

} // namespace

// Not deleted when closed: its owner shows and hides the one notice at every outage, and
// an Escape or a close by the window manager only hides it until the next.
FenzInactiveDialog::FenzInactiveDialog(QWidget *parent)
    : TDialog(parent, false)
    , ui(new Ui::FenzInactiveDialog)
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Translucent where a compositing manager blends it; on a plain X server its clear
    // corners would show black, so it is opaque there and cut to its rounded face.
    RoundedPopup::install(this, this, ceilScaled(kCornerRadius), kFace);
    setModal(true);
    ui->setupUi(this);
    ui->icon->setScaledMinimumSize(QSize(32, 32));
    ui->icon->setScaledMaximumSize(QSize(32, 32));

    ui->horizontalLayout->setContentsMargins(ceilScaled(40), ceilScaled(25), ceilScaled(40),
                                             ceilScaled(25));
    ui->horizontalLayout->setSpacing(ceilScaled(16));
    ui->icon->setSvgImage(QStringLiteral(":/common/res/default/common/loading_toast.svg"));
    ui->label->setStyleSheet(
        scaleStyleSheet(QStringLiteral("font-size: 18px;font-weight: 500;color: #FFFFFF;")));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setScaledFixedHeight(82);
    setScaledFixedWidth(static_cast<int>(std::ceil(sizeHint().width() / DpiUtil::factor())));
}

FenzInactiveDialog::~FenzInactiveDialog()
{
    delete ui;
}

void FenzInactiveDialog::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor background = kFace;
    background.setAlphaF(kFaceOpacity);
    painter.setBrush(background);
    painter.setPen(Qt::NoPen);
    const int radius = ceilScaled(kCornerRadius);
    painter.drawRoundedRect(rect(), radius, radius);
}
