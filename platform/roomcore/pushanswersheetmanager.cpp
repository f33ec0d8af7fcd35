/*
 * Provides the one answer sheet manager, built on first use, whose operations each leave a journal
 * entry without arguments.
 */
#include "pushanswersheetmanager.h"

PushAnswerSheetManager *PushAnswerSheetManager::instance()
{
    static PushAnswerSheetManager manager;
    return &manager;
}

PushAnswerSheetManager::PushAnswerSheetManager()
    : RoomManagerBase(QStringLiteral("answersheet"))
{ }

void PushAnswerSheetManager::stopSync()
{
    journal("stopSync");
}

void PushAnswerSheetManager::syncStatus()
{
    journal("syncStatus");
}
