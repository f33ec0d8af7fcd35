/*
 * Builds the slide page's small button bar and relays its clicks and page edits as signals,
 * without changing the slide itself. The constructor makes every part disabled, and they stay so
 * until enableAll or, for the notes button, setNoteEnabled turns them on. disableAll shuts them
 * again. The page box also starts hidden and appears only after showPageBox, so showing it and
 * enabling it are two separate steps for the owner.
 */
#include "Forms/Board/PPT/pptnavigator.h"

#include "app/Controls/formhelpers.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <utility>

namespace {

// The object name is what the style sheet's #next and #btn_note rules match, so renaming a button
// can lose its look. Without a focus policy a click leaves the focus where it is, so pressing a
// button does not by itself end an edit in the page box.
QPushButton *navigatorButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setFocusPolicy(Qt::NoFocus);
    button->setEnabled(false);
    return button;
}

} // namespace

PPTNavigator::PPTNavigator(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("LiteNavigator"));
    // A QWidget subclass does not paint a style sheet background by itself; without this attribute
    // the dark rounded panel would be missing.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(scaleStyleSheet(QStringLiteral(
        "#LiteNavigator{background:rgba(0,0,0,0.6);border-radius:8px;}"
        "QPushButton{color:#ffffff;background:transparent;border:none;font-size:18px;}"
        "#btn_note{font-size:12px;}"
        "QPushButton:hover{background:rgba(255,255,255,0.12);}"
        "QPushButton:disabled{color:rgba(255,255,255,0.35);}"
        "QLineEdit{color:#ffffff;background:rgba(255,255,255,0.12);border:none;"
        "border-radius:3px;font-size:13px;}"
        "QLabel{color:#ffffff;font-size:13px;}"
        "#next{border-top-right-radius: 8px;border-bottom-right-radius: 8px;}")));
    setFixedSize(px(183), px(34));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(px(1), px(1), px(1), px(1));
    row->setSpacing(0);
    m_prevAnimation = navigatorButton(this, "prevAnimation", QStringLiteral("\u00AB"));
    m_prevAnimation->hide();
    m_previous = navigatorButton(this, "previous", QStringLiteral("\u2039"));
    m_current = new QLineEdit(this);
    m_current->setObjectName(QStringLiteral("text_current"));
    m_current->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The validator also decides when sigPageEdited comes: QLineEdit emits editingFinished only
    // for acceptable text, so an empty box reports nothing. The range lets 0 through and knows
    // nothing of the deck's size, so the receiver has to check the number against the deck.
    m_current->setValidator(new QIntValidator(0, 1000, m_current));
    m_current->setEnabled(false);
    m_current->hide();
    m_current->installEventFilter(this);
    m_total = new QLabel(QStringLiteral("/0"), this);
    m_total->setObjectName(QStringLiteral("label"));
    m_nextAnimation = navigatorButton(this, "nextAnimation", QStringLiteral("\u00BB"));
    m_next = navigatorButton(this, "next", QStringLiteral("\u203A"));
    m_note = navigatorButton(this, "btn_note", tr("note"));
    // Widths in 96-dpi pixels: they fill the navigator's 183.
    const std::pair<QWidget *, int> parts[]
        = { { m_prevAnimation, 26 }, { m_note, 38 },          { m_previous, 26 }, { m_current, 28 },
            { m_total, 30 },         { m_nextAnimation, 32 }, { m_next, 26 } };
    // The array's order, not the order of creation, is the order from left to right. With
    // prevAnimation hidden and the page box shown, the unscaled widths are 38 + 26 + 28 + 30 + 32
    // + 26 = 180, and the two side margins of 1 make 182.
    for (const auto &[part, width] : parts) {
        part->setFixedWidth(px(width));
        row->addWidget(part);
    }

    connect(m_previous, &QPushButton::clicked, this, &PPTNavigator::sigPrevSlide);
    connect(m_next, &QPushButton::clicked, this, &PPTNavigator::sigNextSlide);
    connect(m_prevAnimation, &QPushButton::clicked, this, &PPTNavigator::sigPrevStep);
    connect(m_nextAnimation, &QPushButton::clicked, this, &PPTNavigator::sigNextStep);
    connect(m_note, &QPushButton::clicked, this, &PPTNavigator::sigNote);
    connect(m_current, &QLineEdit::editingFinished, this, &PPTNavigator::sigPageEdited);
}

QPushButton *PPTNavigator::button(Button which) const
{
    switch (which) {
    case Button::PrevStep:
        return m_prevAnimation;
    case Button::NextStep:
        return m_nextAnimation;
    case Button::PrevSlide:
        return m_previous;
    case Button::NextSlide:
        return m_next;
    case Button::Note:
        return m_note;
    }
    // Reached only by a value outside the enumeration. isButtonEnabled uses the result unchecked,
    // so a new enumerator needs its case here.
    return nullptr;
}

bool PPTNavigator::isButtonEnabled(Button which) const
{
    return button(which)->isEnabled();
}

void PPTNavigator::disableAll()
{
    for (QWidget *part :
         { static_cast<QWidget *>(m_previous), static_cast<QWidget *>(m_next),
           static_cast<QWidget *>(m_prevAnimation), static_cast<QWidget *>(m_nextAnimation),
           static_cast<QWidget *>(m_current), static_cast<QWidget *>(m_note) })
        part->setEnabled(false);
}

void PPTNavigator::enableAll(bool prevStep, bool nextStep, bool prevSlide, bool nextSlide,
                             bool note)
{
    m_prevAnimation->setEnabled(prevStep);
    m_nextAnimation->setEnabled(nextStep);
    m_next->setEnabled(nextSlide);
    m_previous->setEnabled(prevSlide);
    m_current->setEnabled(true);
    m_note->setEnabled(note);
}

void PPTNavigator::setNoteEnabled(bool enabled)
{
    m_note->setEnabled(enabled);
}

void PPTNavigator::showPlace(int slideNumber, int slideCount)
{
    // setText does not emit editingFinished, so showing a place never comes back as sigPageEdited.
    m_current->setText(QString::number(slideNumber));
    m_total->setText(QStringLiteral("/%1").arg(slideCount));
}

void PPTNavigator::showPageBox()
{
    m_current->show();
}

bool PPTNavigator::eventFilter(QObject *watched, QEvent *event)
{
    // The number is selected when the box takes the focus, so typing replaces it.
    if (watched == m_current && event->type() == QEvent::FocusIn)
        QTimer::singleShot(1, m_current, [edit = m_current] { edit->selectAll(); });
    // The event is passed on, not swallowed, since the box still needs it to take the focus. The
    // selection waits a millisecond because a mouse press sets the cursor after the focus arrives
    // and would clear it.
    return QWidget::eventFilter(watched, event);
}
