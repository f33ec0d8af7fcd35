/*
 * Builds the volume pop-up and turns the slider's drag, press and click into one signal,
 * sigVolumnChange, with a value from 0 to 100. The slider itself holds the volume, and
 * volumnChange() reads it from there.
 */
#include "Forms/Board/Module/Video/localvideovolumnmenu.h"
#include "ui_localvideovolumnmenu.h"

#include "app/Controls/dropshadow.h"

#include <QColor>
#include <QDebug>

LocalVideoVolumnMenu::LocalVideoVolumnMenu(QWidget *parent)
    : TWidget(parent)
    , ui(new Ui::LocalVideoVolumnMenu)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setScaledFixedSize(52, 140);
    ui->verticalLayout->setContentsMargins(0, 0, 0, px(8));
    ui->slide_volume->setRange(0, 100);
    addDropShadow(ui->tab_menu_frame, QPointF(0, px(2)), QColor(0, 0, 0, int(0.1 * 255)), px(10));
    setScaledQss(QStringLiteral(":/qss/widget/LocalVideoModule"));

    connect(ui->slide_volume, &QSlider::sliderMoved, this, &LocalVideoVolumnMenu::sigVolumnChange);
    connect(ui->slide_volume, &QSlider::sliderPressed, this, &LocalVideoVolumnMenu::volumnChange);
    connect(ui->slide_volume, &VSlider::clicked, this, &LocalVideoVolumnMenu::slotVolumnClick);
}

LocalVideoVolumnMenu::~LocalVideoVolumnMenu()
{
    delete ui;
}

int LocalVideoVolumnMenu::volume() const
{
    return ui->slide_volume->value();
}

// While the handle is not held, setValue() emits no sliderMoved, so a volume set from code is not
// sent out again as sigVolumnChange.
void LocalVideoVolumnMenu::setVolume(int volume)
{
    ui->slide_volume->setValue(volume);
}

void LocalVideoVolumnMenu::volumnChange()
{
    qInfo() << "volume video:" << ui->slide_volume->value() / 100.0;
    emit sigVolumnChange(ui->slide_volume->value());
}

// The slider is set first because volumnChange() reads it: a click at 40 emits 40.
void LocalVideoVolumnMenu::slotVolumnClick(int value)
{
    ui->slide_volume->setValue(value);
    volumnChange();
}
