/*
 * Shows the dialog that pushes a web page to the class: the first page offers preset links and an
 * address field, the second shows the running push and its clock. Preview and send take the same
 * path: currentSelection, isValidUrl, then a request for local information whose answer comes to
 * onLocalInfo and goes on to applyPush. There a preview ends with a signal, while a send switches
 * pages, starts the clock and registers the push with TeacherPushWebManager. restorePush goes
 * straight to the second page. The End button and closing both lead to endPush; m_ended makes its
 * work happen once and drops late answers.
 */
#include "Dialogs/PushWebDialog/pushwebdialog.h"

#include "app/Controls/dialogframe.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/formhelpers.h"
#include "app/Controls/toastplacement.h"
#include "app/Global/globalconstants.h"
#include "app/Global/windownames.h"
#include "app/Util/classserverreply.h"
#include "app/Util/classserverurl.h"
#include "app/Util/iscreenlayer.h"
#include "app/Util/windowsmanager.h"
#include "Dialogs/ConfirmDialog/confirmdialog.h"
#include "roomcore/actiontracting.h"
#include "roomcore/configmanager.h"
#include "roomcore/datacenter.h"
#include "roomcore/eventtracting.h"
#include "roomcore/teacherboardmanager.h"
#include "roomcore/teacherpushwebmanager.h"
#include "roomcore/zrnetworkmanager.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkReply>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kActionPushWeb = 15;
constexpr int kActionEndPushWeb = 16;
const char kLocalInfoPath[] = "/resource/local/info";

qint64 nowSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

bool isChessAddress(const QString &url)
{
    const QString host = chessPageHost;
    if (url.contains(host + QLatin1String("/interactive/chess?"))
        || url.contains(host + QLatin1String("/interactive/zolpChess?")))
        return true;
    const QString configured = ConfigManager::getTestConfig(QStringLiteral("zolpChessUrl"));
    // The empty test matters: contains with an empty string is true for every address, so without
    // a configured value each link would count as chess.
    return !configured.isEmpty() && url.contains(configured);
}

} // namespace

PushWebDialog::PushWebDialog(QWidget *parent, bool showPreview)
    : TDialog(parent, true)
    , m_showPreview(showPreview)
{
    setObjectName(WindowName::PushWebDialog);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    buildForm(showPreview);
    setScaledFixedSize(400, 335);
    setScaledQss(QStringLiteral(":/qss/PushWebDialog"));
    const QString pageStyle
        = scaleStyleSheet(readStyleSheetFile(QStringLiteral(":/qss/PushWebDialog")));
    m_pages->widget(0)->setStyleSheet(pageStyle);
    m_pages->widget(1)->setStyleSheet(pageStyle);

    m_pushTimer.setInterval(1000);
    connect(&m_pushTimer, &QTimer::timeout, this, &PushWebDialog::updatePushTime);

    TeacherPushWebManager *manager = TeacherPushWebManager::instance();
    // The flag changes before the signal, so a slot that reads it sees the new state; the
    // destructor keeps the same order.
    manager->pushWebDialogShown = true;
    emit manager->sigShowPushWeb(true);
    loadPresetLinks();
}

PushWebDialog::~PushWebDialog()
{
    TeacherPushWebManager *manager = TeacherPushWebManager::instance();
    manager->pushWebDialogShown = false;
    emit manager->sigShowPushWeb(false);
}

void PushWebDialog::buildForm(bool showPreview)
{
    auto *root = new DialogFrame(this, tr("title"));
    connectClose(root->closeButton());

    m_pages = named(new QStackedWidget(this), "stackedWidget");
    m_pages->addWidget(buildChoosePage());
    m_pages->addWidget(buildPushedPage());
    m_pages->setCurrentIndex(0);
    root->addWidget(m_pages);
    m_preview->setVisible(showPreview);
}

