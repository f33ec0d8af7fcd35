#pragma once

#include "roomcore/icanvasmanager.h"
#include "roomcore/roomcore_global.h"

#include <QJsonObject>
#include <QString>

// The teacher's cursor on the board, as it travels ("cursor" messages of the board).
class ROOMCORE_EXPORT BoardCursor
{
public:
    QString name = QStringLiteral("cursor");
    bool visible = false;
    double x = 0.0;
    double y = 0.0;

    QJsonObject toJson() const;
    // Fields missing or of another kind keep the values of *this.
    BoardCursor readJson(const QJsonObject &json) const;
};

// The whiteboard pages.  Base of the teacher/student pair.
class ROOMCORE_EXPORT BoardManagerBase : public ICanvasManager
{
    Q_OBJECT
public:
    static BoardManagerBase *current();

signals:
    void SigAddDrawUidToast(const QString &userId, int x, int y);
    void OnSigRestoreCanvas(int offset, int x, int y);

protected:
    explicit BoardManagerBase();

    static const QString kCursorType;
};
