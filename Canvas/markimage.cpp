/*
 * Shows one of three stamp pictures for a mark, or an empty pixmap for none, and stores the type
 * only if it was one of these.
 */
#include "Canvas/markimage.h"

#include "roomcore/canvasprotocol.h"

#include <QPixmap>

MarkImage::MarkImage(QGraphicsItem *parent)
    : ShapeBase<QGraphicsPixmapItem>(parent)
{
    setZValue(1);
}

void MarkImage::setMarkType(int type)
{
    static const char *const stamps[] = {
        ":/board/res/default/board/markbutton/mark_tutor.png",
        ":/board/res/default/board/markbutton/mark_remind.png",
        ":/board/res/default/board/markbutton/mark_self.png",
    };
    if (type == ScoreProtocol::None) {
        setPixmap(QPixmap());
    } else if (type >= ScoreProtocol::Tutor && type <= ScoreProtocol::Self) {
        // Marks count from 1 and the table from 0, so the third mark takes stamps[2].
        setPixmap(QPixmap(QString::fromLatin1(stamps[type - 1])));
    } else {
        return;
    }
    m_markType = type;
}
