#pragma once

#include "app/Controls/dpiutil.h"
#include "app/Controls/formhelpers.h"

#include <QSize>
#include <QWidget>

// The scaled setters shared by every T-control: sizes are given in 96-dpi pixels and
// multiplied by DpiUtil::factor(). The int forms truncate; the QSize forms round.
template<class Base>
class TScaled : public Base
{
public:
    using Base::Base;

    void setScaledFixedSize(int w, int h) { this->setFixedSize(scaled(w), scaled(h)); }
    void setScaledFixedWidth(int w) { this->setFixedWidth(scaled(w)); }
    void setScaledFixedHeight(int h) { this->setFixedHeight(scaled(h)); }
    void setScaledMinimumSize(int w, int h) { this->setMinimumSize(scaled(w), scaled(h)); }
    void setScaledMinimumSize(const QSize &size) { this->setMinimumSize(size * DpiUtil::factor()); }
    void setScaledMaximumSize(const QSize &size) { this->setMaximumSize(size * DpiUtil::factor()); }
    void setScaledMinimumWidth(int w) { this->setMinimumWidth(scaled(w)); }
    void setScaledMaximumWidth(int w) { this->setMaximumWidth(scaled(w)); }
    void scaledResize(int w, int h) { this->resize(scaled(w), scaled(h)); }

    // Reads the style sheet, rescales its px values and sets it.
    void setScaledQss(const QString &path)
    {
        if (path.isEmpty()) {
            return;
        }
        this->setStyleSheet(scaleStyleSheet(readStyleSheetFile(path)));
    }

protected:
    static int scaled(int value) { return px(value); }
};
