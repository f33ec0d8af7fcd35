#pragma once

#include "BaseWidgets/dwebviewbackend.h"
#include "BaseWidgets/web/basewidgetsweb_global.h"

#include <QWebEngineView>

class DWebEnginePage;
class DWebViewBackendHost;

// The web engine's side of a DWebEngineView: the engine's view with the client's page
// (DWebEnginePage), its settings, the profile's role tag and downloads, and what it
// reports, told to the view it belongs to.  Only drags out of its own page land in it.
class BASEWIDGETSWEB_EXPORT DWebEngineContent : public QWebEngineView, public DWebViewBackend
{
    Q_OBJECT

public:
    // The role of the first view of the process tags the user agent of every page.
    DWebEngineContent(bool teacher, DWebViewBackendHost *host, QWidget *parent);
    ~DWebEngineContent() override;

    QWidget *widget() override;
    void setNavigationFilter(const DWebNavigationFilter &filter) override;
    bool open(const QUrl &url) override;
    void reload() override;
    QUrl url() const override;
    QString title() const override;
    void runJavaScript(const QString &script,
                       const std::function<void(const QVariant &)> &done) override;
    void publishObject(const QString &name, QObject *object) override;
    void addScriptToEveryPage(const QString &name, const QString &source) override;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;

private:
    void onLoadFinished(bool ok);
    void onRenderProcessTerminated(QWebEnginePage::RenderProcessTerminationStatus status,
                                   int exitCode);

    DWebViewBackendHost *m_host = nullptr;
    DWebEnginePage *m_page = nullptr;
};
