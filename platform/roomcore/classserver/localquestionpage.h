#pragma once

#include "roomcore/roomcore_global.h"

#include <QByteArray>
#include <QString>

// The choice question a question page of the class material asks, read from the page the
// class server serves.  The page holds its question as JSON in
//   <script type="application/json" id="question">{"title", "text", "options": [1 to 4
//   texts], "answer": the right option's index}</script>
// which the page's own script shows; the class server judges the answers by it.
class ROOMCORE_EXPORT LocalQuestionPage
{
public:
    static constexpr int kMaxOptions = 4;
    // The largest page read.
    static constexpr qint64 kMaxPageBytes = 256 * 1024;

    struct Question
    {
        int options = 0;
        int answer = 0;
    };

    // The page's question; false with the reason when the page holds none or a faulty one.
    static bool read(const QByteArray &page, Question *question, QString *why);
};
