#pragma once

#include "roomcore/pdfmanagerbase.h"
#include "roomcore/roomcore_global.h"

// The teacher's PDF document on the board.
class ROOMCORE_EXPORT PdfManager : public PdfManagerBase
{
    Q_OBJECT
public:
    static PdfManager *instance();

    // Shows the document to the class (page 0); an empty url takes it away.
    void setInfo(const QString &name, const QString &url);
    void setPageIndex(int pageIndex);
    // offset: how far the page is scrolled, in 1240ths of its scroll range.
    void setScrollOffset(double offset);
    // The class is over: no document stays open.
    void clearPdfStatus();

signals:
    void sigInitStatus();

protected:
    void announceStatus() override;

private:
    PdfManager();
};
