#pragma once

#include "roomcore/roomcore_global.h"

#include <QHostAddress>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

// Where this member's ICE agent may send its connectivity checks: the addresses that the
// other members' candidates may name, in a candidate signal or in a session description.
// A rule names networks ("10.1.0.0/16", "fd00::/8", or one address alone) and may let every
// public address through (the server-reflexive and relayed candidates of members behind a
// NAT, in a class with STUN or TURN servers).  A rule that names nothing lets every address
// through.  A name (an mDNS ".local" name among them) is no address: a rule that restricts
// refuses it, since where it leads is known only once it is looked up.
class ROOMCORE_EXPORT RtcIceAddressRule
{
public:
    using Network = QPair<QHostAddress, int>;

    // Every address.
    RtcIceAddressRule() = default;
    // The networks given, and every public address when publicAddresses: nothing else
    // (networks that do not read let nothing in).
    RtcIceAddressRule(const QStringList &networks, bool publicAddresses);

    // An address and its prefix length; one address alone is a network of its own.  False
    // for anything else.
    static bool parseNetwork(const QString &text, Network *network = nullptr);
    // An address of the public internet: not private, shared (carrier NAT), loopback,
    // link-local, unique local, multicast, documentation, benchmarking or reserved.
    static bool isPublic(const QHostAddress &address);

    bool restricts() const { return m_restricts; }
    // Whether a candidate may name this address (as the candidate writes it).
    bool allows(const QString &address) const;

private:
    QVector<Network> m_networks;
    bool m_publicAddresses = false;
    bool m_restricts = false;
};
