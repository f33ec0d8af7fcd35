/*
 * Shows a camera preview above a scrolling grid of background choices and passes a new choice on.
 * choices() gives the list, the constructor makes one ImageDelegate per entry, and a press on a
 * tile leads through onSelectedChanged to sigMattingSelect, the unmarking of the others and the
 * saved index. That index is a bare position, so m_items, the grid and choices() must keep the
 * same order.
 */
#include "Dialogs/SettingDialog/mattingdialog.h"

#include "app/Controls/dpiutil.h"
#include "app/Controls/formhelpers.h"
#include "Dialogs/SettingDialog/camerapreview.h"
#include "Dialogs/SettingDialog/imagedelegate.h"

#include "roomcore/localsetting.h"
#include "roomcore/mattingwrapper.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"

#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <glog/logging.h>

namespace {

constexpr int kPictures = 18;
constexpr int kColumns = 3;
constexpr int kScrollBarRoom = 8;

// Without an engine the answer is false, the same as for an empty camera list.
bool hasCamera()
{
    const RtcEngineBase *engine = RtcEngineManager::instance()->engine();
    if (!engine)
        return false;
    QVector<RtcDeviceInfo> cameras;
    engine->getCameraList(cameras);
    return !cameras.isEmpty();
}

} // namespace

// Position 0 is no background, 1 is blur, and picture n sits at n + 1, which makes 20 entries
// ending at index 19. Inserting or reordering entries changes what an already saved index means;
// appending at the end does not.
QVector<MattingDialog::Choice> MattingDialog::choices()
{
    QVector<Choice> list;
    list.append({ MattingWrapper::NoBackground, tr("no image"), QString() });
    list.append({ MattingWrapper::Blur, tr("blur mode"),
                  QStringLiteral(":/checkdevice/res/default/checkdevice/matting_blur.png") });
    for (int n = 1; n <= kPictures; ++n)
        list.append({ MattingWrapper::Picture, tr("image name") + QString::number(n),
                      QStringLiteral(":/checkdevice/res/default/checkdevice/matting_image_%1.jpg")
                          .arg(n) });
    return list;
}

MattingDialog::MattingDialog(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MattingDialog"));
    // Before the children, which take it over the style sheet of the window it opens on.
    setStyleSheet(scaleStyleSheet(readStyleSheetFile(QStringLiteral(":/qss/MattingDialog"))));
    auto *column = new QVBoxLayout(this);
    column->setSpacing(px(14));
    // The grid's scroll bar (6 px) and a gap take the right margin's place: three columns
    // of choices fill the page's width to the pixel.
    column->setContentsMargins(px(24), px(20), px(24 - kScrollBarRoom), px(20));

    m_preview = named(new CameraPreview(this), "preview_camera");
    m_preview->setFixedSize(px(300), px(225));
    column->addWidget(m_preview, 0, Qt::AlignHCenter);
    auto *title = named(new QLabel(tr("虚拟背景"), this), "lab_title");
    title->setMaximumHeight(px(30));
    column->addWidget(title);

    auto *scroll = named(new QScrollArea(this), "scrollArea");
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *imagesBg = named(new QWidget(scroll), "images_bg");
    auto *grid = named(new QGridLayout(imagesBg), "images");
    grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->setSpacing(px(12));
    grid->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(imagesBg);
    column->addWidget(scroll, 1);

    // The preview is started only if the engine lists a camera at this moment; the page does not
    // look again later.
    if (hasCamera())
        m_preview->startPreview(QString());
    connect(this, &MattingDialog::sigMattingSelect, RtcEngineManager::instance()->mattingWrapper(),
            &MattingWrapper::onMattingSelect);

    const int remembered = LocalSetting::instance()->getMattingIndex();
    const QVector<Choice> list = choices();
    // Tiles fill the grid row by row, three to a row: k = 4 goes to row 4 / 3 + 1 = 2, column 4 %
    // 3 = 1. A remembered index outside the list matches no k, so no tile is marked and m_current
    // stays null.
    for (int k = 0; k < list.size(); ++k) {
        auto *item = new ImageDelegate(imagesBg);
        item->setMattingType(list[k].mattingType);
        item->setMattingName(list[k].mattingName);
        item->setImage(list[k].mattingImage);
        m_items.append(item);
        // Row 0 stays empty.
        grid->addWidget(item, k / kColumns + 1, k % kColumns);
        if (k == remembered) {
            // setSelected emits nothing, so restoring the mark neither sends the choice to the
            // wrapper nor writes the setting again.
            item->setSelected(true);
            m_current = item;
        }
        connect(item, &ImageDelegate::sigSelected, this, [this, item] { onSelectedChanged(item); });
    }
}

// Runs after a press, when the tile has already marked itself. Unmarking the others through
// setSelected is silent, so this slot is not entered again from its own loop.
void MattingDialog::onSelectedChanged(ImageDelegate *item)
{
    m_current = item;
    emit sigMattingSelect(item->mattingType(), item->mattingName(), item->mattingImage());
    LOG(INFO) << "MattingDialog onSelectedChanged: " << item->mattingName().toStdString();
    for (ImageDelegate *other : qAsConst(m_items)) {
        if (other != item && other->isSelected())
            other->setSelected(false);
    }
    // Tiles were appended in the order of choices(), so the position in m_items is the index that
    // the constructor compares with k next time.
    LocalSetting::instance()->setMattingIndex(m_items.indexOf(item));
}
