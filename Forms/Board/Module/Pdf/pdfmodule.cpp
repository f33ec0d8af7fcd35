#include "Forms/Board/Module/Pdf/pdfmodule.h"

PdfModule::PdfModule(QWidget *parent)
    : QWidget(parent)
{ }

void PdfModule::init(const QString &name, const QString &path, int pageIndex)
{
    Q_UNUSED(name)
    Q_UNUSED(path)
    Q_UNUSED(pageIndex)
}
