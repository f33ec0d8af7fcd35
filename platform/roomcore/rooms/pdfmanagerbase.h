#pragma once

#include "roomcore/icanvasmanager.h"
#include "roomcore/roomcore_global.h"

// A PDF document on the board and its drawing.  Base of the teacher/student pair.
//
// The document ("document": name and address), the page on show ("page") and how far the
// page is scrolled ("offset", in 1240ths of the scroll range) are the teacher's word,
// state on the "pdf" topic, so a member who joins later finds them.  The teacher's
// manager writes them (setInfo, setPageIndex, setScrollOffset; a document with an empty
// address takes the document away); every manager keeps what comes back.  A student's
// manager tells what changed: addNewPdf, nameChanged, pageIndexChanged, offsetChanged,
// onPdfRemove.  syncStatus() hands a known document over from the event loop
// (PdfManager::sigInitStatus, StudentPdfManager::initPdfStatus).  The drawing travels as
// on every drawable page (ICanvasManager).
class ROOMCORE_EXPORT PdfManagerBase : public ICanvasManager
{
    Q_OBJECT
public:
    // PdfManager for the teacher, StudentPdfManager for a student.
    static PdfManagerBase *current();

    // The document as this member's manager last heard it.
    QString name() const { return m_name; }
    QString path() const { return m_url; }
    bool hasDocument() const { return !m_url.isEmpty(); }
    int pageIndex() const { return m_pageIndex; }
    double scrollOffset() const { return m_offset; }

    void syncStatus();
    void stopSync();
    void resetState() override;

protected:
    // follower: a student's manager, which tells its page what the teacher changed.
    PdfManagerBase(bool follower);
    void onSyncMessage(const SyncMessage &message) override;
    // A known document at syncStatus().
    virtual void announceStatus() = 0;
    void publishDocument(const QString &name, const QString &url);
    void publishPage(int pageIndex);
    void publishOffset(double offset);

signals:
    void addNewPdf();
    void nameChanged(const QString &name);
    void onPdfRemove();
    void pageIndexChanged(int index);
    void offsetChanged(double offset);

private:
    bool m_follower = false;
    QString m_name;
    QString m_url;
    int m_pageIndex = 0;
    double m_offset = 0.0;
};
