#pragma once

#include "app/Controls/twidget.h"

#include <QSet>
#include <QString>
#include <QVector>

class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QPushButton;

// The student's answer panel on the board: one round button per option, the kind of
// question and submit.  Submitting hands the answer to Roomcore, hides the panel and
// reports at once whether it was right.
class StudentAnserSheetWidget : public TWidget
{
    Q_OBJECT

public:
    explicit StudentAnserSheetWidget(QWidget *parent = nullptr);

    // Shows a new sheet from a full reset.
    void setAnswerSheet(const QVector<QString> &options, const QVector<qint64> &rightAnswers);

signals:
    void onAnswerResults(bool result, const QVector<QString> &rightAnswers);

public slots:
    void buttonJudge(int id);
    void on_pushButton_clicked();

private:
    void buildForm();
    QHBoxLayout *optionRow(QWidget *row, char first, char last);
    void resetButtons();
    void setSelected(int id, bool selected);

    bool m_single = false;
    QButtonGroup *m_buttonGroup = nullptr;
    QSet<qint64> m_selected;
    QVector<QString> m_options;
    QVector<QString> m_rightLetters;
    QVector<qint64> m_rightAnswers;
    QLabel *m_hintLabel = nullptr;
    QPushButton *m_pushButton = nullptr;
};
