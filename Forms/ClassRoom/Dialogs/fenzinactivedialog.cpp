/*
 * Shows a modal, frameless box that stays on top, with an icon and a label on a dark rounded
 * background it paints itself, its size fixed from its scaled content.
 */
#include "Forms/ClassRoom/Dialogs/fenzinactivedialog.h"
#include "ui_fenzinactivedialog.h"

#include "app/Controls/dpiutil.h"

#include <QColor>
#include <QPainter>
#include <QSize>

#include <cmath>

namespace {

// Rounds up so that no fraction of a pixel is lost: at factor 1.25, 25 gives 31.25 and so 32.
int ceilScaled(int value)
{
    return static_cast<int>(std::ceil(value * DpiUtil::factor()));
}

} // namespace

FenzInactiveDialog::FenzInactiveDialog(QWidget *parent)
    : TDialog(parent, true)
    , ui(new Ui::FenzInactiveDialog)
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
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
    // The size hint is in real pixels, so it is divided by the factor before it goes to the
    // scaling setter: 301 at factor 1.5 gives 201. It must follow the margins, icon and label
    // style, which all feed the hint.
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
    QColor background(37, 37, 38);
    background.setAlphaF(0.92);
    painter.setBrush(background);
    painter.setPen(Qt::NoPen);
    const int radius = ceilScaled(8);
    painter.drawRoundedRect(rect(), radius, radius);
}
