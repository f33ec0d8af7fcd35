#pragma once

#include "roomcore/pdfmanagerbase.h"
#include "roomcore/roomcore_global.h"

// A student's view of the teacher's PDF document.
class ROOMCORE_EXPORT StudentPdfManager : public PdfManagerBase
{
    Q_OBJECT
public:
    static StudentPdfManager *instance();

signals:
    void initPdfStatus();

protected:
    void announceStatus() override;

private:
    StudentPdfManager();
};
