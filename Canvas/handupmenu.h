#pragma once

#include "app/Controls/twidget.h"

#include <QPair>
#include <QString>
#include <QTimer>
#include <QVector>

#include <memory>

class DStateButton;
class HandUpMenuForm;
class QMediaPlayer;
class QStringList;

// The teacher's pop-up for raised hands.  The list (opened from the tool bar) shows every
// student who raised a hand while it is open, with the cups, a microphone button and a
// stage button; lowered hands stay, greyed.  While the list is closed, a raised hand
// shows the tip instead ("@name 举手了"), which goes 2 s after the pointer leaves it.
// Bringing a student on stage is asked for with sigSetUserStageUp.  The menu follows the
// room from its making; its widgets are made when the tip or the list is first shown, and
// show the room as it is then.
class HandUpMenu : public TWidget
{
    Q_OBJECT
public:
    explicit HandUpMenu(QWidget *parent = nullptr);
    ~HandUpMenu() override;

    void showList();
    void closeMenu();
    // The table row of a student; -1 when the student has none.
    int rowOfUser(const QString &userId) const;

public slots:
    void onHandupChanged(const QString &userId, bool up);
    void onCupChanged(const QString &userId, int cups);
    void onMicChanged(const QString &userId, int state);
    void onStageUp(const QString &userId);
    void onStageDown(const QStringList &userIds);

signals:
    void sigSetUserStageUp(const QString &userId);
    void sigClosed();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // The widgets, made on first use.
    HandUpMenuForm &form();
    void refreshList();
    void addRow(const QString &userId);
    void showTip(const QString &userId);
    void playSound();
    void onCloseClicked();
    void onTipStageClicked();
    void onMicClicked(DStateButton *button, int state);
    void onStageClicked(QWidget *button);
    QWidget *rowWidget(int row, int column) const;

    std::unique_ptr<HandUpMenuForm> m_form;
    QVector<QPair<QString, int>> m_handUpList;
    QMediaPlayer *m_player = nullptr;
    DStateButton *m_tipMicrophone = nullptr;
    bool m_listOpen = false;
    QTimer m_hideTimer;
    QString m_tipUserId;
};
