#pragma once

#include "app/Controls/tdialog.h"

#include <QMap>
#include <QVector>

class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

// The teacher's answer-sheet setup: two to ten lettered options, any of them marked as
// right (none: an open question).  Send hands the sheet to Roomcore, emits it for the
// live results and closes.  Built to delete itself on close; the board runs it modally:
//     auto *dialog = new AnswerSheetDialog(classRoomWindow);
//     connect(dialog, &AnswerSheetDialog::OnSetAnswerSheetFinish, ...);
//     dialog->exec();
class AnswerSheetDialog : public TDialog
{
    Q_OBJECT

public:
    explicit AnswerSheetDialog(QWidget *parent = nullptr);

signals:
    void OnSetAnswerSheetFinish(const QVector<QString> &options,
                                const QVector<qint64> &rightAnswers, int number);

public slots:
    void buttonJudge(int id);
    void on_increase_clicked();
    void on_decrease_clicked();
    void on_sendAnswer_clicked();
    void on_cancel_clicked();
    void on_rightTopClose_clicked();

private:
    void buildForm();
    QHBoxLayout *optionRow(QWidget *row, char first, char last);
    QPushButton *optionButton(int id) const;
    void showError(const QString &text);

    int m_lastOption = 'D';
    QButtonGroup *m_buttonGroup = nullptr;
    QMap<qint64, bool> m_rightMarks;
    QWidget *m_errorHint = nullptr;
    QLabel *m_errorInfo = nullptr;
    QPushButton *m_increase = nullptr;
    QPushButton *m_decrease = nullptr;
};
