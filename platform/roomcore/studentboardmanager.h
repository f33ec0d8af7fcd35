#pragma once

#include "roomcore/boardmanagerbase.h"
#include "roomcore/roomcore_global.h"

// A student's whiteboard.
class ROOMCORE_EXPORT StudentBoardManager : public BoardManagerBase
{
    Q_OBJECT
public:
    static StudentBoardManager *instance();

    // Whether the teacher has handed this student the pen (the last onChangePenAuth).
    bool isPenAuthorised() const { return m_penAuthorised; }

    void resetState() override;

signals:
    void onChangePenAuth(bool authorised, int index);
    void onChangeCursor(const QString &tool);
    void onChangeCursorPos(double x, double y);
    void onChangeCursorShow(bool visible);
    void onRestoreCursorStatus(bool visible, const QString &tool, double x, double y);

private:
    StudentBoardManager();

    bool m_penAuthorised = false;
};
