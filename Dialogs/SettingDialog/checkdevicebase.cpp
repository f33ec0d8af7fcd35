/*
 * Builds the widgets the device-check steps share and carries a step from its verdict to its
 * report. The build functions append as they are called, so a derived constructor calls them in
 * the order the rows should appear. A verdict is kept in m_result while the answer timer runs;
 * when it ends, onAnswerTimeout() emits the result and calls the derived leave(). Stopping the
 * timer therefore withdraws the verdict. fillDevices() lowers m_ready and leaves it low, and the
 * derived class raises it once it has chosen the current entry.
 */
#include "Dialogs/SettingDialog/checkdevicebase.h"

#include "app/Controls/formhelpers.h"
#include "Dialogs/SettingDialog/devicepopup.h"

#include "roomcore/localsetting.h"
#include "roomcore/membermanagerbase.h"
#include "roomcore/rtcdeviceinfo.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/usermanager.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <glog/logging.h>

const QString CheckDeviceBase::kNoDevice = QStringLiteral("no_device");

namespace {

// The steps' style sheet, read once.
const QString &pageStyleSheet()
{
    static const QString text = readStyleSheetFile(QStringLiteral(":/qss/CheckDeviceBase"));
    return text;
}

} // namespace

CheckDeviceBase::CheckDeviceBase(QWidget *parent, int kind, const QString &formName)
    : QWidget(parent)
    , m_kind(kind)
    , m_formName(formName)
{
    setObjectName(formName);
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(px(30));
    m_layout->setContentsMargins(0, 0, 0, 0);
    // One verdict gives one report, so the timer must not repeat by itself.
    m_answerTimer.setSingleShot(true);
    connect(&m_answerTimer, &QTimer::timeout, this, &CheckDeviceBase::onAnswerTimeout);
    setStyleSheet(scaleStyleSheet(pageStyleSheet()));
    LocalSetting::instance()->setDevicePassed(kind, false);
}

void CheckDeviceBase::setStyleValue(QWidget *widget, const char *value)
{
    widget->setProperty("style", QString::fromLatin1(value));
    // A style sheet rule that selects on a property is not looked at again when only the property
    // changes. Setting the style polishes the widget anew, which makes the rule for the new value
    // apply.
    widget->setStyle(QApplication::style());
}

void CheckDeviceBase::buildDeviceRow(const QString &labelText, const QString &comboName)
{
    m_comboContainer = new QWidget(this);
    m_comboContainer->setObjectName(QStringLiteral("container_combo"));
    auto *row = new QHBoxLayout(m_comboContainer);
    row->setSpacing(16);
    row->setContentsMargins(0, 0, 0, 0);
    // The translation context is the step's form name, known only at run time; tr() would look
    // under this class instead and miss the step's texts.
    auto *label = new QLabel(
        QCoreApplication::translate(qPrintable(m_formName), labelText.toUtf8().constData()),
        m_comboContainer);
    label->setObjectName(QStringLiteral("label"));
    label->setMinimumWidth(50);
    row->addWidget(label);
    m_combo = new QComboBox(m_comboContainer);
    m_combo->setObjectName(comboName);
    m_combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setDevicePopup(m_combo);
    row->addWidget(m_combo);
    m_layout->addWidget(m_comboContainer);
}

void CheckDeviceBase::buildButtonRow(QPushButton *no, QPushButton *retry, QPushButton *yes)
{
    auto *buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("widget"));
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    // Two answers are pushed to the ends of the row with the retry between them. A step with a
    // retry alone gets no spacers, and the button is centred by its alignment instead.
    const bool withSpacers = no && yes;
    if (no)
        row->addWidget(no);
    if (withSpacers)
        row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    if (retry)
        row->addWidget(retry, 0, withSpacers ? Qt::Alignment() : Qt::AlignHCenter);
    if (withSpacers)
        row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    if (yes)
        row->addWidget(yes);
    for (QPushButton *button : { no, retry, yes }) {
        if (button)
            button->setParent(buttons);
    }
    m_layout->addWidget(buttons);
}

