/*
 * Declares a singleton room manager whose signals carry a PDF's name, page index and offset to
 * listeners; the private constructor makes instance() the way to reach it.
 */
#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"

// A student's view of the teacher's PDF document.
class ROOMCORE_EXPORT StudentPdfManager : public RoomManagerBase
{
    Q_OBJECT
public:
    static StudentPdfManager *instance();

    void stopSync();
    void syncStatus();

signals:
    void initPdfStatus();
    void addNewPdf();
    void nameChanged(const QString &name);
    void onPdfRemove();
    void pageIndexChanged(int index);
    void offsetChanged(double offset);

private:
    explicit StudentPdfManager();
};
