/*
 * Shows a frameless message box that stays on top, with the caller's text as its title and one
 * button that closes it through accept().
 */
#include "Forms/ClassRoom/Dialogs/forceexittipdialog.h"
#include "ui_forceexittipdialog.h"

#include "app/Controls/dpiutil.h"

#include <QGraphicsDropShadowEffect>

#include <cmath>

ForceExitTipDialog::ForceExitTipDialog(const QString &tip, QWidget *parent)
    : TDialog(parent, true)
    , m_ui(new Ui::ForceExitTipDialog)
{
    // Qt::Dialog keeps it a window of its own when a parent is given.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Without this the frame's rounded corners and shadow would sit on an opaque window rectangle.
    setAttribute(Qt::WA_TranslucentBackground);
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("ForceExitTipDialog"));
    setScaledFixedSize(319, 192);

    // Plain layouts take real pixels, so their margins are scaled by hand. The lambda cuts
    // fractions off, 6 at factor 1.25 giving 7, while the top margin of verticalLayout_2 is
    // rounded up, 30 giving 38.
    const double s = DpiUtil::factor();
    auto scaled = [s](int value) {
        return static_cast<int>(value * s);
    };
    m_ui->btn_close->setScaledMinimumSize(QSize(90, 32));
    m_ui->btn_close->setScaledMaximumSize(QSize(90, 32));
    m_ui->verticalLayout_2->setContentsMargins(0, static_cast<int>(std::ceil(30 * s)), 0, 0);
    // The margins match the shadow set below: a blur of 8 moved down by 2 reaches 6 up, 10 down
    // and 8 to each side.
    m_ui->verticalLayout->setContentsMargins(scaled(8), scaled(6), scaled(8), scaled(10));

    m_ui->title->setStyleSheet(scaleStyleSheet(
        QStringLiteral("font-size: 18px;font-weight: 600;color: #54585C;margin-bottom: 20px;")));
    m_ui->label->setStyleSheet(scaleStyleSheet(
        QStringLiteral("font-size: 14px;font-weight: 600;color: #54585C;margin-bottom: 25px;")));
    m_ui->btn_close->setStyleSheet(scaleStyleSheet(
        QStringLiteral("background: #3091FF;border: 1px solid #3091FF;border-radius: 16px;"
                       "font-size: 12px;font-weight: 500;color: #FFFFFF;")));
    m_ui->frame->setStyleSheet(
        scaleStyleSheet(QStringLiteral("background: #FFFFFF;border-radius: 12px;")));

    auto *shadow = new QGraphicsDropShadowEffect(m_ui->frame);
    shadow->setOffset(0, scaled(2));
    QColor shadowColor(51, 51, 51);
    shadowColor.setAlphaF(0.3);
    shadow->setColor(shadowColor);
    shadow->setBlurRadius(scaled(8));
    // The frame takes ownership of the effect, so the destructor has nothing to delete for it.
    m_ui->frame->setGraphicsEffect(shadow);

    m_ui->title->setText(tip);
    connect(m_ui->btn_close, &QPushButton::clicked, this,
            &ForceExitTipDialog::on_btn_close_clicked);
}

ForceExitTipDialog::~ForceExitTipDialog()
{
    delete m_ui;
}

void ForceExitTipDialog::on_btn_close_clicked()
{
    accept();
}
