#pragma once

#include "roomcore/roomcore_global.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QPair>
#include <QRectF>
#include <QString>

// The practice book the question bank knows, read from the class material's
// "practice/pages.json": {"pages": [{"book", "page", "image", "dotWidth",
// "questions": [{"id", "area": [left, top, width, height]}]}]}, areas in pen dots.  The
// picture is named relative to the "practice" folder and may not leave it.
class ROOMCORE_EXPORT PracticeBookIndex
{
public:
    struct Page
    {
        QString image;
        int dotWidth = 0;
        QMap<int, QRectF> areas; // question id -> answer area
    };

    // Pages and questions in one index at most.
    static constexpr int kMaxPages = 1000;
    static constexpr int kMaxQuestions = 100;

    // Replaces the index by the text's; false (the index left empty) when the text is not
    // one, with the reason in error.
    bool parse(const QByteArray &text, QString *error = nullptr);
    // The book's page; null when the index has none.
    const Page *page(int bookId, int pageId) const;
    bool isEmpty() const { return m_pages.isEmpty(); }

private:
    QHash<QPair<int, int>, Page> m_pages;
};
