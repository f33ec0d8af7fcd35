/*
 * Publishes where the slide deck stands and keeps what the channel brings back. The setters only
 * publish; the kept deck, slide and step change in onSyncMessage(), clearPPTStatus() and
 * resetState(). A follower passes deck, slide and step changes on to its page, while the other
 * kind reports slide changes alone. The answers to syncStatus() and requestPPTNote() come from the
 * event loop and read what is kept at that moment.
 */
#include "pptmanagerbase.h"

#include "rolepair.h"
#include "studentpptmanager.h"
#include "teacherpptmanager.h"

#include <QTimer>

namespace {

const QString kDeck = QStringLiteral("deck");
const QString kPage = QStringLiteral("page");
const QString kStep = QStringLiteral("step");

} // namespace

PPTManagerBase::PPTManagerBase(const QString &topic, bool follower)
    : ICanvasManager(topic)
    , m_follower(follower)
{
    // Where the deck stands is the teacher's word: a student's would move every member's
    // slides, and a deck's address is loaded into the slide view.
    for (const QString &type : { kDeck, kPage, kStep })
        setTeacherOnly(type);
    for (const QString &type : { kDeck, kPage, kStep })
        setStateKind(type);
}

void PPTManagerBase::syncStatus()
{
    journal("syncStatus");
    // The test runs when the timer fires, so several calls made before that still give one answer.
    // A follower without a deck leaves m_statusSent alone, so that a later call can answer once
    // the deck is known.
    QTimer::singleShot(0, this, [this] {
        if (m_statusSent || (m_follower && m_resourceId < 1))
            return;
        m_statusSent = true;
        emit onInitPPTControlStatus(m_url, m_name, m_resourceId, m_pageIndex, m_animationIndex);
    });
}

void PPTManagerBase::stopBoard()
{
    ICanvasManager::stopBoard();
    m_statusSent = false;
}

void PPTManagerBase::clearPPTStatus()
{
    journal("clearPPTStatus");
    // The deck itself stays; its slide and step go back to unknown, in the published state and in
    // the fields here.
    clearState(kPage, kPage);
    clearState(kStep, kStep);
    m_pageIndex = -2;
    m_animationIndex = -2;
}

void PPTManagerBase::setPPTUrl(const QString &url, int resourceId)
{
    journal("setPPTUrl", url, resourceId);
    publishDeck(url, QString(), resourceId);
}

void PPTManagerBase::publishDeck(const QString &url, const QString &name, int resourceId)
{
    publishState(kDeck, kDeck,
                 { { QStringLiteral("url"), url },
                   { QStringLiteral("name"), name },
                   { QStringLiteral("resourceId"), resourceId } });
}

void PPTManagerBase::setPageIndex(int pageIndex)
{
    journal("setPageIndex", pageIndex);
    publishState(kPage, kPage, { { kPage, pageIndex } });
}

void PPTManagerBase::setAnimationIndex(int animationIndex, bool jump)
{
    journal("setAnimationIndex", animationIndex, jump);
    publishState(kStep, kStep, { { kStep, animationIndex }, { QStringLiteral("jump"), jump } });
}

void PPTManagerBase::requestPPTNote(int resourceId)
{
    journal("requestPPTNote", resourceId);
    QTimer::singleShot(0, this, [this, resourceId] {
        bool any = false;
        // One note with text is enough and ends the loop; a note stored empty does not count.
        for (auto it = m_notes.cbegin(); it != m_notes.cend() && !any; ++it)
            any = it.key().first == resourceId && !it.value().isEmpty();
        emit sigReceivePPTNote(resourceId, any);
    });
}

void PPTManagerBase::onSyncMessage(const SyncMessage &message)
{
    const QJsonObject &body = message.body;
    if (message.type == kDeck) {
        const QString url = body.value(QStringLiteral("url")).toString();
        const int resourceId = body.value(QStringLiteral("resourceId")).toInt();
        // Another deck begins at slide 0, step 0, while the same deck sent again keeps its place:
        // on slide 4 of deck 7, a message for deck 7 leaves 4 and one for deck 9 gives 0.
        if (resourceId != m_resourceId) {
            m_pageIndex = 0;
            m_animationIndex = 0;
        }
        m_url = url;
        m_name = body.value(QStringLiteral("name")).toString();
        m_resourceId = resourceId;
        // The fields are set before the signal, so a slot called directly reads the new deck from
        // the getters.
        if (m_follower)
            emit onChangePPT(url, resourceId);
        return;
    }
    if (message.type == kPage) {
        // A body without a whole slide number gives -2, the unknown slide.
        m_pageIndex = body.value(kPage).toInt(-2);
        if (m_follower)
            emit onChangePageIndex(m_pageIndex);
        else
            emit sigPPTSlideChange(m_resourceId, m_pageIndex, m_name); // notes, slide strip
        return;
    }
    if (message.type == kStep) {
        m_animationIndex = body.value(kStep).toInt(-2);
        // A step that does not say whether it was a jump is passed on as one.
        if (m_follower)
            emit onChangeAnimationIndex(m_animationIndex,
                                        body.value(QStringLiteral("jump")).toBool(true));
        return;
    }
    ICanvasManager::onSyncMessage(message);
}

QString PPTManagerBase::getPPTSlideNote(int resourceId, int slide) const
{
    return m_notes.value(qMakePair(resourceId, slide));
}

void PPTManagerBase::setPPTSlideNote(int resourceId, int slide, const QString &note)
{
    m_notes.insert(qMakePair(resourceId, slide), note);
}

void PPTManagerBase::resetState()
{
    ICanvasManager::resetState();
    m_notes.clear();
    m_url.clear();
    m_name.clear();
    m_resourceId = 0;
    m_pageIndex = -2;
    m_animationIndex = -2;
    m_statusSent = false;
}

PPTManagerBase *PPTManagerBase::current()
{
    return rolePair<PPTManagerBase, TeacherPPTManager, StudentPPTManager>();
}
