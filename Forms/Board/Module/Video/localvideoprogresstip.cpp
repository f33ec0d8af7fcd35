/*
 * Sets up a small frameless, translucent tip in its constructor and then passes text to and from
 * one label. The label itself holds the text, so time() gives back what setTime() last wrote.
 */
#include "Forms/Board/Module/Video/localvideoprogresstip.h"
#include "ui_localvideoprogresstip.h"

#include "app/Controls/dpiutil.h"
#include "app/Controls/dropshadow.h"
#include "app/Controls/formhelpers.h"

#include <QColor>

LocalVideoProgressTip::LocalVideoProgressTip(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::LocalVideoProgressTip)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setFixedSize(px(55), px(29));
    // int(0.1 * 255) cuts 25.5 down to 25, a faint black shadow.
    addDropShadow(ui->progress_tip_frame, QPointF(0, px(2)), QColor(0, 0, 0, int(0.1 * 255)),
                  px(10));
    setStyleSheet(
        scaleStyleSheet(readStyleSheetFile(QStringLiteral(":/qss/widget/LocalVideoModule"))));
}

LocalVideoProgressTip::~LocalVideoProgressTip()
{
    delete ui;
}

void LocalVideoProgressTip::setTime(const QString &text)
{
    ui->progress_tip_label->setText(text);
}

QString LocalVideoProgressTip::time() const
{
    return ui->progress_tip_label->text();
}
