#include "syncmanager.h"

#include "classaccessmanager.h"
#include "configmodel.h"
#include "datacenter.h"
#include "membermanagerbase.h"
#include "mqtttransport.h"
#include "syncaddress.h"
#include "syncchannel.h"
#include "usermanager.h"

#include <QDebug>

namespace {

// The codes the client knows: authentication failed, network, logged in elsewhere.
const int kAuthenticationFailed = -1004;
const int kNetworkError = -614;
const int kLoggedInElsewhere = -617;
const int kNoChannel = -1;

} // namespace

SyncManager *SyncManager::instance()
{
    static SyncManager manager;
    return &manager;
}

SyncManager::SyncManager()
{
    SyncChannel *channel = SyncChannel::instance();
    connect(channel, &SyncChannel::sigJoined, this, [this]() {
        m_joined = true;
        emit joinedFenzChannel();
    });
    connect(channel, &SyncChannel::sigLost, this, &SyncManager::fenzChannelInactive);
    connect(channel, &SyncChannel::sigRejoined, this, &SyncManager::fenzChannelActive);
    connect(channel, &SyncChannel::sigRefused, this, [this](int code) {
        // A broker whose certificate does not check out is no question of the
        // member's credentials.
        if (code == ISyncTransport::kServerNotTrusted)
            emit fenzChannelError(kNetworkError);
        else
            emit fenzServerError(kAuthenticationFailed);
    });
    connect(channel, &SyncChannel::sigTakenOver, this,
            [this]() { emit fenzChannelError(kLoggedInElsewhere); });
}

void SyncManager::joinChannel(const QString &channel)
{
    journal("joinChannel", channel);
    m_channel = channel;
    // The key to the teacher's class server is heard before any page of the class is
    // loaded from there.
    ClassAccessManager::instance();
    const QString address = DataCenter::instance()->getClassroomModel()->syncAddress;
    if (address.isEmpty()) {
        // The room has no broker: the members are all in this process.
        m_joined = true;
        emit joinedFenzChannel();
        return;
    }

    MqttTransport::Settings settings;
    QString error;
    if (!SyncAddress::parse(address, &settings.address, &error)) {
        qWarning().noquote() << "sync:" << error;
        emit fenzChannelError(kNoChannel);
        return;
    }
    settings.liveId = channel;
    settings.userId = UserManager::instance()->userId();
    settings.password = DataCenter::instance()->getConfigModel()->cookies;
    if (!MqttTransport::isUsable(settings, &error)) {
        qWarning().noquote() << "sync:" << error;
        emit fenzChannelError(kNoChannel);
        return;
    }
    SyncChannel *sync = SyncChannel::instance();
    sync->setTransport(std::make_unique<MqttTransport>(settings));
    MemberManagerBase::setLeaveAsLastWill();
    sync->open();
}

void SyncManager::leaveChannel()
{
    journal("leaveChannel");
    m_joined = false;
    m_channel.clear();
    // The client stops its managers only after the engine has left, when the link is
    // closed: the member's goodbye goes now, or the others would hear only the last will
    // of a lost link.
    MemberManagerBase::current()->sayGoodbye();
    SyncChannel::instance()->close();
}

void SyncManager::resetState()
{
    m_joined = false;
    m_channel.clear();
}
