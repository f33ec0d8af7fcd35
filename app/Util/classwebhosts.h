#pragma once

#include <QString>
#include <QStringList>

class ClassroomModel;

// The hosts whose pages the class's slide view may show: the class server and our own web
// services (each with its subdomains), and the hosts of the slide addresses the room
// information names (the deck's player, package and images).
QStringList classWebHosts(const QString &classServerHost, const ClassroomModel &room);
// The same for the class of this run (ConfigManager, DataCenter).
QStringList classWebHosts();
