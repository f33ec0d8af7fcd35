/*
 * Runs an editable text item from placing to commit. Ending the draw, or a double click, turns the
 * text editor on, and losing focus turns it off and either commits the text or asks for an erase.
 * While the text changes, signals of the document keep its length and line height within the rules
 * and report the change. Hover and teacher flags are gathered by the event handlers along the way.
 */
#include "Canvas/shapetext.h"

#include "Canvas/canvasroom.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFont>
#include <QGraphicsSceneContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

ShapeText::ShapeText(QGraphicsItem *parent)
    : ShapeBase<QGraphicsTextItem>(parent)
{
    setZValue(60000);
    setFlag(ItemIsMovable);
    setFlag(ItemIsSelectable);
    setFlag(ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
    QTextDocument *doc = document();
    QTextOption option = doc->defaultTextOption();
    option.setTabStopDistance(option.tabStopDistance() / 2);
    doc->setDefaultTextOption(option);
    QObject::connect(doc, &QTextDocument::contentsChanged, doc, [this] { enforceLengthLimit(); });
    QObject::connect(doc, &QTextDocument::blockCountChanged, doc, [this] { updateLineHeight(); });
}

void ShapeText::beginDraw(const QPointF &point, double)
{
    setPos(point);
}

void ShapeText::endDraw(const QPointF &, double)
{
    // Stays true until the first focus loss has been dealt with, so that one is reported as a new
    // item and later ones as edits.
    m_isNew = true;
    setTextInteractionFlags(Qt::TextEditorInteraction);
    setFocus(Qt::MouseFocusReason);
}

int ShapeText::hitTest(const QRectF &sceneRect) const
{
    // Only the position is added, so the test assumes an item without rotation, scale or a moved
    // parent.
    return shape().translated(pos()).intersects(sceneRect) ? HitItem : HitNone;
}

void ShapeText::setTextSize(int size, double pixelSize)
{
    m_textSize = size;
    QFont textFont(QCoreApplication::translate("ShapeText", "Microsoft Yahei"));
    // QFont refuses a pixel size of zero or less: 0.3 rounds to 0 and is raised to 1.
    textFont.setPixelSize(qMax(1, qRound(pixelSize)));
    setFont(textFont);
    updateLineHeight();
    moveCursorToEnd();
}

void ShapeText::setTextColor(const QColor &color)
{
    setDefaultTextColor(color);
}

void ShapeText::setEditable(bool editable)
{
    ShapeBase<QGraphicsTextItem>::setEditable(editable);
    setAcceptHoverEvents(editable);
}

void ShapeText::setText(const QString &text)
{
    setPlainText(text);
    updateLineHeight();
    moveCursorToEnd();
}

bool ShapeText::isEditing() const
{
    const Qt::TextInteractionFlags editing
        = Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable;
    // One of the three flags is enough to count as editing.
    return (textInteractionFlags() & editing) != 0;
}

void ShapeText::refresh()
{
    update();
}

void ShapeText::updateLineHeight()
{
    const qreal lineHeight = 1.2 * font().pixelSize();
    QTextCursor cursor(document());
    // Joins the edit that came before, so one undo takes back both the typing and the new line
    // format.
    cursor.joinPreviousEditBlock();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        // Blocks that already have the height are left alone, which spares needless document
        // changes. A 40 pixel font gives 48.
        if (format.lineHeightType() == QTextBlockFormat::FixedHeight
            && qFuzzyCompare(format.lineHeight(), lineHeight))
            continue;
        format.setLineHeight(lineHeight, QTextBlockFormat::FixedHeight);
        QTextCursor blockCursor(block);
        blockCursor.setBlockFormat(format);
    }
    cursor.endEditBlock();
}

void ShapeText::enforceLengthLimit()
{
    // Replacing the text below changes the document and so calls this method again; the flag makes
    // the inner calls return, and the outer one reports once.
    if (m_limiting)
        return;
    // characterCount counts the closing paragraph mark as well.
    if (document()->characterCount() > MaxCharacters + 1) {
        m_limiting = true;
        setPlainText(toPlainText().left(MaxCharacters));
        updateLineHeight();
        moveCursorToEnd();
        m_limiting = false;
    }
    // Text set before the item is in a scene is not reported.
    if (scene())
        notifyChange();
}

void ShapeText::moveCursorToEnd()
{
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
}

void ShapeText::noteTeacherTouch()
{
    // The flag is only ever raised, so one touch marks the box for good.
    if (CanvasRoom::isTeacher())
        m_touchedByTeacher = true;
}

void ShapeText::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    ShapeBase<QGraphicsTextItem>::mousePressEvent(event);
    noteTeacherTouch();
}

void ShapeText::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsTextItem::mouseDoubleClickEvent(event);
    setTextInteractionFlags(Qt::TextEditorInteraction);
    setFocus(Qt::MouseFocusReason);
    setCursor(Qt::IBeamCursor);
    noteTeacherTouch();
    update();
}

void ShapeText::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_V && event->modifiers() == Qt::ControlModifier) {
        // Only plain text: formatting from other programs never reaches the board.
        const QString pasted = QApplication::clipboard()->text();
        // A null string means the clipboard holds no text; inserting replaces the current
        // selection.
        if (!pasted.isNull())
            textCursor().insertText(pasted);
        event->ignore();
        return;
    }
    QGraphicsTextItem::keyPressEvent(event);
}

void ShapeText::focusOutEvent(QFocusEvent *event)
{
    // Returns before the base handler, so a student who holds the pen keeps the box in editing
    // mode, with nothing committed.
    if (event->reason() == Qt::OtherFocusReason && !CanvasRoom::isTeacher()
        && CanvasRoom::studentPenAuthorised())
        return;
    QGraphicsTextItem::focusOutEvent(event);
    moveCursorToEnd();
    setTextInteractionFlags(Qt::NoTextInteraction);
    // Either handler may delete this item (an erase, or a commit refused to a student
    // without the pen); the token tells whether it is still there.
    const std::weak_ptr<int> alive = aliveToken();
    // An empty box is erased instead of committed; the first argument is false for a box that was
    // never committed.
    if (toPlainText().isEmpty())
        requestErase(!m_isNew, false);
    else
        notifyCommit(m_isNew);
    if (alive.expired())
        return;
    m_isNew = false;
    noteTeacherTouch();
}

void ShapeText::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    m_hovered = true;
    update();
    QGraphicsTextItem::hoverEnterEvent(event);
}

void ShapeText::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    m_hovered = false;
    update();
    QGraphicsTextItem::hoverLeaveEvent(event);
}

void ShapeText::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    // Keeps the standard text menu of the base class from opening and lets the event travel on.
    event->ignore();
}

void ShapeText::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    if (isEditing())
        painter->fillRect(option->rect, QColor(0, 0, 0, 30));
    // The hover handlers ask for a repaint so that this line runs; a selected box keeps its
    // cursor.
    if (m_hovered && !isSelected())
        setCursor(Qt::SizeAllCursor);
    QGraphicsTextItem::paint(painter, option, widget);
}
