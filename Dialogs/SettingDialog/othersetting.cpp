/*
 * Builds a column of three labelled check boxes that show and change stored settings. The
 * constructor reads the stored values once to set the boxes, addRow lays out a row and hands its
 * box back, and the constructor joins that box's clicked signal to the slot that logs and stores
 * the new value. Nothing here follows later changes to the settings, so an open page keeps what it
 * read until a box is clicked.
 */
#include "Dialogs/SettingDialog/othersetting.h"

#include "app/Controls/dpiutil.h"
#include "app/Controls/formhelpers.h"

#include "roomcore/localsetting.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <glog/logging.h>

OtherSetting::OtherSetting(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("OtherSetting"));
    // Before the children, which take it over the style sheet of the window it opens on.
    setStyleSheet(scaleStyleSheet(readStyleSheetFile(QStringLiteral(":/qss/OtherSetting"))));
    auto *column = new QVBoxLayout(this);
    column->setSpacing(px(20));
    column->setContentsMargins(px(24), px(25), px(24), px(25));

    const LocalSetting *settings = LocalSetting::instance();
    QCheckBox *autoShow = addRow("handup_auto_show_panel", "lbl_focus_mode", tr("举手自动可见"),
                                 "btn_handup_auto_show", settings->isAutoShowHandup());
    QCheckBox *sound = addRow("handup_sound", "lbl_focus_mode_3", tr("举手提示音"),
                              "btn_handup_sound", settings->isHandupSound());
    QCheckBox *tip = addRow("handup_tip_panel", "lbl_focus_mode_2", tr("举手浮窗"),
                            "btn_handup_tip", settings->isHandupTip());
    // Takes the spare height, which keeps the rows together at the top.
    column->addStretch();

    // clicked comes from a click and not from setChecked, so setting a box from code stores
    // nothing.
    connect(autoShow, &QCheckBox::clicked, this, &OtherSetting::on_btn_handup_auto_show_clicked);
    connect(sound, &QCheckBox::clicked, this, &OtherSetting::on_btn_handup_sound_clicked);
    connect(tip, &QCheckBox::clicked, this, &OtherSetting::on_btn_handup_tip_clicked);
}

// Appends to the layout already set on the page, so the column must exist before the first call,
// and the order of the calls is the order on screen. The returned box belongs to its panel.
QCheckBox *OtherSetting::addRow(const char *panelName, const char *labelName, const QString &text,
                                const char *boxName, bool checked)
{
    auto *panel = named(new QWidget(this), panelName);
    panel->setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(px(16), 0, px(16), 0);
    row->addWidget(named(new QLabel(text, panel), labelName));
    row->addStretch();
    auto *box = named(new QCheckBox(panel), boxName);
    box->setChecked(checked);
    box->setCursor(Qt::PointingHandCursor);
    row->addWidget(box);
    panel->setFixedHeight(px(48));
    layout()->addWidget(panel);
    return box;
}

void OtherSetting::on_btn_handup_auto_show_clicked(bool checked)
{
    LOG(INFO) << "handup auto show change:" << checked;
    LocalSetting::instance()->setAutoShowHandup(checked);
}

void OtherSetting::on_btn_handup_sound_clicked(bool checked)
{
    LOG(INFO) << "handup sound change:" << checked;
    LocalSetting::instance()->setHandupSound(checked);
}

void OtherSetting::on_btn_handup_tip_clicked(bool checked)
{
    LOG(INFO) << "handup tip change:" << checked;
    LocalSetting::instance()->setHandupTip(checked);
}
