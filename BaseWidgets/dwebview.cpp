/*
 * Forwards the calls of a web view to the backend made in the constructor. After construction
 * exactly one of m_backend and m_missingNotice is set, and neither changes later, so each method
 * needs just a null test. Without a backend the commands do nothing, open answers false and url
 * gives an empty address.
 */
#include "BaseWidgets/dwebview.h"

#include "BaseWidgets/dwebengineloader.h"
#include "BaseWidgets/dwebviewbackend.h"

#include <QLabel>
#include <QVBoxLayout>

#include <glog/logging.h>

DWebView::DWebView(bool teacher, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Two things can leave m_backend null: no factory, or a factory whose create gives nothing
    // back. Both end at the notice below.
    if (DWebViewFactory *factory = DWebEngineLoader::factory())
        m_backend = factory->create(this, teacher);
    if (m_backend) {
        layout->addWidget(m_backend->widget());
        return;
    }
    // Reached only without a backend; the label takes the page's place in the same layout and, as
    // a child, is deleted with this view.
    m_missingNotice = new QLabel(this);
    m_missingNotice->setObjectName(QStringLiteral("webEngineMissingNotice"));
    m_missingNotice->setAlignment(Qt::AlignCenter);
    m_missingNotice->setWordWrap(true);
    m_missingNotice->setText(
        tr("Web pages cannot be shown: the web engine of this program is missing."));
    layout->addWidget(m_missingNotice);
}

DWebView::~DWebView() = default; // the backend is its widget, deleted as a child

void DWebView::setJsBridge(QObject *object)
{
    if (m_backend)
        m_backend->setJsBridge(object);
}

void DWebView::installWebChannelScript()
{
    if (m_backend)
        m_backend->installWebChannelScript();
}

void DWebView::hideReload()
{
    if (m_backend)
        m_backend->hideReload();
}

void DWebView::setNavigationFilter(const DWebNavigationFilter &filter)
{
    if (m_backend)
        m_backend->setNavigationFilter(filter);
}

bool DWebView::open(const QUrl &url)
{
    // The backend's own answer is passed on, so false may also mean that its filter refused the
    // address.
    if (m_backend)
        return m_backend->open(url);
    LOG(ERROR) << "web page not shown, no web engine: " << url.toString().toStdString();
    return false;
}

void DWebView::setFirstLoadTimeout(int milliseconds)
{
    if (m_backend)
        m_backend->setFirstLoadTimeout(milliseconds);
}

QUrl DWebView::url() const
{
    return m_backend ? m_backend->url() : QUrl();
}

void DWebView::reload()
{
    if (m_backend)
        m_backend->reload();
}

void DWebView::runJavaScript(const QString &script)
{
    if (m_backend)
        m_backend->runJavaScript(script);
}
