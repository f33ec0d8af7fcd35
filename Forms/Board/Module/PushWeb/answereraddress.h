#pragma once

#include <QString>
#include <QUrl>

// A student's own page to answer on: the address of a question sent to the class (it names
// the interaction, "interactId", and is live, "isLive=true") or of a quiz contest (it names
// "contestId") gets the member ("userId") and the member's answer key ("answerKey"), which
// the page hands to the class server with its answers.  Any other address, the teacher's
// look at an answer ("showUserAns=true") and the contest's teacher page ("role=1")
// included, is left as it is; values of those names already there are replaced.
class AnswererAddress
{
public:
    static QUrl forMember(const QUrl &page, const QString &userId, const QString &answerKey);
};
