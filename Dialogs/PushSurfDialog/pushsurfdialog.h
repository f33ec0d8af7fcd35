#pragma once

#include "app/Controls/tdialog.h"

#include <QPointer>
#include <QTimer>

class ClassServerReply;
class DWebEngineView;
class QLabel;
class QPushButton;
class QStackedWidget;
class QLayout;
class TLabel;

// The teacher's quiz contest: pick one of the class's quizzes and the time per question,
// start it (the class server creates it and names its page), announce it to the class and
// follow it on its teacher page.  Closing a started contest asks first and ends it; once the
// class server says its last question is over, the title says so and closing asks nothing.
class PushSurfDialog : public TDialog
{
    Q_OBJECT

public:
    static constexpr int kMinIntervalSec = 5;
    static constexpr int kMaxIntervalSec = 100;

    explicit PushSurfDialog(QWidget *parent);
    ~PushSurfDialog() override;

    // A contest that still runs (re-entering the class): shows its teacher page.
    void loadContest(const QString &url);
    void createContest();
    void endContest();
    void publishContest(const QString &url);
    void loadPage(const QString &url);
    void onLoadFinished(bool success);

    // The close button, Escape and the window's close: a started contest is ended after
    // the teacher agrees; before the start the dialog just closes.
    void reject() override;

private:
    void buildForm();
    QWidget *buildSetupPage();
    void loadQuizzes();
    void stepInterval(int step);
    void onBeginClicked();
    void onCreateReply(const ClassServerReply &reply);
    // Asks the class server whether the contest is over, again a while after each answer
    // until it is.
    void pollStatus();
    void onStatusReply(const ClassServerReply &reply);
    // Ends the started contest, withdraws it from the class and closes.
    void closeStarted();

    QStackedWidget *m_pages = nullptr;
    QWidget *m_contestPage = nullptr;
    QLayout *m_quizList = nullptr;
    QLabel *m_noQuiz = nullptr;
    TLabel *m_sub = nullptr;
    TLabel *m_add = nullptr;
    QLabel *m_intervalLabel = nullptr;
    QPushButton *m_begin = nullptr;
    QPointer<DWebEngineView> m_webView;
    QLabel *m_title = nullptr;
    QTimer m_statusTimer;

    int m_interval = 10;
    int m_quizId = 0;
    bool m_hasQuiz = false;
    QString m_contestId;
    QString m_pageUrl;
    qint64 m_loadStartTime = 0;
    bool m_loading = false;
    bool m_timedOut = false;
    bool m_started = false;
    bool m_over = false; // the class server said the contest is over
    bool m_creating = false;
    bool m_closing = false;
    bool m_closed = false; // closed for good; the deletion may still be pending
};
