#pragma once

#include "Forms/Board/Controller/canvascontroller.h"
#include "Forms/Board/Module/Pdf/pdfdocument.h"

#include <QRect>
#include <QString>

// The canvas over a PDF document's page: the page is rendered here (MuPDF, PdfDocument)
// into the canvas's background, and the drawing over it travels through the PDF managers
// (PdfManager, StudentPdfManager) page by page, as on every drawable page.  Only the
// teacher's drawing goes out; a student follows the teacher's page and scroll position.
// One controller serves the process; the PDF page hands it the canvas's parent and the
// width pages are rendered at.
class PdfCanvasController : public CanvasController
{
    Q_OBJECT
public:
    // The document the board names: its title, address and the page to show first.
    struct Info
    {
        QString name;
        QString url;
        int pageIndex = 0;
    };

    static PdfCanvasController *instance();
    PdfCanvasController(ICanvasManager *manager, Side side, QObject *parent = nullptr);

    // Keeps the document's record and opens the downloaded file; false when it does not
    // open (the log says why).
    bool setPdfInfo(const Info &info, const QString &localPath);
    bool openDocument(const QString &path);
    // Closes the document (MuPDF's context goes with it); the canvas stays.
    void closeDocument();
    bool hasDocument() const { return m_document.isOpen(); }
    int pageCount() const { return m_document.pageCount(); }
    Info info() const { return m_info; }

    // Its width is the pixel width pages are rendered at.
    void setRenderRect(const QRect &rect) { m_renderRect = rect; }
    QRect renderRect() const { return m_renderRect; }

    // Shows the page: the canvas is emptied and renamed "pdf.id.<page>", the page rendered
    // behind it and scrolled to its top, and the page's drawing comes back.
    void loadPage(int pageIndex, int resourceId = -1) override;
    // Renders the page behind the canvas when it is the page on show; false when nothing
    // was rendered.
    bool downloadImage(int pageIndex);
    // Connects the canvas to the managers and asks for the drawing kept so far.
    void startSync();
    // Scrolls the page: offset counts 1240ths of the scroll range.
    void scrollToOffset(double offset);
    void init() override;
    void release() override;

    // The last non-empty "/"-separated part of the address.
    static QString getPdfImageName(const QString &url);

protected:
    bool publishes() const override { return isTeacher(); }

private:
    PdfDocument m_document;
    Info m_info;
    QRect m_renderRect;
};
