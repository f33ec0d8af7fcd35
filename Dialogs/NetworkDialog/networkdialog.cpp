/*
 * Paints a rounded dark box and fills it with a quality word and a delay in milliseconds. The
 * constructor shows the excellent look with 25 ms until setNetworkStatus is first called; that
 * method picks one of three constant looks by grade and applies its word and colours.
 */
#include "Dialogs/NetworkDialog/networkdialog.h"
#include "ui_networkdialog.h"

#include "app/Controls/dpiutil.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>

namespace {

// The word is only marked for translation here and is translated by tr() when shown, so these
// constants can be built before a translator is installed. The styles hold unscaled pixel sizes
// that pass through scaleStyleSheet on use.
struct Grade
{
    const char *word;
    const char *statusStyle;
    const char *delayStyle;
};

const Grade kExcellent
    = { QT_TRANSLATE_NOOP("NetworkDialog", "excellent network"),
        "font-size: 14px;color: #25C47A;font-weight: bold;", "font-size: 12px;color: #25C47A;" };
const Grade kNormal
    = { QT_TRANSLATE_NOOP("NetworkDialog", "normal network"),
        "font-size: 14px;color: #FF9A26;font-weight: bold;", "font-size: 12px;color: #FF9A26;" };
const Grade kBad
    = { QT_TRANSLATE_NOOP("NetworkDialog", "bad network"),
        "font-size: 14px;color: #FC3C35;font-weight: bold;", "font-size: 12px;color: #FC3C35;" };

// Null stands for a grade outside 1 to 3, and callers have to check for it.
const Grade *gradeFor(int grade)
{
    switch (grade) {
    case 1:
        return &kExcellent;
    case 2:
        return &kNormal;
    case 3:
        return &kBad;
    default:
        return nullptr;
    }
}

QString delayText(int delay)
{
    return QStringLiteral("%1 ms").arg(delay);
}

} // namespace

NetworkDialog::NetworkDialog(QWidget *parent)
    : TWidget(parent)
    , ui(new Ui::NetworkDialog)
{
    ui->setupUi(this);
    setScaledFixedSize(120, 88);
    ui->verticalLayout->setContentsMargins(scaled(10), scaled(6), scaled(20), 0);
    ui->verticalLayout->setSpacing(scaled(6));
    // A quality word wider than the box (as English ones are) goes on to a second line.
    ui->network_status->setWordWrap(true);

    ui->network_status->setText(tr(kExcellent.word));
    ui->network_status->setStyleSheet(scaleStyleSheet(QString::fromLatin1(kExcellent.statusStyle)));
    ui->label->setStyleSheet(scaleStyleSheet(QStringLiteral("font-size: 12px;color: #B0B2BE;")));
    ui->network_delay->setText(delayText(25));
    ui->network_delay->setStyleSheet(scaleStyleSheet(QString::fromLatin1(kExcellent.delayStyle)));
}

NetworkDialog::~NetworkDialog()
{
    delete ui;
}

void NetworkDialog::setNetworkStatus(int delay, int grade)
{
    const Grade *look = gradeFor(grade);
    if (look) {
        ui->network_status->setText(tr(look->word));
        ui->network_status->setStyleSheet(scaleStyleSheet(QString::fromLatin1(look->statusStyle)));
        ui->network_delay->setStyleSheet(scaleStyleSheet(QString::fromLatin1(look->delayStyle)));
    } else {
        ui->network_status->clear();
    }
    // The delay is updated for an unknown grade too.
    ui->network_delay->setText(delayText(delay));
}

void NetworkDialog::paintEvent(QPaintEvent *event)
{
    {
        // The inner block ends this painter before the base class paints, since a widget can have
        // only one active painter at a time.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal radius = 4 * DpiUtil::factor();
        QPainterPath path;
        path.addRoundedRect(rect(), radius, radius);
        painter.fillPath(path, QColor(29, 29, 29));
        painter.drawPath(path);
    }
    TWidget::paintEvent(event);
}
