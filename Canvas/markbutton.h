#pragma once

#include "Canvas/shapebase.h"

#include "roomcore/canvasprotocol.h"

#include <QGraphicsProxyWidget>

#include <memory>

namespace Ui {
class MarkButton;
}

// The grading pop-up at the top-right corner of a practice answer area: a header that
// opens on hover into three check boxes (tutor, remind, self).
class MarkButton : public ShapeBase<QGraphicsProxyWidget>
{
    Q_OBJECT
public:
    enum { Type = UserType + 8 };

    explicit MarkButton(QGraphicsItem *parent = nullptr);
    ~MarkButton() override;

    int type() const override { return Type; }
    void setEditable(bool editable) override;
    // The board item's and the Qt widget's geometry are one slot here: Qt's own layout
    // (resizing the pop-up) must keep working.
    void setGeometry(const QRectF &rect) override;
    int hitTest(const QRectF &sceneRect) const override;

    int markType() const { return m_markType; }
    void setMarkType(int type);

signals:
    void onScoreQuestion(QString dotAddress, int questionId, ScoreProtocol::Score score);

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;

private:
    void expand();
    void collapse();
    void onBoxClicked(int mark, bool checked);

    int m_markType = 0;
    QWidget *m_widget = nullptr;
    std::unique_ptr<Ui::MarkButton> m_ui;
};
