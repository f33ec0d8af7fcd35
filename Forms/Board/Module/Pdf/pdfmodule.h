#pragma once

#include <QWidget>

// Least form: the PDF page, only what the board calls (nothing creates one yet).
class PdfModule : public QWidget
{
    Q_OBJECT
public:
    explicit PdfModule(QWidget *parent);
    void init(const QString &name, const QString &path, int pageIndex);
};
