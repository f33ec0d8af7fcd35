/*
 * Creates the player's widgets and layouts in code and stores them in the form's public pointers,
 * which the dialog then connects and fills. The widgets get Qt parents below the dialog, so the
 * form itself owns nothing. Sizes given to the setScaled functions are unscaled design pixels,
 * while plain Qt calls get theirs through px(); mixing the two up would scale a size twice or not
 * at all.
 */
#include "Dialogs/AudioPlayerDialog/audioplayerform.h"

#include "app/Controls/formhelpers.h"
#include "Dialogs/AudioPlayerDialog/audioplayerslider.h"
#include "app/Controls/tpushbutton.h"
#include "app/Controls/ttoolbutton.h"
#include "app/Controls/twidget.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

namespace {

// The size is in design pixels, since setScaledFixedSize does the scaling. Without a focus policy
// a click on the button leaves the keyboard focus where it was.
TToolButton *toolButton(const char *name, QWidget *parent, int size)
{
    auto *button = new TToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setScaledFixedSize(size, size);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The form is no QObject and has no tr() of its own, so it looks its texts up in the dialog's
// translation context. Without a translation the given text comes back unchanged.
QString formText(const char *text)
{
    return QCoreApplication::translate("AudioPlayerDialog", text);
}

} // namespace

// Call once, before any of the pointers is used: they are null until then, and Qt does not accept
// a second layout on the same dialog.
void AudioPlayerForm::setupUi(QWidget *dialog)
{
    auto *outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    ui_header = new QWidget(dialog);
    ui_header->setObjectName(QStringLiteral("ui_header"));
    // Has the style sheet's background painted for this plain container.
    ui_header->setAttribute(Qt::WA_StyledBackground, true);
    ui_header->setFixedHeight(px(40));
    auto *header = new QHBoxLayout(ui_header);
    header->setContentsMargins(px(16), 0, px(10), 0);
    header->setSpacing(px(6));
    title_label = new QLabel(formText("播放器"), ui_header);
    title_label->setObjectName(QStringLiteral("title_label"));
    btn_min = toolButton("btn_min", ui_header, 24);
    btn_close = toolButton("btn_close", ui_header, 24);
    header->addWidget(title_label);
    header->addStretch(1);
    header->addWidget(btn_min);
    header->addWidget(btn_close);
    outer->addWidget(ui_header);

    frame = new QFrame(dialog);
    frame->setObjectName(QStringLiteral("frame"));
    auto *body = new QVBoxLayout(frame);
    body->setContentsMargins(px(16), px(8), px(16), px(8));
    body->setSpacing(px(6));

    widget_list = new QWidget(frame);
    widget_list->setObjectName(QStringLiteral("widget_list"));
    widget_list->setAttribute(Qt::WA_StyledBackground, true);
    auto *list = new QVBoxLayout(widget_list);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(px(4));
    // Made without a parent; addLayout below hands it to the list's layout.
    auto *listHead = new QHBoxLayout;
    listHead->setContentsMargins(0, 0, 0, 0);
    lb_playlist = new QLabel(formText("播放列表"), widget_list);
    lb_playlist->setObjectName(QStringLiteral("lb_playlist"));
    btn_open = new TPushButton(widget_list);
    btn_open->setObjectName(QStringLiteral("btn_open"));
    btn_open->setScaledFixedSize(24, 24);
    btn_open->setCursor(Qt::PointingHandCursor);
    btn_open->setFocusPolicy(Qt::NoFocus);
    listHead->addWidget(lb_playlist);
    listHead->addStretch(1);
    listHead->addWidget(btn_open);
    list->addLayout(listHead);
    listView = new QListView(widget_list);
    listView->setObjectName(QStringLiteral("listView"));
    listView->setFocusPolicy(Qt::NoFocus);
    // Long names need no sideways scrolling, as the dialog shortens them when it adds a row.
    listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The stretch gives the list the height that the slider and the control row leave over in the
    // fixed-size dialog.
    list->addWidget(listView, 1);
    body->addWidget(widget_list, 1);

    slider_player = new AudioPlayerSlider(Qt::Horizontal, frame);
    slider_player->setObjectName(QStringLiteral("slider_player"));
    body->addWidget(slider_player);

    widget = new TWidget(frame);
    widget->setObjectName(QStringLiteral("widget"));
    widget->setScaledFixedHeight(32);
    auto *controls = new QHBoxLayout(widget);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(px(10));
    btn_play = toolButton("btn_play", widget, 32);
    // The same idle text that resetPlayer puts back.
    lb_time = new QLabel(QStringLiteral("00:00/00:00"), widget);
    lb_time->setObjectName(QStringLiteral("lb_time"));
    btn_volume = toolButton("btn_volume", widget, 24);
    // Volume and loop are switches that report through toggled; the dialog makes the play button
    // checkable itself.
    btn_volume->setCheckable(true);
    btn_loop = toolButton("btn_loop", widget, 24);
    btn_loop->setCheckable(true);
    controls->addWidget(btn_play);
    controls->addWidget(lb_time);
    controls->addStretch(1);
    controls->addWidget(btn_volume);
    controls->addWidget(btn_loop);
    body->addWidget(widget);
    outer->addWidget(frame, 1);
}
