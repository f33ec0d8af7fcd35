#pragma once

#include "BaseWidgets/dwebnavigationfilter.h"

#include <QStringList>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

class DWebEnginePage;

// Every request of one page, before it goes out.  A local page (file:, a package the
// program unpacked) loads files only inside its page's folders and reaches only the class's
// hosts (the page's filter's, else DWebPagePolicy::localPageHosts); the web engine's own
// file and cross-origin rules for local pages stay on.  A request to one of the program's
// own servers carries the headers DWebPagePolicy names for it when the program (by its own
// navigation) or a page of that server (or a local page) makes it; a foreign page's never
// does, nor a load a page whose origin is opaque leads the view to.
class DWebRequestFilter : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    explicit DWebRequestFilter(DWebEnginePage *page);

    struct Request
    {
        QUrl url;
        QUrl initiator; // the origin that made it; empty: the program, or an opaque origin
        QUrl firstParty; // the top page's address
        bool mainFrame = false;
        // A navigation the program made: an address it opened, or the view's own reload
        // (its reload button, after a crash); not a link, a form or a redirect a page made.
        bool programNavigation = false;
    };
    // Whether a local page's request may go, and whether a request carries the own
    // server's headers.
    static bool localPageMayLoad(const Request &request, const DWebNavigationFilter &filter,
                                 const QStringList &classHosts, QString *reason);
    static bool carriesOwnHeaders(const Request &request);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

private:
    DWebEnginePage *m_page;
};
