#pragma once

#include <QString>

#include <memory>

class ClassBroker;
class MqttTransport;

// A member's own transport to the class on the broker, in this process: null when the
// broker's address does not parse.
std::unique_ptr<MqttTransport> transportOf(const ClassBroker &broker, const QString &userId);
// Opens the transport and waits for it to have joined the class (10 s at most).
bool joins(MqttTransport *transport);
