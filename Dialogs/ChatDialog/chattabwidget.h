#pragma once

#include <QWidget>

class ChatDialog;
class QLabel;
class QPushButton;
class QStackedWidget;

// The chat panel: roster (the teacher's embedded panel only), chat and question tabs over
// their pages, with unread badges.  The channel on screen is read; the others are watched,
// so that what arrives there counts as unread.  Embedded in the classroom window, or
// floating (frameless, with a close button, dragged by its top strip).
class ChatTabWidget : public QWidget
{
    Q_OBJECT
public:
    ChatTabWidget(QWidget *parent, bool embedded);

    ChatDialog *chatPage() const { return m_chatPage; }
    ChatDialog *questionPage() const { return m_questionPage; }

signals:
    void sigClose();

public slots:
    void on_btn_roster_clicked();
    void on_btn_chat_clicked();
    void on_btn_question_clicked();
    void on_btn_close_clicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showTab(int tab);
    void onUnreadMessages(int count);
    void onUnreadQuestions(int count);

    QWidget *m_frame = nullptr;
    QPushButton *m_btnRoster = nullptr;
    QPushButton *m_btnChat = nullptr;
    QPushButton *m_btnQuestion = nullptr;
    QPushButton *m_btnClose = nullptr;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_chatNewBadge = nullptr;
    QLabel *m_questionNewBadge = nullptr;
    QWidget *m_rosterWidget = nullptr;
    ChatDialog *m_chatPage = nullptr;
    ChatDialog *m_questionPage = nullptr;
    int m_currentTab = 0;
    bool m_embedded = false;
    int m_unreadMessages = 0;
    int m_unreadQuestions = 0;
};
