#include "Dialogs/ConfirmDialog/confirmdialog.h"
#include "ui_confirmdialog.h"

#include "app/Controls/dpiutil.h"
#include "app/Controls/roundedpopup.h"
#include "app/Global/windownames.h"

#include "app/Controls/dropshadow.h"
#include "app/Controls/formhelpers.h"

namespace {

constexpr int kCornerRadius = 10;

// Numbers written into style-sheet text keep their fraction.
QString cssNumber(double value)
{
    return QString::number(value);
}

// The close cross is drawn light for the dark panel and dark for a light one.
QString closeButtonStyle(double s, bool lightPanel)
{
    const QString image = lightPanel
        ? QStringLiteral(":/public/res/default/public/close_dark.png")
        : QStringLiteral(":/public/res/default/public/close_normal.png");
    return QStringLiteral("QPushButton{width:%1px;height:%1px;image: url(%2);}")
        .arg(cssNumber(32 * s), image);
}

bool isLightPanel(const QColor &color)
{
    const double luma = 0.299 * color.redF() + 0.587 * color.greenF() + 0.114 * color.blueF();
    return luma > 0.6;
}

} // namespace

ConfirmDialog::ConfirmDialog(QWidget *parent, const QString &message, const QString &okText,
                             const QString &cancelText, bool headerVisible)
    : TDialog(parent, false)
    , m_ui(new Ui::ConfirmDialog)
{
    setObjectName(WindowName::ConfirmDialog);
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);

    setScaledQss(QStringLiteral(":/qss/ConfirmDialog"));

    const double s = DpiUtil::factor();
    setScaledFixedSize(326, 146);
    setContentsMargins(px(3), px(3), px(3), px(3));
    m_ui->frame->setFixedSize(px(320), px(140));
    // The panel's corners as its style sheet rounds them (10 px): translucent around them
    // where a compositing manager blends the window, cut to them on a plain X server,
    // where the clear margin and corners would show black.
    RoundedPopup::install(this, m_ui->frame, px(kCornerRadius));
    m_ui->vboxLayout->setContentsMargins(px(12), 0, px(12), 0);
    m_ui->widget->setFixedHeight(px(32));
    // The head row is the panel's own: the sheet of the window that opens the box (the
    // push-web dialog's "#widget", a page of its own) must not paint it as a dark band.
    m_ui->widget->setStyleSheet(QStringLiteral("#widget{background: transparent;}"));

    m_ui->m_close->setStyleSheet(closeButtonStyle(s, false));
    // Escape closes the box as well; the cross takes no focus, whose dotted frame showed
    // around it on a light panel.
    m_ui->m_close->setFocusPolicy(Qt::NoFocus);

    m_ui->m_motifyMessage->setText(message);
    m_ui->m_motifyMessage->setWordWrap(true);
    m_ui->m_motifyMessage->setStyleSheet(
        QStringLiteral("font-size: %1px; ").arg(cssNumber(16 * s)));

    m_ui->m_ok->setText(okText);
    m_ui->m_ok->setStyleSheet(
        QStringLiteral("background: #EF9035;font-size: %1px;").arg(cssNumber(16 * s)));
    m_ui->m_ok->setFixedSize(px(105), px(36));
    m_ui->m_cancel->setText(cancelText);
    m_ui->m_cancel->setStyleSheet(
        QStringLiteral("background: #3F396E;font-size: %1px;").arg(cssNumber(16 * s)));
    m_ui->m_cancel->setFixedSize(px(105), px(36));

    connect(m_ui->m_ok, &QPushButton::clicked, this, &ConfirmDialog::accept);
    connect(m_ui->m_cancel, &QPushButton::clicked, this, &ConfirmDialog::reject);
    connect(m_ui->m_close, &QPushButton::clicked, this, &ConfirmDialog::reject);

    if (cancelText.isEmpty()) {
        m_ui->m_cancel->hide();
        m_ui->buttonGap->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_ui->horizontalLayout->invalidate();
    } else {
        m_ui->widget->setVisible(headerVisible);
        QColor shadowColor(Qt::black);
        shadowColor.setAlphaF(0.21);
        addDropShadow(m_ui->frame, QPointF(0, 0), shadowColor, 20);
    }
}

ConfirmDialog::~ConfirmDialog()
{
    delete m_ui;
}

void ConfirmDialog::setBackgroundColor(const QColor &color)
{
    const QString name = color.name();
    // Scoped to the panel itself: a bare rule would reach every child and take the
    // buttons' own rounding and the message's colour from the dialog's sheet.
    m_ui->frame->setStyleSheet(
        scaleStyleSheet(QStringLiteral("#frame{background: %1;border-radius: 10px;}").arg(name)));
    m_ui->m_close->setStyleSheet(closeButtonStyle(DpiUtil::factor(), isLightPanel(color)));
    if (name.compare(QStringLiteral("#FFFFFF"), Qt::CaseInsensitive) == 0) {
        m_ui->m_motifyMessage->setStyleSheet(QStringLiteral("font-size: %1px; color: #000000; ")
                                                 .arg(cssNumber(16 * DpiUtil::factor())));
    }
}
