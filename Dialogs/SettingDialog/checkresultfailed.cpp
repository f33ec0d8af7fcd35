/*
 * Builds a page of three device rows, each with an icon, a title, an advice text and a badge,
 * above a help and a re-check button. The constructor makes the rows through addRow and keeps
 * their labels in m_rows in the order speaker, microphone, camera. setResult rewrites those same
 * labels from three verdicts, so one page can serve several runs. Re-check only emits sigReCheck
 * and leaves the restart to the receiver, while help opens a web page on the desktop.
 */
#include "Dialogs/SettingDialog/checkresultfailed.h"

#include "app/Controls/formhelpers.h"
#include "app/Global/globalconstants.h"
#include "Dialogs/SettingDialog/checkdevicebase.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

CheckResultFailed::CheckResultFailed(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CheckResultFailed"));
    setFixedSize(px(832), px(397));
    auto *root = new QVBoxLayout(this);
    root->setObjectName(QStringLiteral("verticalLayout_4"));
    root->setContentsMargins(px(190), px(30), px(190), px(30));

    // The index ties everything together: setResult fills m_rows[i] from entry i of its text and
    // verdict arrays, so a change of order here has to be made there too.
    m_rows[0]
        = addRow(QStringLiteral("widget"), QStringLiteral("ic_speaker"), QStringLiteral("widget_2"),
                 QStringLiteral("speaker"), QStringLiteral("ic_status_speaker"));
    m_rows[1]
        = addRow(QStringLiteral("widget_3"), QStringLiteral("ic_mic"), QStringLiteral("widget_4"),
                 QStringLiteral("mic"), QStringLiteral("ic_status_mic"));
    m_rows[2] = addRow(QStringLiteral("widget_5"), QStringLiteral("ic_camera"),
                       QStringLiteral("widget_6"), QStringLiteral("camera"),
                       QStringLiteral("ic_status_camera"));
    // Until setResult is called the page reads as if everything had passed: these titles, the
    // "normal" badge set in addRow and an empty advice text.
    m_rows[0].title->setText(tr("the speaker is normal"));
    m_rows[1].title->setText(tr("the microphone is normal"));
    m_rows[2].title->setText(tr("the camera is normal"));

    auto *buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("widget_7"));
    auto *row = new QHBoxLayout(buttons);
    row->setObjectName(QStringLiteral("horizontalLayout_4"));
    row->setContentsMargins(px(10), 0, px(10), 0);
    auto *help = new QPushButton(tr("更多帮助"), buttons);
    help->setObjectName(QStringLiteral("btn_help"));
    help->setCursor(Qt::PointingHandCursor);
    CheckDeviceBase::setStyleValue(help, "blue");
    auto *recheck = new QPushButton(tr("重新检测"), buttons);
    recheck->setObjectName(QStringLiteral("btn_recheck"));
    recheck->setCursor(Qt::PointingHandCursor);
    CheckDeviceBase::setStyleValue(recheck, "orange");
    row->addWidget(help);
    // The stretch takes the spare width between the two buttons, which pushes help to the left end
    // and re-check to the right.
    row->addStretch();
    row->addWidget(recheck);
    root->addWidget(buttons);

    connect(help, &QPushButton::clicked, this, &CheckResultFailed::on_btn_help_clicked);
    connect(recheck, &QPushButton::clicked, this, &CheckResultFailed::on_btn_recheck_clicked);

    setStyleSheet(scaleStyleSheet(readStyleSheetFile(QStringLiteral(":/qss/CheckResultFailed"))));
}

