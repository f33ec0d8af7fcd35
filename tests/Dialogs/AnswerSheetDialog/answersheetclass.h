#pragma once

#include <QString>
#include <QVector>

#include <functional>

class QWidget;

// A small class for the answer-sheet tests: the teacher t1 and the students s1 ("Ada"),
// s2 ("Bo") and s3 ("Cy") online, over the loopback room, with a fixed server clock.
namespace AnswerSheetClass {

void enter();
// Runs what a student's client does as that student (the sync channel names the sender).
void asStudent(const QString &userId, const QString &nickName, const std::function<void()> &act);
// Clicks the push button of that object name inside root.
void click(QWidget *root, const QString &objectName);
// The sheet's id as the teacher sent it, for answers written by hand.
QString sentSheetId();
// An answer as another student's client sends it, straight onto the channel.
void receiveAnswer(const QString &userId, const QString &nickName, const QVector<qint64> &answers);
// Sets how long the student's result stays, in the test configuration of this run.
void setResultShowMs(int ms);

} // namespace AnswerSheetClass
