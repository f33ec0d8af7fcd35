/*
 * Hosts an ordinary widget form in the graphics scene and switches it between a low header and an
 * open panel as the pointer enters and leaves. A click on a check box becomes a score, which is
 * emitted with the item's object name and id, and the panel closes. setMarkType works the other
 * way: it shows a given mark in the header and boxes without emitting a score. The click handler
 * does not call it, so the header text changes only when setMarkType is called from outside.
 */
#include "Canvas/markbutton.h"

#include "ui_markbutton.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>

#include <glog/logging.h>

namespace {

// Differs from ExpandedStyle only in the background, which is translucent here and opaque there.
const char *const CollapsedStyle = "\n\t\t\t#panel_bk {\n\t\t\t\tbackground:rgba(21,22,21,0.64);\n"
                                   "\t\t\t\tborder-radius: 14px;\n\t\t\t\tborder-left: 16px;\n"
                                   "\t\t\t\tborder-top: 14px;\n\t\t\t\tborder-right: 16px;\n"
                                   "\t\t\t\tborder-bottom: 14px; \n\t\t\t}\n\t\t";
const char *const ExpandedStyle = "\n\t\t\t#panel_bk {\n\t\t\t\tbackground:rgba(21, 21, 22, 1);\n"
                                  "\t\t\t\tborder-radius: 14px;\n\t\t\t\tborder-left: 16px;\n"
                                  "\t\t\t\tborder-top: 14px;\n\t\t\t\tborder-right: 16px;\n"
                                  "\t\t\t\tborder-bottom: 14px; \n\t\t\t}\n\t\t";
// Twice the 14 px border radius in the style sheets; change them together to keep the ends of the
// header round.
const int CollapsedHeight = 28;
const int ExpandedHeight = 120;

} // namespace

MarkButton::MarkButton(QGraphicsItem *parent)
    : ShapeBase<QGraphicsProxyWidget>(parent)
    , m_widget(new QWidget)
    , m_ui(std::make_unique<Ui::MarkButton>())
{
    m_ui->setupUi(m_widget);
    QFile styleFile(QStringLiteral(":/qss/widget/MarkButton"));
    if (styleFile.open(QIODevice::ReadOnly))
        m_widget->setStyleSheet(QString::fromUtf8(styleFile.readAll()));
    else
        LOG(WARNING) << "MarkButton style sheet missing";
    collapse();
    // A proxy embeds only a widget without a parent, which is why m_widget is created with none.
    // The proxy owns it from here on, so the destructor does not delete it.
    setWidget(m_widget);
    // The proxy takes the pop-up's collapsed size at once, so the scene can place it.
    resize(m_widget->sizeHint().width(), CollapsedHeight);
    setAcceptHoverEvents(true);
    // Far above the value 1 that MarkImage uses, so the pop-up is drawn over a stamp under the
    // same parent.
    setZValue(50000);
    const struct
    {
        QCheckBox *box;
        int mark;
    } boxes[] = { { m_ui->btn_tutor, ScoreProtocol::Tutor },
                  { m_ui->btn_remind, ScoreProtocol::Remind },
                  { m_ui->btn_self, ScoreProtocol::Self } };
    for (const auto &entry : boxes) {
        const int mark = entry.mark;
        // clicked comes from a click, not from setChecked, so ticking boxes in setMarkType sends
        // no score. The mark is captured by value because the table of boxes ends with the
        // constructor.
        connect(entry.box, &QAbstractButton::clicked, this,
                [this, mark](bool checked) { onBoxClicked(mark, checked); });
    }
}

MarkButton::~MarkButton() = default;

void MarkButton::setEditable(bool editable)
{
    // The three flags go together: without ItemSendsGeometryChanges, Qt would not tell the item
    // that it had been moved.
    setFlag(ItemIsMovable, editable);
    setFlag(ItemIsSelectable, editable);
    setFlag(ItemSendsGeometryChanges, editable);
}

void MarkButton::setGeometry(const QRectF &rect)
{
    // The qualified name reaches Qt's version; an unqualified call would come back to this
    // override.
    QGraphicsProxyWidget::setGeometry(rect);
}

int MarkButton::hitTest(const QRectF &sceneRect) const
{
    // Partial overlap is enough for a hit, and HitDeleteButton is never returned.
    return shape().translated(pos()).intersects(sceneRect) ? HitItem : HitNone;
}

void MarkButton::setMarkType(int type)
{
    m_markType = type;
    // The order must follow the marks from Tutor to Self, because type - 1 is the index: the
    // second mark takes boxes[1], btn_remind.
    QCheckBox *const boxes[] = { m_ui->btn_tutor, m_ui->btn_remind, m_ui->btn_self };
    if (type == ScoreProtocol::None) {
        m_ui->lbl_name->setText(QCoreApplication::translate("MarkButton", "mark text"));
        for (QCheckBox *box : boxes)
            box->setChecked(false);
    } else if (type >= ScoreProtocol::Tutor && type <= ScoreProtocol::Self) {
        m_ui->lbl_name->setText(boxes[type - 1]->text());
        // Sets all three boxes, so that the one given mark is the only one ticked.
        for (int i = 0; i < 3; ++i)
            boxes[i]->setChecked(i == type - 1);
    }
}

void MarkButton::expand()
{
    m_ui->panel->show();
    // The height is fixed in both states, so the form cannot settle at a size between them.
    m_widget->setFixedHeight(ExpandedHeight);
    m_ui->panel_bk->setStyleSheet(QString::fromLatin1(ExpandedStyle));
}

void MarkButton::collapse()
{
    m_ui->panel->hide();
    m_widget->setFixedHeight(CollapsedHeight);
    m_ui->panel_bk->setStyleSheet(QString::fromLatin1(CollapsedStyle));
}

void MarkButton::onBoxClicked(int mark, bool checked)
{
    // Unticking a box sends None, which withdraws the mark.
    const auto score = static_cast<ScoreProtocol::Score>(checked ? mark : ScoreProtocol::None);
    // The receiver gets the object name as the address, so the name and id have to be set before
    // the first click.
    emit onScoreQuestion(objectName(), id(), score);
    collapse();
}

void MarkButton::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    expand();
    QGraphicsProxyWidget::hoverEnterEvent(event);
}

void MarkButton::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    collapse();
    QGraphicsProxyWidget::hoverLeaveEvent(event);
}
