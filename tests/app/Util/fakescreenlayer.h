#pragma once

// A screen-share overlay for the tests of the window registry and the toasts: a plain
// top-level window named like the real one that writes down what it is asked to do.

#include "app/Util/iscreenlayer.h"

#include <QStringList>
#include <QWidget>

class FakeScreenLayer : public QWidget, public IScreenLayer
{
public:
    // calls outlives the overlay (the registry deletes it); each entry is one call, with
    // "shown" or "hidden" for the overlay's own visibility at that moment.
    explicit FakeScreenLayer(QStringList *calls)
        : m_calls(calls)
    {
        setObjectName(QStringLiteral("screenlayer"));
    }
    ~FakeScreenLayer() override { note("deleted"); }

    QWidget *widget() override { return this; }
    void showLayer() override { note("showLayer"); }
    void stopShare() override { note("stopShare"); }
    void updateExcludeWindows() override { note("updateExcludeWindows"); }

private:
    void note(const char *call)
    {
        m_calls->append(QString::fromLatin1(call)
                        + (isVisible() ? QStringLiteral(" shown") : QStringLiteral(" hidden")));
    }

    QStringList *m_calls;
};
