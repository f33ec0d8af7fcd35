/*
 * Orders and compares pages by the same three fields, so two pages are equal exactly when neither
 * comes before the other.
 */
#include "practicecanvasprotocolalt.h"

#include <tuple>

bool PracticeCanvasProtocolAlt::operator<(const PracticeCanvasProtocolAlt &other) const
{
    return std::tie(bookId, pageId, dotAddress)
        < std::tie(other.bookId, other.pageId, other.dotAddress);
}

bool PracticeCanvasProtocolAlt::operator==(const PracticeCanvasProtocolAlt &other) const
{
    return dotAddress == other.dotAddress && bookId == other.bookId && pageId == other.pageId;
}
