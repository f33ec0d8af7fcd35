#pragma once

#include <QMap>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

class DWebEngineView;
class InteractivePlainWidget;
class InteractJsBridge;
class LookoverTip;
class QNetworkReply;
class WebLoadReport;
namespace Ui {
class LiteNavigator;
}

// The interactive questions page of the board (page 13): the question pages of the class's
// interactive courseware in a web view.  The teacher steps through them with the small
// navigator at the bottom left or picks one from the thumbnail grid, sends the shown
// question to the class (the class server makes a question record; the page, with the
// question's ids added, is pushed to the students), follows the answers in the result
// dialog and may open one student's answer page in the same view (the banner at the top
// left leads back).  A student's page has the view, its bridge and the banner only.
class InteractiveModule : public QWidget
{
    Q_OBJECT
public:
    // How long the class server may take to make a question record.
    static constexpr int kCreateQuestionTimeoutMs = 10000;
    // How long the navigator stays locked after a step or a send.
    static constexpr int kNavigatorLockMs = 1500;

    explicit InteractiveModule(QWidget *parent);
    ~InteractiveModule() override;

    // The teacher's question (0-based) when the page is restored: it is shown, and the
    // result dialog opens again while a sent question is open.
    void restoreIndex(int index);
    int index() const { return m_currentIndex; }

    // The address a question page is sent with: the page's address (blanks around it
    // removed) with the interaction's and the question's ids, the course and the lesson
    // added to its query, each value encoded; a page whose address already names
    // "questionId" keeps its own.
    static QString composeQuestionUrl(const QString &pageUrl, const QString &interactId,
                                      int questionId, int courseId, int lessonId);

public slots:
    void onWebInited(bool ok);
    void onPrevPage();
    void onNextPage();
    void onPlain();
    void onPlainItemClick(int index);
    void onSend();
    void disableUI();
    void resetUI();
    void lookOverStudent(const QString &url, const QString &nickName);
    void exitLookOver();
    void onLoadFinished(bool ok);

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool isTeacher() const;
    int questionCount() const;
    QString questionPage(int index) const;
    void loadURL();
    void onSwitchIndex();
    bool canSend() const;
    void showResultDialog();
    void endQuestion();
    void onCreateQuestionReply(QNetworkReply *reply);
    void onAnalyseQuiz(const QMap<QString, QString> &content);

    QWidget *m_navigator = nullptr;
    Ui::LiteNavigator *m_navigatorUi = nullptr;
    QTimer m_uiTimer;
    InteractivePlainWidget *m_plainWidget = nullptr;
    LookoverTip *m_lookoverTip = nullptr;
    DWebEngineView *m_webView = nullptr;
    InteractJsBridge *m_bridge = nullptr;
    WebLoadReport *m_report = nullptr;
    int m_currentIndex = 0;
    int m_questionId = 0;
    QString m_currentUrl;
    bool m_pageLoaded = false;
    bool m_creating = false;
};
