#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class ConfirmDialog;
class QWidget;
class User;

// A student's question once the class's teacher has left the class (he left by the exit
// button, or his program ended and did not come back in time): keep waiting for him, or
// leave the classroom.  It stands over the classroom window without blocking the event
// loop, and goes by itself when the teacher comes back.
class TeacherAwayPrompt : public QObject
{
    Q_OBJECT
public:
    // Results of the question besides accepted (leave) and rejected (keep waiting).
    static constexpr int kEndedOutside = 2;

    explicit TeacherAwayPrompt(QWidget *window);
    ~TeacherAwayPrompt() override;

    void onMemberRemove(const QString &userId);
    void onMemberAdd(const User &user);
    // Closes the question without an answer (the class is over, the window leaves).
    void dismiss();
    bool isShown() const;

signals:
    // The student chose to leave the classroom.
    void sigLeave();

private:
    void show();
    void onFinished(int result);

    QWidget *m_window = nullptr;
    QPointer<ConfirmDialog> m_dialog;
};
