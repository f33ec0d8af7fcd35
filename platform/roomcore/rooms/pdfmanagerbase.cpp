/*
 * Keeps a member's copy of the PDF document, its page and its scroll offset, and exchanges them
 * with the room as three separate states. The publish methods send them; onSyncMessage() takes
 * them in, refuses those not from the teacher, stores the values and, in a follower only, emits
 * what changed. Messages of other kinds go on to ICanvasManager.
 */
#include "pdfmanagerbase.h"

#include "pdfmanager.h"
#include "rolepair.h"
#include "studentpdfmanager.h"
#include "teachersender.h"

#include <QDebug>
#include <QTimer>

#include <cmath>

namespace {

const QString kDocument = QStringLiteral("document");
const QString kPage = QStringLiteral("page");
const QString kOffset = QStringLiteral("offset");
const QString kName = QStringLiteral("name");
const QString kUrl = QStringLiteral("url");

// The scroll offset counts 1240ths of the scroll range.
constexpr double kOffsetRange = 1240.0;

} // namespace

PdfManagerBase::PdfManagerBase(bool follower)
    : ICanvasManager(QStringLiteral("pdf"))
    , m_follower(follower)
{
    // The document and where it stands are the teacher's word: a student's would turn
    // every member's page, and the document's address is downloaded by every member.
    for (const QString &type : { kDocument, kPage, kOffset }) {
        setTeacherOnly(type);
        setStateKind(type);
    }
}

PdfManagerBase *PdfManagerBase::current()
{
    return rolePair<PdfManagerBase, PdfManager, StudentPdfManager>();
}

void PdfManagerBase::syncStatus()
{
    journal("syncStatus");
    // The zero timer runs from the event loop, so hasDocument() is asked then and not at the call:
    // a document taken away in between is not announced. With this as context, nothing runs once
    // the manager is destroyed.
    QTimer::singleShot(0, this, [this] {
        if (hasDocument())
            announceStatus();
    });
}

void PdfManagerBase::stopSync()
{
    journal("stopSync");
    stopBoard();
}

void PdfManagerBase::publishDocument(const QString &name, const QString &url)
{
    // The teacher's page opens what was named at once; its echo changes nothing then.
    if (!m_follower) {
        // Must come before m_url is overwritten, or a new address would never be noticed.
        if (url != m_url) {
            m_pageIndex = 0;
            m_offset = 0.0;
        }
        m_name = name;
        m_url = url;
    }
    publishState(kDocument, kDocument, { { kName, name }, { kUrl, url } });
    // A new document opens on its first page, at its top.
    if (!url.isEmpty()) {
        // Page and offset are states of their own: without these two, a member joining later could
        // find page 7 of the old document beside the new url. They follow the document because a
        // receiver resets both on a new url.
        publishPage(0);
        publishOffset(0.0);
    }
}

void PdfManagerBase::publishPage(int pageIndex)
{
    if (!m_follower)
        m_pageIndex = pageIndex;
    publishState(kPage, kPage, { { kPage, pageIndex } });
}

void PdfManagerBase::publishOffset(double offset)
{
    // Unlike publishPage(), this leaves m_offset alone; it changes once the message comes back
    // through onSyncMessage().
    publishState(kOffset, kOffset, { { kOffset, offset } });
}

void PdfManagerBase::onSyncMessage(const SyncMessage &message)
{
    const QJsonObject &body = message.body;
    const bool place
        = message.type == kDocument || message.type == kPage || message.type == kOffset;
    if (place && !isFromTeacher(message)) {
        qWarning().noquote() << "pdf" << message.type << "from" << message.senderId
                             << "refused: only the teacher places the document";
        return;
    }
    if (message.type == kDocument) {
        const QString url = body.value(kUrl).toString();
        const QString name = body.value(kName).toString();
        // Both flags compare with the old values, so they are taken before the fields change. A
        // repeated message leaves both false and emits nothing.
        const bool newDocument = url != m_url;
        const bool renamed = name != m_name;
        m_url = url;
        m_name = name;
        if (newDocument) {
            m_pageIndex = 0;
            m_offset = 0.0;
        }
        if (!m_follower)
            return;
        if (url.isEmpty()) {
            if (newDocument)
                emit onPdfRemove();
        } else if (newDocument) {
            emit addNewPdf();
        } else if (renamed) {
            emit nameChanged(name);
        }
        return;
    }
    if (message.type == kPage) {
        // A missing page, or one that is no whole number such as 2.5, reads as -1 and is dropped
        // like a negative one.
        const int page = body.value(kPage).toInt(-1);
        if (page < 0)
            return;
        m_pageIndex = page;
        if (m_follower)
            emit pageIndexChanged(page);
        return;
    }
    if (message.type == kOffset) {
        // A missing or non-numeric offset becomes -1 and is dropped; 0 and 1240 themselves pass.
        const double offset = body.value(kOffset).toDouble(-1.0);
        if (!std::isfinite(offset) || offset < 0.0 || offset > kOffsetRange)
            return;
        m_offset = offset;
        if (m_follower)
            emit offsetChanged(offset);
        return;
    }
    ICanvasManager::onSyncMessage(message);
}

void PdfManagerBase::resetState()
{
    ICanvasManager::resetState();
    m_name.clear();
    m_url.clear();
    m_pageIndex = 0;
    m_offset = 0.0;
}
