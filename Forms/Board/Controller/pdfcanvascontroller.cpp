/*
 * Renders a PDF page into the canvas's background and passes the teacher's scrolling to
 * PdfManager. A document has to be open and the render width set before loadPage, which resets the
 * canvas, lets the base class take the page and then has downloadImage render it. init, also
 * reached through startSync, connects the teacher's scrolling before the base class does its own
 * wiring.
 */
#include "Forms/Board/Controller/pdfcanvascontroller.h"

#include "Canvas/canvasscene.h"
#include "Canvas/canvasview.h"
#include "Canvas/icanvascontrol.h"

#include "roomcore/pdfmanager.h"
#include "roomcore/pdfmanagerbase.h"
#include "roomcore/roommanagerbase.h"

#include <QPixmap>
#include <QScrollBar>
#include <QStringList>

#include <glog/logging.h>

namespace {

// The scroll offset counts 1240ths of the scroll range, as a page counts 1240 units.
constexpr double kOffsetRange = 1240.0;

} // namespace

PdfCanvasController *PdfCanvasController::instance()
{
    static PdfCanvasController controller(PdfManagerBase::current(),
                                          RoomManagerBase::isTeacherRole() ? Side::Teacher
                                                                           : Side::Student);
    return &controller;
}

PdfCanvasController::PdfCanvasController(ICanvasManager *manager, Side side, QObject *parent)
    : CanvasController(manager, side, parent)
{ }

bool PdfCanvasController::setPdfInfo(const Info &info, const QString &localPath)
{
    m_info = info;
    return openDocument(localPath);
}

bool PdfCanvasController::openDocument(const QString &path)
{
    LOG(INFO) << "open pdf:" << path.toStdString();
    return m_document.open(path);
}

void PdfCanvasController::closeDocument()
{
    m_document.close();
}

void PdfCanvasController::loadPage(int pageIndex, int resourceId)
{
    if (pageIndex == this->pageIndex())
        return;
    LOG(INFO) << "load pdf page:" << pageIndex;
    // The old image goes first, so that a page that fails to render leaves an empty background
    // instead of the previous page's.
    if (CanvasView *canvas = view()) {
        canvas->setBackImage(QPixmap());
        canvas->verticalScrollBar()->setValue(0);
    }
    if (isTeacher())
        PdfManager::instance()->setScrollOffset(0.0);
    // downloadImage compares its page with pageIndex(), so the base class has to take the new page
    // before rendering is asked for.
    CanvasController::loadPage(pageIndex, resourceId);
    downloadImage(pageIndex);
}

bool PdfCanvasController::downloadImage(int pageIndex)
{
    const QImage image = m_document.renderPage(pageIndex, m_renderRect.width());
    if (image.isNull())
        return false;
    CanvasView *canvas = view();
    if (pageIndex != this->pageIndex() || !canvas)
        return false;
    canvas->setCanvasRect(image.rect());
    canvas->setBackImage(QPixmap::fromImage(image));
    return true;
}

void PdfCanvasController::startSync()
{
    init();
}

void PdfCanvasController::init()
{
    CanvasView *canvas = view();
    if (!canvas)
        return;
    if (isTeacher()) {
        // The teacher's scrolling is the class's.
        connect(canvas->canvasScene(), &ICanvasControl::onSetScrollOffset, PdfManager::instance(),
                &PdfManager::setScrollOffset, Qt::UniqueConnection);
    }
    CanvasController::init();
}

void PdfCanvasController::release()
{
    closeDocument();
    m_info = Info();
    CanvasController::release();
}

void PdfCanvasController::scrollToOffset(double offset)
{
    CanvasView *canvas = view();
    if (!canvas)
        return;
    QScrollBar *bar = canvas->verticalScrollBar();
    // Half is added because the cast truncates: with a maximum of 1001 and an offset of 620, 500.5
    // becomes 501. An offset of 1240 gives the maximum.
    bar->setValue(static_cast<int>(bar->maximum() * offset / kOffsetRange + 0.5));
}

QString PdfCanvasController::getPdfImageName(const QString &url)
{
    // Skipping empty parts lets "a/b.png/" still give "b.png"; an empty address, or one of slashes
    // only, gives an empty string.
    const QStringList parts = url.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.last();
}
