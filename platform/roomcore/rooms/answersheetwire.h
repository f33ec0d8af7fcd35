#pragma once

#include "roomcore/roomcore_global.h"

#include <QJsonObject>
#include <QString>
#include <QVector>

// The answer sheet on the sync channel: the teacher's sheet and a student's answer as
// message bodies.  Every body that arrives is read here and nowhere else; a body that is
// not well formed is refused with the reason.
class ROOMCORE_EXPORT AnswerSheetWire
{
public:
    static constexpr int kMinOptions = 2;
    static constexpr int kMaxOptions = 10;

    struct Sheet
    {
        QString sheetId;
        QVector<QString> options; // "A", "B", ... without a gap
        QVector<qint64> rightAnswers; // ascending, no repeats, inside options
        int number = 0; // students online when it was sent
    };

    struct Answer
    {
        QString sheetId;
        QString nickName;
        QVector<qint64> answers; // as the student chose them, in no order
    };

    static QJsonObject sheetBody(const Sheet &sheet);
    static QJsonObject answerBody(const Answer &answer);

    static bool readSheet(const QJsonObject &body, Sheet *sheet, QString *error);
    static bool readAnswer(const QJsonObject &body, Answer *answer, QString *error);
};
