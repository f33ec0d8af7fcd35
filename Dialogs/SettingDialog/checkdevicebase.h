#pragma once

#include "Dialogs/SettingDialog/devicechecktimings.h"

#include <QString>
#include <QTimer>
#include <QVector>
#include <QWidget>

class QBoxLayout;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class RtcDeviceInfo;
class RtcEngineBase;

// What the three device-check steps share: the device list, the question and verdict
// line, the answer timer and the report to the wizard.  A step runs between enter() and
// leave(); its verdict shows for DeviceCheckTimings::answerMs, then it reports
// (sigCheckResult) and leaves.
class CheckDeviceBase : public QWidget
{
    Q_OBJECT
public:
    // The item data of the entry shown when the engine lists no device of the kind.
    static const QString kNoDevice;

    // kind as LocalSetting::DeviceKind (0 speaker, 1 microphone, 2 camera); clears that
    // kind's passed flag.
    CheckDeviceBase(QWidget *parent, int kind, const QString &formName);

    virtual void enter() = 0;
    // Stops what the step runs; nothing when it does not run (the wizard may have left
    // it already).
    virtual void leave() = 0;
    virtual void resetView() = 0;
    // A verdict on the screen is not reported (the wizard is being left).
    void dropVerdict() { m_answerTimer.stop(); }

    int kind() const { return m_kind; }
    bool isActive() const { return m_active; }
    bool result() const { return m_result; }

    // Sets the dynamic property "style" and applies the style again.
    static void setStyleValue(QWidget *widget, const char *value);

signals:
    void sigCheckBegin();
    void sigCheckResult(bool success);

protected:
    // Builds "container_combo" (label and combo box named comboName) into the page.
    void buildDeviceRow(const QString &labelText, const QString &comboName);
    // The button row "widget" with the buttons that exist (null ones are left out).
    void buildButtonRow(QPushButton *no, QPushButton *retry, QPushButton *yes);
    QPushButton *makeButton(const QString &name, const QString &text, const char *style);
    // The line "lab_tips" with the page's first question (translated in the page's
    // context), added to layout.
    void buildTips(const char *question, QBoxLayout *layout);
    // The steps the user answers: the question under the device row, then the row
    // "btn_no", "btn_retry" (hidden), "btn_yes".
    void buildAnswerRow(const char *question);
    // For the pages with the answer row.  The question again: the device row and the
    // answers shown, the retry hidden, the answer timer stopped.
    void askAgain(const QString &question);
    // For the pages with the answer row.  The user answered ("[<form>] result click yes"
    // or "no" in the log): the verdict in place of the question, the device row and the
    // answers hidden (the retry shown after a no), the kind's passed flag stored, and the
    // verdict reported when the answer timer ends.
    void takeAnswer(bool passed, const QString &passedText, const QString &failedText);
    void showTips(const QString &text, const char *style);
    // Refills the list; an empty list gives the no-device entry.  `ready` is false while it
    // runs.  Returns false for an empty list.
    bool fillDevices(const QVector<RtcDeviceInfo> &devices, const QString &noDeviceText);
    // The current entry's device id; empty for no entry or the no-device entry.
    QString currentDeviceId() const;
    // true when the room says the local user switched that device off.
    static bool isLocalDeviceOff(bool camera);
    static RtcEngineBase *engine();
    void showVerdict(bool passed, const QString &passedText, const QString &failedText);
    void onAnswerTimeout();

    QVBoxLayout *m_layout = nullptr;
    QWidget *m_comboContainer = nullptr;
    QComboBox *m_combo = nullptr;
    QLabel *m_tips = nullptr;
    QPushButton *m_no = nullptr;
    QPushButton *m_retry = nullptr;
    QPushButton *m_yes = nullptr;
    QTimer m_answerTimer;
    DeviceCheckTimings m_timings;
    bool m_ready = false;
    bool m_result = false;
    bool m_active = false;

private:
    // The tests' access to the intervals (tests/support).
    friend struct DeviceCheckTesting;

    int m_kind = 0;
    QString m_formName;
};
