#pragma once

#include "BaseWidgets/basewidgets_global.h"

#include <QPixmap>
#include <QPushButton>

#include <array>
#include <memory>

// Push button painted with one background image per visual state (normal, hover, down,
// disabled). A state without an image paints as an ordinary push button.
class BASEWIDGETS_EXPORT DButton : public QPushButton
{
    Q_OBJECT

public:
    enum VisualState {
        Normal = 0,
        Hover = 1,
        Down = 2,
        Disabled = 3,
    };

    explicit DButton(QWidget *parent = nullptr);
    // An image that is not given is the normal image.
    DButton(const QString &normal, QWidget *parent);
    DButton(const QString &normal, const QString &hover, QWidget *parent);
    DButton(const QString &normal, const QString &hover, const QString &down, QWidget *parent);
    DButton(const QString &normal, const QString &hover, const QString &down,
            const QString &disabled, QWidget *parent);
    ~DButton() override;

    void setBgNormalImage(const QString &path);
    void setBgHoverImage(const QString &path);
    void setBgDownImage(const QString &path);
    void setBgDisabledImage(const QString &path);

    // Stored and owned; the button does not paint them.
    void setIconNormalImage(const QString &path);
    void setIconHoverImage(const QString &path);
    void setIconDownImage(const QString &path);
    void setIconDisabledImage(const QString &path);

signals:
    void btnClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setVisualState(int state);

    int m_state = Normal;
    std::array<std::unique_ptr<QPixmap>, 4> m_bgImages;
    std::array<std::unique_ptr<QPixmap>, 4> m_iconImages;
};
