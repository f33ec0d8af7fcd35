/*
 * Shows one pushed web page with the controls that fit the user's role. An address passes through
 * pageUrl(), then for a student through AnswererAddress, and the result is opened in the web view
 * while a load report is started. The end of the load, or the report's timeout, comes back to
 * onLoadFinished(), which closes the report. Closing and hiding are just signalled, so the owner
 * of this widget has to act on them.
 */
#include "Forms/Board/Module/PushWeb/pushwebmodule.h"

#include "BaseWidgets/dwebengineview.h"
#include "Forms/Board/Module/Interactive/interactjsbridge.h"
#include "Forms/Board/Module/PushWeb/answereraddress.h"
#include "Forms/Board/Module/webloadreport.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/floatlayout.h"
#include "app/Controls/formhelpers.h"
#include "app/Util/commonhelper.h"
#include "roomcore/answerkeymanager.h"
#include "roomcore/teachercoursewaremanager.h"
#include "roomcore/usermanager.h"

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
    buildForm();
    // Both buttons are looked up by the object names that buildForm() gives them, so it has to run
    // first and the names have to match.
    auto *hide = findChild<QPushButton *>(QStringLiteral("btnHidePushWeb"));
    auto *exit = findChild<QPushButton *>(QStringLiteral("btnExitWeb"));

    m_bridge = new InteractJsBridge(this);
    installWebChannelScript(m_webView);
    m_webView->setJsBridge(m_bridge);
    m_report = new WebLoadReport(m_webView, this);
    m_report->setType(QStringLiteral("pushweb"));

    m_titleBar->setFixedHeight(px(40));
    setStyleSheet(
        scaleStyleSheet(readStyleSheetFile(QStringLiteral(":/qss/widget/PushWebModule"))));

    connect(exit, &QPushButton::clicked, this, &PushWebModule::onClose);
    connect(hide, &QPushButton::clicked, this, &PushWebModule::onHide);
    // The role is read while the widget is built: the bar and the buttons chosen here do not
    // follow a later change of role.
    if (UserManager::isTeacherRole()) {
        connect(m_bridge, &InteractJsBridge::onAnalyseQuiz, this,
                [this](const QMap<QString, QString> &content) {
                    TeacherCoursewareManager::instance()->analyseWeiqiQuiz(content);
                    emit onHide();
                });
        m_titleBar->show();
        hide->hide();
    } else {
        m_titleBar->hide();
        hide->raise();
        hide->show();
    }
    connect(m_webView, &DWebEngineView::loadFinished, this, &PushWebModule::onLoadFinished);
    // A timeout takes the same path as a failed load, so the report is finished with false in both
    // cases.
    connect(m_report, &WebLoadReport::timedOut, this, [this] { onLoadFinished(false); });
}

void PushWebModule::buildForm()
{
    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);

    m_titleBar = named(new QWidget(this), "titleBar");
    m_titleBar->setAttribute(Qt::WA_StyledBackground);
    m_titleBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *bar = new QHBoxLayout(m_titleBar);
    bar->setSpacing(0);
    bar->setContentsMargins(px(20), 0, px(20), 0);
    m_title = named(new QLabel(m_titleBar), "title");
    bar->addWidget(m_title);
    bar->addStretch(1);
    bar->addWidget(named(new QPushButton(tr("PushButton"), m_titleBar), "btnExitWeb"));
    column->addWidget(m_titleBar);

    auto *page = named(new QWidget(this), "widget");
    column->addWidget(page, 1);
    // The view and the hide button share this layout, which lets the button lie over the page
    // instead of taking width from it.
    auto *layers = new FloatLayout(page);
    // Made inside the page's area, so that the view's reload control stands at the page's
    // corner and not over the title bar.
    m_webView = new DWebEngineView(UserManager::isTeacherRole(), page);
    m_webView->setObjectName(QStringLiteral("pushWebView"));
    layers->addWidget(m_webView, Qt::Alignment(), QMargins());
    auto *hide = named(new QPushButton(page), "btnHidePushWeb");
    hide->setFixedSize(px(72), px(64));
    hide->setCursor(Qt::PointingHandCursor);
    layers->addWidget(hide, Qt::AlignRight | Qt::AlignVCenter, QMargins());
}

void PushWebModule::showPushWeb(const QString &url, const QString &title)
{
    if (!m_webView)
        return;
    // Kept in the form it was pushed, before any rewriting, for address() and for the log line
    // written when the load ends.
    m_url = url;
    LOG(INFO) << "loadUrl" << url.toStdString();
    // An unsupported scheme gives an empty address here; forMember() finds no question or contest
    // in it and hands it back as it is.
    const QUrl page = pageUrl(url);
    LOG(INFO) << "get local path from remote url:" << page.toString().toStdString();
    // A student's question page answers as her (the key is never logged).
    const QUrl opened = UserManager::isTeacherRole()
        ? page
        : AnswererAddress::forMember(page, UserManager::instance()->userId(),
                                     AnswerKeyManager::instance()->ownKey());
    if (!m_webView->open(opened))
        LOG(WARNING) << "push web page refused: " << url.toStdString();
    // The report gets the pushed address and not the opened one, which may carry the student's
    // answer key.
    m_report->started(url);
    m_title->setText(title);
}

void PushWebModule::onLoadFinished(bool ok)
{
    LOG(INFO) << "push web page loaded: " << ok << " " << m_url.toStdString();
    m_report->finished(ok);
}

QUrl PushWebModule::pageUrl(const QString &address)
{
    // A leading slash marks a local path; anything else has to pass as a web address.
    if (!address.startsWith(QLatin1Char('/'))) {
        if (!isWebAddress(address))
            return QUrl();
        return QUrl(toLocalWebModuleUrl(address));
    }
    // The path is cut at the first "?" or "#", because fromLocalFile() would take those characters
    // as part of the file name. "/web/a.html?x=1#/p" gives the file "/web/a.html" and the rest
    // "?x=1#/p".
    const int cut = address.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    QUrl url = QUrl::fromLocalFile(cut < 0 ? address : address.left(cut));
    if (cut >= 0) {
        // The rest is parsed as a relative address, which splits it into query and fragment. Both
        // are copied in encoded form and set strictly, so that escapes such as "%26" are not
        // decoded on the way.
        const QUrl rest(address.mid(cut), QUrl::TolerantMode);
        url.setQuery(rest.query(QUrl::FullyEncoded), QUrl::StrictMode);
        if (rest.hasFragment())
            url.setFragment(rest.fragment(QUrl::FullyEncoded), QUrl::StrictMode);
    }
    return url;
}
