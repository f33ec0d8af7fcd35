/*
 * Lays a pushed web page under a title bar and turns its address into something the web view can
 * load. showPushWeb puts up the address as text and starts the load; the text goes away once the
 * view reports success. The hide and close buttons only emit signals, so the owner has to hide or
 * remove the module.
 */
#include "Forms/Board/PushWeb/pushwebmodule.h"

#include "app/Util/commonhelper.h"
#include "BaseWidgets/dwebengineview.h"
#include "roomcore/roommanagerbase.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>

#include <glog/logging.h>

PushWebModule::PushWebModule(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("PushWebModule{background:#f4f4f8;border:1px solid #3F396E;}"
                                 "#pushWebTitle{background:#3F396E;color:#ffffff;padding:6px;}"));
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("pushWebTitle"));
    auto *hide = new QPushButton(tr("hide"), this);
    hide->setObjectName(QStringLiteral("btn_hide_web"));
    auto *close = new QPushButton(tr("close"), this);
    close->setObjectName(QStringLiteral("btn_close_web"));
    // The address stays readable under the page while it loads.
    m_page = new QLabel(this);
    m_page->setObjectName(QStringLiteral("pushWebAddress"));
    m_page->setAlignment(Qt::AlignCenter);
    m_page->setWordWrap(true);
    m_view = new DWebEngineView(RoomManagerBase::isTeacherRole(), this);
    m_view->setObjectName(QStringLiteral("pushWebView"));
    connect(m_view, &QWebEngineView::loadFinished, this, [this](bool ok) {
        LOG(INFO) << "push web page loaded: " << ok << " " << m_address.toStdString();
        // A failed load leaves the address on show.
        if (ok)
            m_page->hide();
    });

    auto *head = new QHBoxLayout;
    head->addWidget(m_title, 1);
    head->addWidget(hide);
    head->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(head);
    layout->addWidget(m_page);
    layout->addWidget(m_view, 1);

    connect(hide, &QPushButton::clicked, this, &PushWebModule::onHide);
    connect(close, &QPushButton::clicked, this, &PushWebModule::onClose);
}

void PushWebModule::showPushWeb(const QString &address, const QString &title)
{
    m_address = address;
    m_title->setText(title);
    m_page->setText(address);
    // An earlier page that loaded well has hidden this label, so each new push has to bring it
    // back.
    m_page->show();
    const QUrl page = pageUrl(address);
    LOG(INFO) << "push web loads " << page.toString().toStdString();
    // A refused page is only logged; the module is shown all the same, with the address in it.
    if (!m_view->open(page))
        LOG(WARNING) << "push web page refused: " << page.toString().toStdString();
    show();
}

// Only an address that starts with a slash counts as a local path; the rest go through
// toLocalWebModuleUrl.
QUrl PushWebModule::pageUrl(const QString &address)
{
    if (!address.startsWith(QLatin1Char('/')))
        return QUrl(toLocalWebModuleUrl(address));
    // fromLocalFile would take ? and # as part of the file name, so the path is cut at the first
    // of them. "/a/b.html?x=1#r" is cut at 9 into "/a/b.html" and "?x=1#r".
    const int cut = address.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    QUrl url = QUrl::fromLocalFile(cut < 0 ? address : address.left(cut));
    if (cut >= 0) {
        const QUrl rest(address.mid(cut), QUrl::TolerantMode);
        // Query and fragment are read and set fully encoded, so percent escapes already in the
        // address are not encoded a second time.
        url.setQuery(rest.query(QUrl::FullyEncoded), QUrl::StrictMode);
        if (rest.hasFragment())
            url.setFragment(rest.fragment(QUrl::FullyEncoded), QUrl::StrictMode);
    }
    return url;
}
