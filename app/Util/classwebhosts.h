#pragma once

#include <QString>
#include <QStringList>

class ClassroomModel;

// The hosts whose pages the class's slide view may show (DWebNavigationFilter's entries):
// the class server by its origin (scheme, host and port: another server of the same host,
// a local program at another port of 127.0.0.1, is not the class's), our own web services
// (each with its subdomains), and the origins of the slide addresses the room information
// names (the deck's player, package and images).
QStringList classWebHosts(const QString &classServerUrl, const ClassroomModel &room);
// The same for the class of this run (ConfigManager, DataCenter), and the teacher's
// embedded class server, once its key was heard (ClassAccessManager).
QStringList classWebHosts();
