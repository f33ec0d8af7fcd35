#pragma once

#include "app/Controls/tdialog.h"

#include <QMap>
#include <QTimer>
#include <QUrl>

#include <memory>

class InteractiveResult;
class QLabel;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

// The teacher's live result of an interactive question sent to the class: polls the class
// server every 10 s (for at most 30 minutes, then on request), shows who has answered and
// how, per-option bars for a choice question, awards cups, and ends the question.
class InteractiveResultDialog : public TDialog
{
    Q_OBJECT

public:
    static constexpr int kPollIntervalMs = 10000;
    static constexpr int kPollLimitMs = 30 * 60 * 1000;

    explicit InteractiveResultDialog(QWidget *parent);
    ~InteractiveResultDialog() override;

    // Every way of closing ends the question (Escape itself is not one).
    void reject() override;

public slots:
    void requestResult();
    // Tells the class server the question ends and closes the dialog.
    void endInteract();
    void awardAll();
    void updateClock();

signals:
    // The teacher opens one student's answer page.
    void loopOverStudent(const QString &url, const QString &nickName);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildForm();
    QWidget *buildBody();
    void setupTable();
    void onPollLimit();
    void updateResult(const InteractiveResult &result);
    void fillStudentTable(const InteractiveResult &result);
    void appendRow(const QString &index, const QString &name, const QString &userId, int score,
                   int choice, bool isChoice, bool finished);
    void fillOptionRows(const InteractiveResult &result);
    void onCheckClicked();
    QUrl resultUrl(const QString &path) const;

    QLabel *m_finishNum = nullptr;
    QLabel *m_studentCount = nullptr;
    QLabel *m_accuracy = nullptr;
    QLabel *m_timeTitle = nullptr;
    QLabel *m_timeUsed = nullptr;
    QPushButton *m_awardAll = nullptr;
    QPushButton *m_refresh = nullptr;
    QTableWidget *m_table = nullptr;
    QWidget *m_errorAnalysis = nullptr;
    QVBoxLayout *m_analysisLayout = nullptr;
    QWidget *m_optionsContent = nullptr;

    QTimer m_pollTimer;
    QTimer m_pollLimit;
    QTimer m_clockTimer;
    QTimer m_awardCooldown;
    QMap<QString, int> m_scores;
    // Every result request holds a weak reference: a reply after the dialog is gone finds
    // it expired.
    std::shared_ptr<int> m_aliveToken = std::make_shared<int>(0);
    bool m_ending = false;
};
