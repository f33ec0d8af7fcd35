#pragma once

#include "app/Controls/tdialog.h"

#include <QString>

class QLabel;
class QPushButton;
class RandomScrollWidget;

// The teacher's random picker: a name reel that spins for two seconds and stops on the
// student Roomcore chose among those online, with buttons to bring that student on stage
// and to switch the student's microphone, to pick again and to close.  The students'
// clients follow it (StudentSelectDlg).
class RandomSelectWidget : public TDialog
{
    Q_OBJECT
public:
    explicit RandomSelectWidget(QWidget *parent);

    // Opens the picker for the class and shows it, modal over its window.
    void startSelect();

public slots:
    void onUserRemove(const QString &uid);
    void onSelectClick();
    void onUpStageClick();
    void onMicClick();
    void onScrollStop();

private:
    QPushButton *makeButton(QWidget *parent, const char *name, const QRect &geometry);
    void setImage(QPushButton *button, const char *image);
    void setStudentButtonsEnabled(bool enabled);
    bool isMicrophoneOn() const;

    RandomScrollWidget *m_reel = nullptr;
    QPushButton *m_stage = nullptr;
    QPushButton *m_mic = nullptr;
    QPushButton *m_pick = nullptr;
    QPushButton *m_cancel = nullptr;
    // The reel has stopped on a student who is still there.
    bool m_picked = false;
    // The student of the pick on show.
    QString m_chosenId;
};
