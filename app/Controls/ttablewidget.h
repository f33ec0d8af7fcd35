#pragma once

#include "app/Controls/tscaled.h"

#include <QSize>
#include <QTableWidget>

// Table that shows a centred picture while it has no rows.
class TTableWidget : public TScaled<QTableWidget>
{
    Q_OBJECT

public:
    explicit TTableWidget(QWidget *parent = nullptr);

    // size is in 96-dpi pixels; above a DPI factor of 1 the "@2x" variant is used.
    void setEmptyImage(const QString &path, const QSize &size);

signals:
    void sigMouseHover(bool hover);

protected:
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_emptyImage;
    QSize m_emptyImageSize;
};
