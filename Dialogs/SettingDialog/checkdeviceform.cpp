/*
 * Lays out the settings page as a stack of rows in one vertical layout inside frame. Each row is a
 * panel of its own; the panels kept as members can be shown or hidden as a whole, while the others
 * are reached only through their controls. Small helpers give the rows the same margins, spacing
 * and caption width, which is what lines the controls up. No signal is connected and no device
 * list is filled here. The widgets belong to their Qt parents, so the form's pointers are good
 * only as long as the page lives.
 */
#include "Dialogs/SettingDialog/checkdeviceform.h"

#include "app/Controls/formhelpers.h"
#include "Dialogs/SettingDialog/camerapreview.h"
#include "Dialogs/SettingDialog/devicepopup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The width of the captions in front of every row, so that the lists line up.
constexpr int kCaptionWidth = 80;
// Unscaled, like the caption width: both pass through px() where they are used.
constexpr int kRowHeight = 36;

// The panel must not have a layout yet, since this one is installed on it and owned by it. The
// zero margins let the captions of all rows start at the same left edge.
QHBoxLayout *rowOf(QWidget *panel)
{
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(px(10));
    return row;
}

// The width is fixed even for an empty text, which is how a row without a visible caption keeps
// its controls in the common column.
QLabel *caption(QWidget *parent, const char *name, const QString &text)
{
    QLabel *label = named(new QLabel(text, parent), name);
    label->setFixedWidth(px(kCaptionWidth));
    return label;
}

// Stands in for a row's caption: a spacer takes no spacing after it, so it covers that too.
QSpacerItem *captionSpace(const QHBoxLayout *row)
{
    // Reads the spacing from the row, so the row has to come from rowOf() first. Before scaling
    // that is 80 + 10 = 90, the distance from the left edge to the first control behind a caption.
    return new QSpacerItem(px(kCaptionWidth) + row->spacing(), 20, QSizePolicy::Fixed);
}

QComboBox *deviceList(QWidget *parent, const char *name)
{
    QComboBox *combo = named(new QComboBox(parent), name);
    combo->setFixedHeight(px(kRowHeight));
    // The list takes the width its row has left; a caller that wants a fixed size sets it
    // afterwards, as combo_camera_2 does.
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setDevicePopup(combo);
    return combo;
}

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &text)
{
    QCheckBox *box = named(new QCheckBox(text, parent), name);
    box->setCursor(Qt::PointingHandCursor);
    return box;
}

} // namespace

