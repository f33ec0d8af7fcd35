#include "Dialogs/ExitDialog/forceexittipdialog.h"
#include "ui_forceexittipdialog.h"

#include "app/Controls/dpiutil.h"

#include <QFontMetrics>
#include "app/Controls/dropshadow.h"
#include "app/Controls/formhelpers.h"
#include "app/Controls/roundedpopup.h"
#include <QLabel>

#include <cmath>

namespace {

// A tip wider than the frame (as some English ones are) wraps onto more lines, centred and
// padding away from the frame's sides; the title grows by them into the room below the
// button.
void fitTitle(QLabel *title, int frameWidth, int padding)
{
    title->ensurePolished();
    const QSize oneLine = title->sizeHint();
    if (oneLine.width() <= frameWidth) {
        return;
    }
    const int room = frameWidth - 2 * padding;
    const QFontMetrics metrics = title->fontMetrics();
    const QSize extra = oneLine - QSize(metrics.horizontalAdvance(title->text()), metrics.height());
    const int textHeight = metrics
                               .boundingRect(QRect(0, 0, room - extra.width(), 10000),
                                             Qt::TextWordWrap, title->text())
                               .height();
    title->setWordWrap(true);
    title->setAlignment(Qt::AlignHCenter);
    title->setFixedSize(room, textHeight + extra.height());
}

} // namespace

ForceExitTipDialog::ForceExitTipDialog(const QString &tip, QWidget *parent)
    : TDialog(parent, true)
    , m_ui(new Ui::ForceExitTipDialog)
{
    // Qt::Dialog keeps it a window of its own when a parent is given.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("ForceExitTipDialog"));
    setScaledFixedSize(319, 192);

    const double s = DpiUtil::factor();
    m_ui->btn_close->setScaledMinimumSize(QSize(90, 32));
    m_ui->btn_close->setScaledMaximumSize(QSize(90, 32));
    m_ui->verticalLayout_2->setContentsMargins(0, static_cast<int>(std::ceil(30 * s)), 0, 0);
    m_ui->verticalLayout->setContentsMargins(px(8), px(6), px(8), px(10));

    m_ui->title->setStyleSheet(scaleStyleSheet(
        QStringLiteral("font-size: 18px;font-weight: 600;color: #54585C;margin-bottom: 20px;")));
    m_ui->label->setStyleSheet(scaleStyleSheet(
        QStringLiteral("font-size: 14px;font-weight: 600;color: #54585C;margin-bottom: 25px;")));
    m_ui->btn_close->setStyleSheet(scaleStyleSheet(
        QStringLiteral("background: #3091FF;border: 1px solid #3091FF;border-radius: 16px;"
                       "font-size: 12px;font-weight: 500;color: #FFFFFF;")));
    m_ui->frame->setStyleSheet(
        scaleStyleSheet(QStringLiteral("background: #FFFFFF;border-radius: 12px;")));

    addDropShadow(m_ui->frame, QPointF(0, 2), cardShadowColor(0.3), 8);
    // The white card cut to its outline on a plain X server (the clear margin around it
    // would show black there).
    RoundedPopup::install(this, m_ui->frame, px(12), Qt::white);

    m_ui->title->setText(tip);
    const QMargins outer = m_ui->verticalLayout->contentsMargins();
    fitTitle(m_ui->title, width() - outer.left() - outer.right(), px(20));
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