QWidget *PushWebDialog::buildChoosePage()
{
    auto *page = named(new QWidget(m_pages), "widget");
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_list = named(new QListWidget(page), "list");
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSpacing(px(2));
    layout->addWidget(m_list);
    // loadPresetLinks takes this spacer out by its index 1, so nothing may be inserted before it
    // without changing that number.
    layout->addSpacerItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto *panel = named(new QWidget(page), "panel1");
    m_choosePanel = new QVBoxLayout(panel);
    m_choosePanel->setContentsMargins(px(20), px(24), px(20), px(20));
    m_choosePanel->setSpacing(0);
    m_choosePanel->addWidget(named(new QLabel(tr("fillURL"), panel), "label_2"));
    m_url = named(new QLineEdit(panel), "url");
    m_choosePanel->addWidget(m_url);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_preview = named(new QPushButton(tr("preview"), panel), "btnPreview");
    m_send = named(new QPushButton(tr("send"), panel), "btnSend");
    buttons->addWidget(m_preview);
    buttons->addWidget(m_send);
    m_choosePanel->addLayout(buttons);
    layout->addWidget(panel);
    connect(m_preview, &QPushButton::clicked, this, &PushWebDialog::onPreviewClicked);
    connect(m_send, &QPushButton::clicked, this, &PushWebDialog::onSendClicked);
    return page;
}

QWidget *PushWebDialog::buildPushedPage()
{
    auto *page = named(new QWidget(m_pages), "panel2");
    page->setContentsMargins(px(20), px(24), px(20), px(20));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pushedTitle = named(new QLineEdit(page), "content2");
    m_pushedTitle->setReadOnly(true);
    m_pushedTitle->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_pushedTitle);
    auto *time = named(new QLabel(tr("time"), page), "time");
    time->setAlignment(Qt::AlignCenter);
    layout->addWidget(time);

    auto *clock = new QHBoxLayout;
    clock->setSpacing(4);
    clock->addStretch();
    const auto field = [page](const char *name) {
        auto *label = named(new QLabel(QStringLiteral("00"), page), name);
        label->setAlignment(Qt::AlignCenter);
        return label;
    };
    const auto colon = [page](const char *name) {
        auto *label = named(new QLabel(tr(":"), page), name);
        label->setFixedHeight(px(20));
        return label;
    };
    m_hour = field("time_hour");
    m_minute = field("time_min");
    m_second = field("time_second");
    clock->addWidget(m_hour);
    clock->addWidget(colon("label_5"));
    clock->addWidget(m_minute);
    clock->addWidget(colon("label_4"));
    clock->addWidget(m_second);
    clock->addStretch();
    layout->addLayout(clock);
    layout->addSpacerItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *end = named(new QPushButton(tr("end"), page), "btnEnd");
    end->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(end, 0, Qt::AlignHCenter);
    connect(end, &QPushButton::clicked, this, &PushWebDialog::endPush);
    return page;
}

// Fills m_links and the list in the same order, because currentSelection uses the selected row as
// the index into m_links. Sorting or filtering only one of them would push the wrong page.
void PushWebDialog::loadPresetLinks()
{
    const auto model = DataCenter::instance()->getClassroomModel();
    if (model) {
        for (const auto &page : model->pushPages) {
            QString url = page.url;
            // Gives each address recognised as chess a fresh random id whenever the dialog is
            // built; other addresses are only trimmed.
            setChessUrlParam(url, QStringLiteral("id"),
                             QString::number(QRandomGenerator::global()->generate()));
            m_links.append({ url, page.title });
        }
    }
    QFont font = m_list->font();
    font.setPointSize(11);
    for (const Link &link : qAsConst(m_links)) {
        auto *item = new QListWidgetItem(link.second, m_list);
        item->setFont(font);
    }
    if (m_links.isEmpty()) {
        // No presets: the list goes and its space moves under the address.
        m_list->hide();
        auto *outer = static_cast<QVBoxLayout *>(m_list->parentWidget()->layout());
        // Index 0 is the list, even though hidden, and 1 the spacer. takeAt gives up ownership and
        // insertItem passes it on; position 2 lies behind the label and the address field, before
        // the buttons.
        QLayoutItem *spacer = outer->takeAt(1);
        m_choosePanel->insertItem(2, spacer);
    } else {
        m_list->setCurrentRow(0);
    }
}

