/*
 * Loads the PDF module with dlopen and checks it before use. shared() builds the path beside this
 * library and constructs the one instance it hands out; the constructor sets m_api only when the
 * file, the entry and the version all pass, and otherwise leaves the reason through refuse().
 * makeDocument() then works through that table or returns null.
 */
#include "Forms/Board/Module/Pdf/pdfrendermodule.h"

#include "Forms/Board/Module/Pdf/pdfbackend.h"
#include "Forms/Board/Module/Pdf/pdfrendermoduleapi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <glog/logging.h>

#include <dlfcn.h>

namespace {

QString lastLoaderError()
{
    // dlerror() gives the text once and clears it, so this is called straight after the failing
    // call.
    const char *text = dlerror();
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("no reason given");
}

} // namespace

const PdfRenderModule &PdfRenderModule::shared()
{
    // Built once per process, so a refusal also stays: later calls get the same refused module.
    static const PdfRenderModule module(
        QDir(libraryFolder()).filePath(QString::fromLatin1(kPdfRenderModuleFile)));
    return module;
}

QString PdfRenderModule::libraryFolder()
{
    Dl_info info = {};
    // The address of a function of this code tells dladdr which loaded file contains it.
    if (dladdr(reinterpret_cast<void *>(&PdfRenderModule::libraryFolder), &info) == 0
        || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

PdfRenderModule::PdfRenderModule(const QString &path)
{
    if (!QFileInfo(path).isAbsolute()) {
        // A bare name would send the loader searching its own paths.
        refuse(QStringLiteral("the PDF module (not an absolute file name: \"%1\")").arg(path));
        return;
    }
    // Kept to the end of the process: documents of it may live until then.
    void *handle
        = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        refuse(QStringLiteral("the PDF module (%1)").arg(lastLoaderError()));
        return;
    }
    // Clears an older error, so the text reported below belongs to dlsym.
    dlerror();
    auto entry = reinterpret_cast<PdfRenderModuleEntry>(dlsym(handle, kPdfRenderModuleEntry));
    if (!entry) {
        refuse(QStringLiteral("the PDF module's entry %1 (%2)")
                   .arg(QLatin1String(kPdfRenderModuleEntry), lastLoaderError()));
        return;
    }
    const PdfRenderModuleApi *api = entry();
    // The version is compared before makeDocument is looked at, as the table of another build may
    // be laid out differently.
    if (!api || api->version != kPdfRenderModuleVersion || !api->makeDocument) {
        refuse(QStringLiteral("the PDF module of this build (%1 is of version %2, not %3)")
                   .arg(path)
                   .arg(api ? api->version : 0)
                   .arg(kPdfRenderModuleVersion));
        return;
    }
    m_api = api;
}

void PdfRenderModule::refuse(const QString &reason)
{
    m_error = reason;
    LOG(ERROR) << "PDF documents cannot be shown: " << reason.toStdString();
}

std::unique_ptr<PdfBackend> PdfRenderModule::makeDocument() const
{
    if (!m_api)
        return nullptr;
    return std::unique_ptr<PdfBackend>(m_api->makeDocument());
}
