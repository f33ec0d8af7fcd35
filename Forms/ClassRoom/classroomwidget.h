#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QWidget;

// The one classroom window.  Stands in for the full window: a plain top-level window with
// the class title, the user's role and an empty "board", driven by the session manager
// with the operations and signals the full window offers.  It knows nothing of the
// session manager: what it asks of the session it emits.
class ClassRoomWidget : public QDialog
{
    Q_OBJECT
public:
    explicit ClassRoomWidget(QWidget *parent = nullptr);
    ~ClassRoomWidget() override;

    // Titles longer than 10 characters are cut to 10 followed by "...".
    void setClassTitle(const QString &title);
    QString classTitle() const;
    void showClassroom();
    void setForeground();
    void showReconnecting(bool show);
    bool isReconnecting() const { return m_reconnecting; }
    void resendStageUp();

public slots:
    // The forced-exit notice with the tip (an empty tip: "disconnected from the
    // classroom"), then leaving; only the first call acts.
    void showErrorTipAndExit(const QString &tip = QString());

signals:
    void sigLeaveClassroom();
    void sigStopSync();
    void sigQuitClass();
    // A teacher's class (not a preview) is on screen: the recording schedule starts.
    void sigStartRecord();
    // A preview class is being closed; the window stays until its owner closes the class.
    void sigClosePreview();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *m_title = nullptr;
    QLabel *m_reconnectingLabel = nullptr;
    bool m_preview = false;
    bool m_reconnecting = false;
    bool m_exiting = false;
};
