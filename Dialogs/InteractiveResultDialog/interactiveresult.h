#pragma once

#include <QJsonObject>
#include <QString>
#include <QVector>

// One answer of the class server's interactive-question result, read in one place.
//
//   {"finishPersonNum":3,"onlinePersonTotal":5,"accuracyPersonNum":1,"questionType":0,
//    "rightAnswer":1,
//    "questionDetailLists":[{"serialNumber":0,"userId":"s1","score":100,
//                            "studentChoiceResult":1}, ...],
//    "questionInfoList":[{"options":0,"personNum":2}, ...]}
//
// Missing numbers read as 0 and missing texts as empty; "questionType" absent counts as a
// choice question (0), null as another kind.  A value of the wrong type, a count below 0 or
// an entry that is not an object refuses the whole answer.
class InteractiveResult
{
public:
    struct Detail
    {
        int serialNumber = 0;
        QString userId;
        int score = 0;
        int choice = 0; // the option value the student chose
    };
    struct Option
    {
        int value = 0;
        int personNum = 0;
    };

    // False with the reason for a refused answer; result untouched then.
    static bool parse(const QJsonObject &data, InteractiveResult *result, QString *error);
    // The letter of an option value: 0 "A" to 3 "D"; anything else "--".
    static QString optionLetter(int value);
    // Right answers per finished student, as a whole percentage; 0 when either count is 0.
    int accuracyPercent() const;

    bool empty = true; // the answer held no fields at all: nothing to show
    int finishPersonNum = 0;
    int onlinePersonTotal = 0;
    int accuracyPersonNum = 0;
    bool isChoice = true;
    int rightAnswer = 0;
    QVector<Detail> details;
    QVector<Option> options;
};