// Appends one row to the page's root layout, so the order of calls is the order on screen. The
// labels belong to their parent widgets; the returned Row only holds pointers to them for later
// updates.
CheckResultFailed::Row CheckResultFailed::addRow(const QString &rowName, const QString &iconName,
                                                 const QString &columnName, const QString &device,
                                                 const QString &badgeName)
{
    auto *rowWidget = new QWidget(this);
    rowWidget->setObjectName(rowName);
    auto *row = new QHBoxLayout(rowWidget);
    row->setSpacing(px(27));
    row->setContentsMargins(0, 0, 0, 0);
    auto *icon = new QLabel(rowWidget);
    icon->setObjectName(iconName);
    icon->setFixedSize(px(48), px(48));
    row->addWidget(icon);
    auto *column = new QWidget(rowWidget);
    column->setObjectName(columnName);
    auto *texts = new QVBoxLayout(column);
    texts->setContentsMargins(0, 0, 0, 0);
    Row result;
    result.title = new QLabel(column);
    // The device word becomes part of the object name: "mic" gives lab_tip_mic_title here and
    // lab_tip_mic_content below.
    result.title->setObjectName(QStringLiteral("lab_tip_%1_title").arg(device));
    CheckDeviceBase::setStyleValue(result.title, "tip_title");
    result.content = new QLabel(column);
    result.content->setObjectName(QStringLiteral("lab_tip_%1_content").arg(device));
    result.content->setWordWrap(true);
    CheckDeviceBase::setStyleValue(result.content, "tip_content");
    texts->addWidget(result.title);
    texts->addWidget(result.content);
    row->addWidget(column, 1);
    // The badge is a child of the icon and in no layout, so its place is set by hand. Offset 30
    // plus size 18 makes 48, the icon's side, which puts it in the lower right corner.
    result.badge = new QLabel(icon);
    result.badge->setObjectName(badgeName);
    result.badge->setGeometry(px(30), px(30), px(18), px(18));
    CheckDeviceBase::setStyleValue(result.badge, "normal");
    // layout() is the QVBoxLayout the constructor installed on this page. It must exist before the
    // first addRow call and stay a QVBoxLayout, or this cast no longer holds.
    static_cast<QVBoxLayout *>(layout())->addWidget(rowWidget);
    return result;
}

// Shows one verdict per row and can be called again for a later run. For example (true, false,
// true) leaves rows 0 and 2 normal, while row 1 gets the abnormal title, the headphone advice and
// the "error" badge.
void CheckResultFailed::setResult(bool speaker, bool microphone, bool camera)
{
    struct Texts
    {
        const char *passed;
        const char *failed;
        const char *advice;
    };
    // QT_TR_NOOP only marks the literals for the translation tools. The lookup happens in the tr()
    // calls of the loop, so this static table stays valid whichever translation is installed.
    static const Texts texts[3] = {
        { QT_TR_NOOP("the speaker is normal"), QT_TR_NOOP("the speaker is abnormal"),
          QT_TR_NOOP("please make sure there is no external device such as headphones or turn "
                     "up the volume of the device") },
        { QT_TR_NOOP("the microphone is normal"), QT_TR_NOOP("the microphone is abnormal"),
          QT_TR_NOOP("please check if there are external devices such as headphones") },
        { QT_TR_NOOP("the camera is normal"), QT_TR_NOOP("the camera is abnormal"),
          QT_TR_NOOP("please check if the camera is blocked or damaged") },
    };
    const bool passed[3] = { speaker, microphone, camera };
    for (int i = 0; i < 3; ++i) {
        m_rows[i].title->setText(tr(passed[i] ? texts[i].passed : texts[i].failed));
        // A passed device gets an empty text rather than being skipped, which clears the advice
        // left by an earlier failed run.
        m_rows[i].content->setText(passed[i] ? QString() : tr(texts[i].advice));
        CheckDeviceBase::setStyleValue(m_rows[i].badge, passed[i] ? "normal" : "error");
    }
}

void CheckResultFailed::on_btn_help_clicked()
{
    QDesktopServices::openUrl(QUrl(deviceCheckHelpUrl));
}

void CheckResultFailed::on_btn_recheck_clicked()
{
    emit sigReCheck();
}