// Sets one query parameter in place and keeps the fragment at the end. With key id and value 7, a
// chess address ending in ?id=1&x=2#top ends in ?id=7&x=2#top; without an id, ?x=2#top becomes
// ?x=2&id=7#top. The trimming applies to every address, even when nothing else changes.
void PushWebDialog::setChessUrlParam(QString &url, const QString &key, const QString &value)
{
    url = url.trimmed();
    if (key.isEmpty() || !isChessAddress(url))
        return;
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(value));
    // A fragment comes after the query, so it is split off first; a parameter appended behind #
    // would not be part of the query.
    const int fragmentAt = url.indexOf(QLatin1Char('#'));
    QString fragment = fragmentAt >= 0 ? url.mid(fragmentAt) : QString();
    QString address = fragmentAt >= 0 ? url.left(fragmentAt) : url;
    // A parameter starts after "?" or "&"; its value runs to the next "&".
    const QRegularExpression pattern(QStringLiteral("([?&])") + QRegularExpression::escape(key)
                                     + QStringLiteral("=[^&]*"));
    // The leading ? or & keeps a key of id from matching inside uid=5.
    if (address.contains(pattern)) {
        // Replaces every match and puts the captured ? or & back. Percent-encoding leaves no
        // backslash in the value that could be read as a reference to a group.
        address.replace(pattern, QStringLiteral("\\1") + key + QLatin1Char('=') + encoded);
    } else {
        address += address.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
        address += key + QLatin1Char('=') + encoded;
    }
    url = address + fragment;
}

// Needs both tests: QUrl in tolerant mode also accepts text without a scheme, such as page.html,
// which only the prefix check turns away.
bool PushWebDialog::isPushableUrl(const QString &url)
{
    return QUrl(url, QUrl::TolerantMode).isValid()
        && (url.startsWith(QLatin1String("https://")) || url.startsWith(QLatin1String("http://")));
}

// Typed text wins over the selected preset and gets a fixed title. With neither, the empty pair
// comes back and isValidUrl refuses it with a message.
PushWebDialog::Link PushWebDialog::currentSelection() const
{
    if (m_url->text().isEmpty()) {
        const int row = m_list->currentRow();
        if (row >= 0 && row < m_links.size())
            return m_links.at(row);
        return {};
    }
    return { m_url->text(), tr("PushWeb") };
}

bool PushWebDialog::isValidUrl(const QString &url, bool showMessage)
{
    if (isPushableUrl(url))
        return true;
    if (!showMessage)
        return false;
    ConfirmDialog message(this, tr("the entered link is invalid, please re-enter"), tr("ok"));
    message.setBackgroundColor(Qt::white);
    message.setStyleSheet(message.styleSheet()
                          + QStringLiteral("#frame{border: 1px solid #CCCCCC;}"));
    // Zero delay defers the call until exec runs its event loop, by which time the message has
    // been shown. With the message as context, the call is dropped if the message is destroyed
    // earlier.
    QTimer::singleShot(0, &message, [] {
        if (IScreenLayer *layer = WindowsManager::instance()->screenLayer())
            layer->updateExcludeWindows();
    });
    message.exec();
    return false;
}

void PushWebDialog::onPreviewClicked()
{
    const Link choice = currentSelection();
    if (isValidUrl(choice.first, true))
        requestLocalInfo(choice.first, choice.second, true);
}

void PushWebDialog::onSendClicked()
{
    const Link choice = currentSelection();
    if (!isValidUrl(choice.first, true))
        return;
    // One push at a time: the button waits for the server's answer.
    m_send->setEnabled(false);
    requestLocalInfo(choice.first, choice.second, false);
}

// Asks the class server about the page and passes the answer to onLocalInfo. The address and title
// are captured by value, so editing the field meanwhile cannot change what is pushed.
void PushWebDialog::requestLocalInfo(const QString &url, const QString &title, bool preview)
{
    // Brings the address into a fully encoded form for the query: a space, for example, becomes
    // %20. Only the request uses it; url goes on unchanged.
    const QString page = QUrl(url, QUrl::TolerantMode).toString(QUrl::FullyEncoded);
    const QUrl request = classServerUrl(QLatin1String(kLocalInfoPath), { { "url", page } });
    qInfo().noquote() << "begin request local path: " + url;
    QPointer<PushWebDialog> self(this);
    ZRNetworkManager::instance()->get(
        QNetworkRequest(request), [self, url, title, preview](QNetworkReply *reply) {
            const ClassServerReply answer = ClassServerReply::read(reply);
            qInfo().noquote() << "request local path: " + QString::fromUtf8(answer.body);
            if (answer.status == ClassServerReply::Status::NetworkError) {
                qWarning().noquote() << "request local path failed,url:" + reply->url().toString()
                        + "," + QString::number(answer.networkError) + "," + answer.message;
            } else if (!answer.ok()) {
                qWarning().noquote() << "request local path failed:" << answer.reason();
            }
            if (self)
                self->onLocalInfo(answer, url, title, preview);
        });
}

