#pragma once

#include "app/Controls/tdialog.h"

#include <QString>
#include <QVector>

class QMediaPlayer;

// Tells the student for three seconds whether the answer was right, with a picture, the
// right answers and a short sound.  Deletes itself when it closes.
class StudentAnswerSheetResultDialog : public TDialog
{
    Q_OBJECT

public:
    // rightAnswers: the right letters; empty for an open question.
    StudentAnswerSheetResultDialog(bool result, const QVector<QString> &rightAnswers,
                                   QWidget *parent = nullptr);
    ~StudentAnswerSheetResultDialog() override;

    // Starts the sound, runs the dialog modally and returns once it has closed itself.
    void playResultSound();

    static constexpr int kShowMs = 3000;

private:
    QMediaPlayer *m_player = nullptr;
    QString m_soundPath;
};
