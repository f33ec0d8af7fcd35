#pragma once

#include "roomcore/roomcore_global.h"

#include <QMetaType>
#include <QString>

// The slide deck of the class.
class ROOMCORE_EXPORT PPTInfo
{
public:
    int resourceId = 0; // below 1: no deck
    int skipSeconds = 60; // until the loading page offers to skip
    int timeoutSeconds = 300; // download time-out
    int noteFlag = 0; // 1: request the slide notes (cloud decks)
    QString name;
    QString playerUrl;
    QString packageUrl; // zip package of the deck; empty when there is none
    QString deckFolder; // folder name of the deck
    QString localFolder; // unpacked local folder
    QString imageUrl; // prefix of the slide images
    int localDeck = 0; // 1: a local deck file is in use
};

Q_DECLARE_METATYPE(PPTInfo)
