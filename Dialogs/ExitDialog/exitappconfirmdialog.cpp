#include "Dialogs/ExitDialog/exitappconfirmdialog.h"
#include "ui_exitappconfirmdialog.h"

#include "app/Controls/dpiutil.h"

#include <QGraphicsDropShadowEffect>

ExitAppConfirmDialog::ExitAppConfirmDialog(QWidget *parent)
    : TDialog(parent, false)
    , m_ui(new Ui::ExitAppConfirmDialog)
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    // Qt::Dialog keeps it a window of its own when a parent is given.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setScaledFixedSize(416, 190);

    const double s = DpiUtil::factor();
    setStyleSheet(scaleStyleSheetPx(readStyleSheetFile(QStringLiteral(":/qss/TConfirmDialog")), s));

    auto scaled = [s](int value) {
        return static_cast<int>(value * s);
    };
    m_ui->verticalLayout->setContentsMargins(0, scaled(16), 0, scaled(24));
    m_ui->horizontalLayout_2->setSpacing(scaled(16));
    m_ui->verticalLayout_2->setContentsMargins(scaled(8), scaled(6), scaled(8), scaled(10));

    auto *shadow = new QGraphicsDropShadowEffect(m_ui->frame);
    shadow->setOffset(0, scaled(2));
    QColor shadowColor(51, 51, 51);
    shadowColor.setAlphaF(0.21);
    shadow->setColor(shadowColor);
    shadow->setBlurRadius(scaled(8));
    m_ui->frame->setGraphicsEffect(shadow);

    connect(m_ui->ok_btn, &QPushButton::clicked, this, &ExitAppConfirmDialog::accept);
    connect(m_ui->cancel_btn, &QPushButton::clicked, this, &ExitAppConfirmDialog::reject);
}

ExitAppConfirmDialog::~ExitAppConfirmDialog()
{
    delete m_ui;
}
