#include "Dialogs/FocusModeDialog/focusmodedialog.h"
#include "ui_focusmodedialog.h"

#include "app/Controls/roundedpopup.h"

#include "app/Controls/dropshadow.h"

namespace {

// The panel's size and the blur of its shadow, in 96-dpi pixels. The window leaves the
// blur's width of clear room around the panel, or its edge would cut the shadow off.
constexpr int kPanelWidth = 400;
constexpr int kPanelHeight = 227;
constexpr int kShadowBlur = 20;
constexpr int kCornerRadius = 12; // as the style sheet draws the panel

} // namespace

FocusModeDialog::FocusModeDialog(QWidget *parent, const QString &title, const QString &text,
                                 const QString &cancelText, const QString &focusText,
                                 const QString &normalText, bool closeVisible)
    : TDialog(parent, false)
    , m_ui(new Ui::FocusModeDialog)
{
    m_ui->setupUi(this);
    RoundedPopup::install(this, m_ui->frame, scaled(kCornerRadius));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setScaledQss(QStringLiteral(":/qss/FocusModeDialog"));
    const int margin = scaled(kShadowBlur);
    m_ui->frame->setFixedSize(scaled(kPanelWidth), scaled(kPanelHeight));
    m_ui->verticalLayout->setContentsMargins(margin, margin, margin, margin);
    setFixedSize(m_ui->frame->width() + 2 * margin, m_ui->frame->height() + 2 * margin);

    // The style sheet selects on these; set them before anything polishes the buttons.
    m_ui->m_cancel->setProperty("style", QStringLiteral("blue"));
    m_ui->m_normal->setProperty("style", QStringLiteral("blue"));
    m_ui->m_focus->setProperty("style", QStringLiteral("orange"));

    m_ui->m_title->setText(title);
    setWindowTitle(title);
    m_ui->m_focus->setText(focusText);
    m_ui->m_normal->setText(normalText);
    if (normalText.isEmpty()) {
        m_ui->m_normal->hide();
    }
    m_ui->m_cancel->setText(cancelText);
    if (!closeVisible) {
        m_ui->m_close->hide();
    }
    m_ui->m_content->setText(text);
    m_ui->m_content->setWordWrap(true);

    connect(m_ui->m_cancel, &QPushButton::clicked, this, [this] { finish(Cancelled); });
    connect(m_ui->m_close, &QPushButton::clicked, this, [this] { finish(Cancelled); });
    connect(m_ui->m_focus, &QPushButton::clicked, this, [this] { finish(FocusMode); });
    connect(m_ui->m_normal, &QPushButton::clicked, this, [this] { finish(NormalMode); });

    QColor shadowColor(Qt::black);
    shadowColor.setAlphaF(0.21);
    addDropShadow(m_ui->frame, QPointF(0, 0), shadowColor, kShadowBlur);
}

FocusModeDialog::~FocusModeDialog()
{
    delete m_ui;
}

void FocusModeDialog::finish(Result result)
{
    emit sigFinished(result);
    if (result == Cancelled) {
        reject();
    } else {
        accept();
    }
}
