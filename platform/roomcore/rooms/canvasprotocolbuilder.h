#pragma once

#include "roomcore/canvasprotocol.h"
#include "roomcore/roomcore_global.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <string>

// One page's shapes by record id.
using CanvasProtocolPtrMap = std::map<int, CanvasProtocolPtr>;

// The page a record belongs to: the page index and the resource (document) id; -1 and -1
// name no page.
class ROOMCORE_EXPORT IndexCanvasProtocolAlt
{
public:
    int pageIndex = -1;
    int resourceId = -1;
};

// The text form of the canvas records, as they travel between members: one compact JSON
// object per record,
//   {"id":205,"type":0,"page":2,"res":-1,"mark":false,"new":true,"color":"#fffd5722",
//    "rect":[0,0,0,0],"points":[[10.5,20,8,0],...]}
// with "text", "size" and "touched" on text records and "url" on image records.  Points
// are [x, y, width, state] in page units.  Nothing lies further than eight page widths from
// the page's origin; boxes are at most two page widths a side, pens and text sizes at most
// one: a record beyond that is refused, as the canvas would build pixmaps and outlines
// of its size.  An image record carries its URL: the picture stays with the member who
// placed it, the others load it from there.
class ROOMCORE_EXPORT CanvasProtocolBuilder
{
public:
    static QByteArray toText(const CanvasProtocolBase &record, const IndexCanvasProtocolAlt &page);
    static std::string toString(const CanvasProtocolBase &record,
                                const IndexCanvasProtocolAlt &page);

    // The one place where record text from other members is read.  Null (and a logged
    // reason, also in *error when given) for anything that is not a well-formed record;
    // *page gets the record's page when it is.
    static CanvasProtocolPtr parseCanvasProtocol(const QByteArray &text,
                                                 IndexCanvasProtocolAlt *page,
                                                 QString *error = nullptr);
    static CanvasProtocolPtr parseCanvasProtocol(const std::string &text,
                                                 IndexCanvasProtocolAlt *page,
                                                 QString *error = nullptr);

    // A page's shapes as one JSON array of records, in id order, each record with the
    // given page (none when null).
    static QString toCanvasProtocolArray(const CanvasProtocolPtrMap &records,
                                         const IndexCanvasProtocolAlt *page);
    // The records of such an array by id (*page gets the page of the last one when
    // given).  Text that is not an array gives no records; a record that does not read is
    // left out; both are logged.
    static CanvasProtocolPtrMap parseCanvasProtocolArray(const QString &text,
                                                         IndexCanvasProtocolAlt *page);
};
