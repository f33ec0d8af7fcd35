#pragma once

#include "BaseWidgets/basewidgets_global.h"
#include "BaseWidgets/dbutton.h"

#include <QMap>
#include <QString>

// Button with caller-numbered states, each with its own images and tooltip. A click reports
// the current state; the owner decides whether and how the state changes.
class BASEWIDGETS_EXPORT DStateButton : public DButton
{
    Q_OBJECT

public:
    explicit DStateButton(QWidget *parent = nullptr);

    void setStateBgNormalImage(int state, const QString &path);
    // Hover, down and disabled images fall back to the state's normal image.
    void setStateBgHoverImage(int state, const QString &path);
    void setStateBgDownImage(int state, const QString &path);
    void setStateBgDisabledImage(int state, const QString &path);
    void setStateTooltip(int state, const QString &text);

    void setState(int state);
    int state() const { return m_currentState; }

signals:
    void stateClicked(int state);

public slots:
    void onClicked();

private:
    int m_currentState = -1;
    QMap<int, QString> m_normalImages;
    QMap<int, QString> m_hoverImages;
    QMap<int, QString> m_downImages;
    QMap<int, QString> m_disabledImages;
    QMap<int, QString> m_tooltips;
};