void PushWebDialog::onLocalInfo(const ClassServerReply &reply, const QString &url,
                                const QString &title, bool preview)
{
    // The dialog was closed while the answer was on its way: the push has ended already.
    if (m_ended)
        return;
    if (reply.ok()) {
        applyPush(url, title, reply.data, preview);
        return;
    }
    // A failed preview leaves the send button alone: it may be off for a send still waiting for
    // its answer.
    if (preview) {
        showToast(tr("preview failed: %1").arg(reply.reason()), this);
        return;
    }
    // Undoes the lock set in onSendClicked; after a success it stays locked, as the dialog moves
    // to the second page.
    m_send->setEnabled(true);
    showToast(tr("push failed: %1").arg(reply.reason()), this);
}

void PushWebDialog::applyPush(const QString &url, const QString &title, const QJsonObject &data,
                              bool preview)
{
    m_currentUrl = url;
    if (preview) {
        emit onPreviewWeb(url, title, data);
        EventTracting::sendClientcommonEvent(QStringLiteral("PushWebPreview"), QString());
        return;
    }
    // Must precede the registration: it sets m_pushStartTime, which is passed on in the next line.
    showPushPage(title);
    TeacherPushWebManager::instance()->setWebInfoWithLocal(url, title, data, m_pushStartTime);
    TeacherBoardManager::instance()->clearPPTAuth();
    qInfo().noquote() << "pushweb url: " + url + "," + title;
    ActionTracting::instance()->sendTeacherAction(kActionPushWeb, QString(), url);
    EventTracting::sendClientcommonEvent(
        QStringLiteral("PushWebSend"),
        QStringLiteral("type=%1").arg(m_showPreview ? QStringLiteral("Courseware")
                                                    : QStringLiteral("Screensharing")));
}

void PushWebDialog::showPushPage(const QString &title)
{
    setScaledFixedSize(400, 278);
    m_pushedTitle->setText(title);
    m_pages->setCurrentIndex(1);
    m_pushStartTime = nowSeconds();
    // Draws the clock at once, since the first timer tick comes only a second later.
    updatePushTime();
    m_pushTimer.start();
}

void PushWebDialog::updatePushTime()
{
    // If the system clock is set back the difference can be negative; it then counts as zero. For
    // 3725 seconds the lines below give 1 hour, (3725 - 3600) / 60 = 2 minutes and 3725 % 60 = 5
    // seconds, shown as 01:02:05.
    const qint64 elapsed = std::max<qint64>(nowSeconds() - m_pushStartTime, 0);
    const qint64 hours = elapsed / 3600;
    const qint64 minutes = (elapsed - hours * 3600) / 60;
    const qint64 seconds = elapsed % 60;
    m_hour->setText(QStringLiteral("%1").arg(hours, 2, 10, QLatin1Char('0')));
    m_minute->setText(QStringLiteral("%1").arg(minutes, 2, 10, QLatin1Char('0')));
    m_second->setText(QStringLiteral("%1").arg(seconds, 2, 10, QLatin1Char('0')));
}

void PushWebDialog::restorePush(const QString &url, const QString &title, qint64 startTime)
{
    if (!isValidUrl(url, false) || startTime <= 0)
        return;
    m_url->setText(url);
    showPushPage(title);
    // Written after showPushPage, which had put the current time there; the next tick shows the
    // true duration.
    m_pushStartTime = startTime;
}

void PushWebDialog::reject()
{
    endPush();
}

void PushWebDialog::endPush()
{
    if (m_ended)
        return;
    // Set before the signal, so a slot that closes the dialog again returns at the check above.
    m_ended = true;
    m_pushTimer.stop();
    emit onExit();
    ActionTracting::instance()->sendTeacherAction(kActionEndPushWeb, QString(), m_currentUrl);
    m_currentUrl.clear();
    TeacherPushWebManager::instance()->clearInfo();
    // The base version closes the dialog; the override here would come back to endPush and stop at
    // m_ended.
    TDialog::reject();
}
