#pragma once

#include "app/Controls/tdialog.h"

#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVector>

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTimer;
class QVBoxLayout;
class QWidget;
class User;

// The teacher's live view of a running answer sheet: every student with their answer,
// the counts, the right rate, bars per option and per combination, the clock since the
// sheet was sent, awards and the stage.  Closing it ends the sheet for the class.
class AnswerSheetResultDialog : public TDialog
{
    Q_OBJECT

public:
    AnswerSheetResultDialog(const QVector<QString> &options, const QVector<qint64> &rightAnswers,
                            int number, QWidget *parent = nullptr);

    // Counts one student's submission and shows it; a second one of the same id is ignored.
    void insertStudentAnswer(const QString &userId, const QString &nickName,
                             const QVector<qint64> &answers);

public slots:
    void onAddUser(const User &user);
    void onRemoveUser(const QString &userId);
    void onUpdateTime();
    void on_send_raward(bool checked = false);
    void on_close_question_clicked();
    void on_right_top_close_clicked();
    // Escape and the window's own close end the sheet for the class, as the close buttons do.
    void reject() override;

private:
    void buildForm();
    void setupView();
    void addOptionRow(const QString &letter);
    void setupStudentTable();
    void setStudentRow(const QString &userId, const QString &nickName, const QString &answerText,
                       bool answered);
    int findStudentRow(const QString &userId) const;
    QPushButton *setupStageButton(const QString &userId, QWidget *cell);
    void fillChoiceCombinations();
    void rebuildCombinationView();
    void updateRatio();
    void closeSheet();
    void endSheet();

    QVector<QString> m_options;
    QVector<qint64> m_rightAnswers;
    QMap<QString, bool> m_answerStates;
    QSet<QString> m_answeredUsers;
    QMap<QString, QPair<int, QProgressBar *>> m_optionStats;
    QMap<QString, int> m_choiceCounts;
    int m_studentNumber = 1;
    int m_answeredCount = 0;
    int m_rightCount = 0;
    QSet<QString> m_rightUsers;
    bool m_hasAnswers = false;
    bool m_sheetEnded = false;
    QTimer *m_clockTimer = nullptr;

    QLabel *m_answerLabel = nullptr;
    QLabel *m_peopleNumber = nullptr;
    QLabel *m_totalPeopleNumber = nullptr;
    QLabel *m_ratioLabel = nullptr;
    QLabel *m_timeLabel = nullptr;
    QPushButton *m_awardButton = nullptr;
    QWidget *m_answerColumn = nullptr;
    QWidget *m_rateColumn = nullptr;
    QWidget *m_awardColumn = nullptr;
    QWidget *m_optionsContent = nullptr;
    QWidget *m_multipleChoice = nullptr;
    QWidget *m_multipleChoiceWidget = nullptr;
    QLabel *m_multipleChoiceLabel = nullptr;
    QLabel *m_answerPeople = nullptr;
    QLabel *m_detailListLabel = nullptr;
    QTableWidget *m_detailList = nullptr;
    QMap<QString, QLabel *> m_captions;
};