void CheckDeviceForm::setupUi(QWidget *page)
{
    // The page must come without a layout of its own, and this must run once per page: Qt does not
    // install a second layout on a widget.
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    frame = named(new QWidget(page), "frame");
    pageLayout->addWidget(frame);
    verticalLayout_2 = named(new QVBoxLayout(frame), "verticalLayout_2");
    verticalLayout_2->setSpacing(px(20));
    verticalLayout_2->setContentsMargins(px(20), px(25), px(20), px(25));

    auto *cameraRow = new QWidget(frame);
    QHBoxLayout *row = rowOf(cameraRow);
    label_4 = caption(cameraRow, "label_4", QStringLiteral("摄像头"));
    combo_camera = deviceList(cameraRow, "combo_camera");
    btn_main_mirror = checkBox(cameraRow, "btn_main_mirror", QStringLiteral("镜像"));
    row->addWidget(label_4);
    row->addWidget(combo_camera);
    row->addWidget(btn_main_mirror);
    verticalLayout_2->addWidget(cameraRow);

    group_second = named(new QWidget(frame), "group_second");
    row = rowOf(group_second);
    label_5 = caption(group_second, "label_5", QString());
    // The check box shares the caption column with this empty label, so the label is narrowed.
    // Before scaling, 80 - 50 - 10 = 20 for the label, 10 of spacing and 50 for the box add up to
    // 80 again, and combo_camera_2 starts right under combo_camera.
    label_5->setFixedWidth(px(kCaptionWidth - 50 - 10));
    check_minor = checkBox(group_second, "check_minor", QStringLiteral("辅"));
    check_minor->setFixedSize(px(50), px(kRowHeight));
    combo_camera_2 = deviceList(group_second, "combo_camera_2");
    combo_camera_2->setFixedSize(px(201), px(kRowHeight));
    btn_minor_mirror = checkBox(group_second, "btn_minor_mirror", QStringLiteral("镜像"));
    row->addWidget(label_5);
    row->addWidget(check_minor);
    row->addWidget(combo_camera_2);
    row->addWidget(btn_minor_mirror);
    // The widgets keep their sizes at the left and the stretch takes the rest; without it the
    // spare width would be spread between them.
    row->addStretch();
    verticalLayout_2->addWidget(group_second);

    camera_preview = named(new QWidget(frame), "camera_preview");
    camera_preview->setFixedHeight(px(110));
    row = rowOf(camera_preview);
    // The preview has no caption, so the spacer brings its left edge under the lists.
    row->addSpacerItem(captionSpace(row));
    second_camera = named(new CameraPreview(camera_preview), "second_camera");
    second_camera->setFixedSize(px(245), px(100));
    row->addWidget(second_camera);
    row->addStretch();
    verticalLayout_2->addWidget(camera_preview);

    auto *microphoneRow = new QWidget(frame);
    row = rowOf(microphoneRow);
    label_2 = caption(microphoneRow, "label_2", QStringLiteral("麦克风"));
    combo_microphone = deviceList(microphoneRow, "combo_microphone");
    row->addWidget(label_2);
    row->addWidget(combo_microphone);
    verticalLayout_2->addWidget(microphoneRow);

    auto *noiseRow = new QWidget(frame);
    row = rowOf(noiseRow);
    label_6 = caption(noiseRow, "label_6", QString());
    check_nc = checkBox(noiseRow, "check_nc", QStringLiteral("麦克风降噪"));
    row->addWidget(label_6);
    row->addWidget(check_nc);
    row->addStretch();
    verticalLayout_2->addWidget(noiseRow);

    area_mix = named(new QWidget(frame), "area_mix");
    row = rowOf(area_mix);
    label_7 = caption(area_mix, "label_7", QString());
    // Made without a parent because area_mix already has its row as layout; row->addLayout() below
    // adopts the column.
    auto *mixColumn = new QVBoxLayout;
    mixColumn->setSpacing(px(4));
    check_mixoutput = checkBox(area_mix, "check_mixoutput", QStringLiteral("同时播放电脑内声音"));
    label_mixout_notice
        = named(new QLabel(QStringLiteral("为防止回音，在学生开麦时此功能无效"), area_mix),
                "label_mixout_notice");
    label_mixout_notice->setWordWrap(true);
    mixColumn->addWidget(check_mixoutput);
    mixColumn->addWidget(label_mixout_notice);
    row->addWidget(label_7, 0, Qt::AlignTop);
    row->addLayout(mixColumn);
    verticalLayout_2->addWidget(area_mix);

    auto *levelRow = new QWidget(frame);
    row = rowOf(levelRow);
    label_3 = caption(levelRow, "label_3", QStringLiteral("麦克风音量"));
    progressBar = named(new QProgressBar(levelRow), "progressBar");
    // QProgressBar ignores a value outside its range, so a level has to be brought into 0 to 100
    // before it is set.
    progressBar->setRange(0, 100);
    progressBar->setTextVisible(false);
    row->addWidget(label_3);
    row->addWidget(progressBar);
    verticalLayout_2->addWidget(levelRow);

    auto *speakerRow = new QWidget(frame);
    row = rowOf(speakerRow);
    label = caption(speakerRow, "label", QStringLiteral("扬声器"));
    combo_speaker = deviceList(speakerRow, "combo_speaker");
    btn_speaker_test
        = named(new QPushButton(QStringLiteral("测试扬声器"), speakerRow), "btn_speaker_test");
    // The button keeps its natural width, and the expanding list beside it takes what remains.
    btn_speaker_test->setFixedHeight(px(kRowHeight));
    btn_speaker_test->setCursor(Qt::PointingHandCursor);
    row->addWidget(label);
    row->addWidget(combo_speaker);
    row->addWidget(btn_speaker_test);
    verticalLayout_2->addWidget(speakerRow);

    focus_mode_panel = named(new QWidget(frame), "focus_mode_panel");
    row = rowOf(focus_mode_panel);
    lbl_focus_mode = caption(focus_mode_panel, "lbl_focus_mode", QStringLiteral("专注模式"));
    check_focus_mode = checkBox(focus_mode_panel, "check_focus_mode", QString());
    label_focus_mode_tip = named(new QLabel(focus_mode_panel), "label_focus_mode_tip");
    // The text is left empty here. The stretch factor below gives the tip the row's spare width,
    // and longer text wraps within it.
    label_focus_mode_tip->setWordWrap(true);
    row->addWidget(lbl_focus_mode);
    row->addWidget(check_focus_mode);
    row->addWidget(label_focus_mode_tip, 1);
    verticalLayout_2->addWidget(focus_mode_panel);

    // Two nested panels whose names differ only in the order of two letters: the outer one is the
    // row in the page, the inner one holds the spacer and the check box. Both are object names, so
    // a change of spelling has to be matched wherever the name is selected on.
    group_screen_gdi = named(new QWidget(frame), "group_screen_gdi");
    auto *gdiOuter = rowOf(group_screen_gdi);
    group_srceen_gdi = named(new QWidget(group_screen_gdi), "group_srceen_gdi");
    gdiOuter->addWidget(group_srceen_gdi);
    row = rowOf(group_srceen_gdi);
    row->addSpacerItem(captionSpace(row));
    check_screen_gdi
        = checkBox(group_srceen_gdi, "check_screen_gdi", QStringLiteral("使用GDI进行屏幕共享"));
    row->addWidget(check_screen_gdi);
    row->addStretch();
    verticalLayout_2->addWidget(group_screen_gdi);

    // Takes the height left over, so the rows stay together at the top, also when some of them are
    // hidden.
    verticalLayout_2->addStretch();
}