QPushButton *CheckDeviceBase::makeButton(const QString &name, const QString &text,
                                         const char *style)
{
    auto *button = new QPushButton(
        QCoreApplication::translate(qPrintable(m_formName), text.toUtf8().constData()), this);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    setStyleValue(button, style);
    return button;
}

void CheckDeviceBase::buildTips(const char *question, QBoxLayout *layout)
{
    m_tips = new QLabel(QCoreApplication::translate(qPrintable(m_formName), question), this);
    m_tips->setObjectName(QStringLiteral("lab_tips"));
    m_tips->setAlignment(Qt::AlignCenter);
    m_tips->setWordWrap(true);
    setStyleValue(m_tips, "tip_normal");
    layout->addWidget(m_tips);
}

void CheckDeviceBase::buildAnswerRow(const char *question)
{
    buildTips(question, m_layout);
    m_no = makeButton(QStringLiteral("btn_no"), QStringLiteral("不能"), "blue");
    m_retry = makeButton(QStringLiteral("btn_retry"), QStringLiteral("重新检测"), "orange");
    m_yes = makeButton(QStringLiteral("btn_yes"), QStringLiteral("能"), "orange");
    // Hidden explicitly, so that showing the step does not show the retry with its other children.
    m_retry->hide();
    buildButtonRow(m_no, m_retry, m_yes);
}

void CheckDeviceBase::askAgain(const QString &question)
{
    showTips(question, "tip_normal");
    m_comboContainer->show();
    m_no->show();
    m_yes->show();
    m_retry->hide();
    // A retry can be clicked while the verdict is still waiting to be reported; without this the
    // timer would report it and leave the step under the repeated question.
    m_answerTimer.stop();
}

void CheckDeviceBase::takeAnswer(bool passed, const QString &passedText, const QString &failedText)
{
    LOG(INFO) << "[" << qPrintable(m_formName) << "] result click " << (passed ? "yes" : "no");
    showVerdict(passed, passedText, failedText);
    m_comboContainer->hide();
    m_no->hide();
    m_yes->hide();
    m_retry->setVisible(!passed);
    // Kept for onAnswerTimeout(), which reports this value and does not read the stored flag back.
    m_result = passed;
    LocalSetting::instance()->setDevicePassed(m_kind, passed);
    m_answerTimer.start(m_timings.answerMs);
}

void CheckDeviceBase::showTips(const QString &text, const char *style)
{
    m_tips->setText(text);
    setStyleValue(m_tips, style);
}

bool CheckDeviceBase::fillDevices(const QVector<RtcDeviceInfo> &devices,
                                  const QString &noDeviceText)
{
    // Clearing and filling the combo box moves its current index and so emits currentIndexChanged.
    // The derived slots return early while m_ready is false, so a refill is not taken for a choice
    // by the user.
    m_ready = false;
    m_combo->clear();
    if (devices.isEmpty()) {
        m_combo->addItem(noDeviceText, kNoDevice);
        return false;
    }
    for (const RtcDeviceInfo &device : devices)
        m_combo->addItem(device.name, device.id);
    return true;
}

QString CheckDeviceBase::currentDeviceId() const
{
    // With no current entry the data is an invalid QVariant, which converts to an empty string.
    // Index -1 and the no-device entry thus look the same to callers, who need one isEmpty() test.
    const QString id = m_combo->currentData().toString();
    return id == kNoDevice ? QString() : id;
}

bool CheckDeviceBase::isLocalDeviceOff(bool camera)
{
    return MemberManagerBase::current()->isDeviceOff(UserManager::instance()->userId(), camera);
}

RtcEngineBase *CheckDeviceBase::engine()
{
    return RtcEngineManager::instance()->engine();
}

void CheckDeviceBase::showVerdict(bool passed, const QString &passedText, const QString &failedText)
{
    showTips(passed ? passedText : failedText, passed ? "tip_ok" : "tip_error");
}

void CheckDeviceBase::onAnswerTimeout()
{
    // The result goes out before leave(), so directly connected receivers still find isActive()
    // true, unless one of them leaves the step itself.
    emit sigCheckResult(m_result);
    leave();
}
