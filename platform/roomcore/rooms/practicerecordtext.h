#pragma once

#include "roomcore/canvasprotocol.h"
#include "roomcore/practicecanvasprotocolalt.h"
#include "roomcore/roomcore_global.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// The text of a practice record and of a student's practice status, as they travel:
//   record: {"dot":"A.1.2","book":3,"pageNo":7,"record":{...a canvas record...}}
//   status: {"dot":"A.1.2","book":3,"pageNo":7,"userId":"s-1"}
//   offset: {"offset":877.5}
// The one place where they are read.  A dot address names a page canvas and becomes part
// of a local file name (the page's picture): it must be a plain name of at most 64
// characters (download::isSafeName).  Anything else is refused with its reason.
class ROOMCORE_EXPORT PracticeRecordText
{
public:
    static QByteArray toText(const CanvasProtocolBase &record,
                             const PracticeCanvasProtocolAlt &page);
    static QByteArray statusText(const PracticeCanvasProtocolAlt &page, const QString &userId);

    // Null (the reason in *error when given) for anything that is not a record of a page.
    static CanvasProtocolPtr parse(const QByteArray &text, PracticeCanvasProtocolAlt *page,
                                   QString *error = nullptr);
    static CanvasProtocolPtr parse(const std::string &text, PracticeCanvasProtocolAlt *page,
                                   QString *error = nullptr);
    // False (the reason in *error when given) for anything that is not a status.
    static bool parseStatus(const QByteArray &text, PracticeCanvasProtocolAlt *page,
                            QString *userId, QString *error = nullptr);
    static bool isDotAddress(const QString &dotAddress);
    // The page of a record or status: {"dot","book","pageNo"} (other keys are not read).
    // False (the reason in *error when given) when the object names no page.
    static bool readPage(const QJsonObject &object, PracticeCanvasProtocolAlt *page,
                         QString *error = nullptr);

    // A message that carries one record: {"record": {...a practice record...}}.  Reading
    // gives null (the reason in *error) for anything else, and the record's text in *text.
    static QJsonObject recordBody(const CanvasProtocolBase &record,
                                  const PracticeCanvasProtocolAlt &page);
    static CanvasProtocolPtr parseRecordBody(const QJsonObject &body,
                                             PracticeCanvasProtocolAlt *page, QByteArray *text,
                                             QString *error = nullptr);
    // A tutored student's answer to where its page list stands: {"offset": page units},
    // a number or a number's text from 0 to kMaxOffset.  False (the reason in *error) for
    // anything else.
    static constexpr double kMaxOffset = 1754.0 * 1000;
    static bool parseOffset(const QJsonObject &body, double *offset, QString *error = nullptr);
};
