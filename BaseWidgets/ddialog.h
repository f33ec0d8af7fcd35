#pragma once

#include "BaseWidgets/basewidgets_global.h"

#include <QDialog>
#include <QString>

class QAbstractButton;
class QFrame;

// Frameless dialog base of the client: dragged by its title strip, with an optional
// nine-slice shadow border and a style sheet read from a file.
class BASEWIDGETS_EXPORT DDialog : public QDialog
{
    Q_OBJECT

public:
    enum ShadowType {
        WinShadow = 0,
        InnerShadow = 1,
    };
    Q_ENUM(ShadowType)

    explicit DDialog(QWidget *parent = nullptr, bool deleteOnClose = true);
    ~DDialog() override;

    // Sets the frame style text followed by the file's text as the style sheet.
    void setQss(const QString &path);

signals:
    // Emitted from the destructor only.
    void sigClose();

protected:
    QFrame *initShadowFrame(int w, int h, ShadowType type);
    const QString &frameStyleText() const { return m_frameStyle; }

    void connectClose(const QAbstractButton *button);
    void connectMin(const QAbstractButton *button);
    void connectMax(const QAbstractButton *button);

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

    // Whether a press at pos (dialog coordinates) starts a drag.
    virtual bool hittstTitlebar(const QPoint &pos);

private:
    int m_dragOffsetX = 0;
    int m_dragOffsetY = 0;
    QString m_frameStyle;
};
