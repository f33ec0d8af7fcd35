/*
 * Builds a small banner with a student's name and an exit button, whose click is passed on as
 * sigExit. The size is fixed, so setNickName() shortens the name to the room left and keeps the
 * full text in the tool tip.
 */
#include "Forms/Board/Module/Interactive/lookovertip.h"

#include "app/Controls/formhelpers.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>

namespace {

const char kStyle[] = "#LookoverTip{background:rgba(14, 11, 31, 0.8);"
                      "border-top-right-radius:8px;border-bottom-right-radius:8px;}"
                      "#label_nickname{color:#ffffff;font-size:12px;}"
                      "#btn_exit{border:none;border-radius:5px;min-width:48px;max-width:48px;"
                      "min-height:24px;max-height:24px;font-size:12px;color:#ffffff;"
                      "background:rgba(239,144,53,1);}"
                      "#btn_exit:hover,#btn_exit:pressed{background:rgba(191,115,42,1);}"
                      "#btn_exit:disabled{background:rgba(59,51,102,1);}";

} // namespace

LookoverTip::LookoverTip(QWidget *parent)
    : TWidget(parent)
{
    // The style sheet selects by object name, so the names set here must match the "#" selectors
    // in kStyle.
    setObjectName(QStringLiteral("LookoverTip"));
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(px(12));
    layout->setContentsMargins(px(12), 0, px(4), 0);
    m_nickName = named(new QLabel(this), "label_nickname");
    m_nickName->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // A nickname that contains markup is shown as typed, not rendered as rich text.
    m_nickName->setTextFormat(Qt::PlainText);
    layout->addWidget(m_nickName);
    m_exit = named(new QPushButton(tr("退出"), this), "btn_exit");
    m_exit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_exit->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_exit);
    setFixedSize(px(148), px(32));
    setStyleSheet(scaleStyleSheet(QLatin1String(kStyle)));
    connect(m_exit, &QPushButton::clicked, this, &LookoverTip::sigExit);
}

// At a scale of 1 the name gets 148 - 12 - 12 - 48 - 4 = 72 pixels. Activating the layout gives
// the label that width now; before the first layout pass width() would return a default, and the
// text would be cut to the wrong length.
void LookoverTip::setNickName(const QString &nickName)
{
    const QString text = tr("student:") + nickName;
    // The label's width and font (the style sheet's), also before the banner was shown.
    ensurePolished();
    m_nickName->ensurePolished();
    layout()->activate();
    m_nickName->setText(
        QFontMetrics(m_nickName->font()).elidedText(text, Qt::ElideRight, m_nickName->width()));
    m_nickName->setToolTip(text);
}

void LookoverTip::paintEvent(QPaintEvent *event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // With its own paintEvent() a QWidget subclass must ask the style to draw this primitive, or
    // the style sheet's background and rounded corners do not appear.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    TWidget::paintEvent(event);
}
