/*
 * Stores image paths and tooltips per state number; setState loads those of one state into the
 * DButton slots. The setters only fill the maps, so a change to the current state shows after the
 * next setState.
 */
#include "BaseWidgets/dstatebutton.h"

DStateButton::DStateButton(QWidget *parent)
    : DButton(parent)
{
    connect(this, &DStateButton::clicked, this, &DStateButton::onClicked);
}

void DStateButton::setStateBgNormalImage(int state, const QString &path)
{
    m_normalImages[state] = path;
}

void DStateButton::setStateBgHoverImage(int state, const QString &path)
{
    m_hoverImages[state] = path;
}

void DStateButton::setStateBgDownImage(int state, const QString &path)
{
    m_downImages[state] = path;
}

void DStateButton::setStateBgDisabledImage(int state, const QString &path)
{
    m_disabledImages[state] = path;
}

void DStateButton::setStateTooltip(int state, const QString &text)
{
    m_tooltips[state] = text;
}

void DStateButton::setState(int state)
{
    // Until the first call this is -1, and a click reports that.
    m_currentState = state;
    const QString normal = m_normalImages[state];
    setBgNormalImage(normal);
    // value() supplies the normal path when the state has no entry of its own.
    setBgHoverImage(m_hoverImages.value(state, normal));
    setBgDownImage(m_downImages.value(state, normal));
    setBgDisabledImage(m_disabledImages.value(state, normal));
    setToolTip(m_tooltips.value(state));
    update();
}

void DStateButton::onClicked()
{
    emit stateClicked(m_currentState);
}
