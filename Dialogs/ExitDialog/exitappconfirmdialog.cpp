#include "Dialogs/ExitDialog/exitappconfirmdialog.h"
#include "ui_exitappconfirmdialog.h"

#include "app/Controls/dpiutil.h"
#include "app/Controls/roundedpopup.h"

#include "app/Controls/dropshadow.h"
#include "app/Controls/formhelpers.h"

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

    m_ui->verticalLayout->setContentsMargins(0, px(16), 0, px(24));
    m_ui->horizontalLayout_2->setSpacing(px(16));
    m_ui->verticalLayout_2->setContentsMargins(px(8), px(6), px(8), px(10));

    addDropShadow(m_ui->frame, QPointF(0, 2), cardShadowColor(0.21), 8);
    // The white card, rounded 12 px by its style sheet, cut to its outline on a plain X
    // server (the clear margin around it would show black there).
    RoundedPopup::install(this, m_ui->frame, px(12), Qt::white);

    connect(m_ui->ok_btn, &QPushButton::clicked, this, &ExitAppConfirmDialog::accept);
    connect(m_ui->cancel_btn, &QPushButton::clicked, this, &ExitAppConfirmDialog::reject);
}

ExitAppConfirmDialog::~ExitAppConfirmDialog()
{
    delete m_ui;
}
