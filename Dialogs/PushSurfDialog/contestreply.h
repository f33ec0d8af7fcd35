#pragma once

#include <QJsonObject>
#include <QString>

// The class server's "data" of a created quiz contest: {"contestId":"c1","baseUrl":"https://..."}.
// Read here and nowhere else.
class ContestReply
{
public:
    // False with the reason when a field is not a string, or the base is not an http(s)
    // address; either field may be missing (empty).
    static bool parse(const QJsonObject &data, ContestReply *reply, QString *error);

    // Both fields arrived: the contest can be shown.
    bool complete() const { return !contestId.isEmpty() && !baseUrl.isEmpty(); }
    // baseUrl + "?contestId=" + the id, percent-encoded.
    QString contestAddress() const;

    QString contestId;
    QString baseUrl;
};
