#pragma once

#include "roomcore/roomcore_global.h"

#include <QString>

// The dot-paper page a practice record belongs to: its dot address (the page's name as the
// pen reads it), and the book and page number of the question bank.  Pages are ordered by
// book, then page number, then dot address.
class ROOMCORE_EXPORT PracticeCanvasProtocolAlt
{
public:
    QString dotAddress;
    int bookId = 0;
    int pageId = 0;

    bool operator<(const PracticeCanvasProtocolAlt &other) const;
    bool operator==(const PracticeCanvasProtocolAlt &other) const;
};
