#pragma once

#include "app/Controls/baselayout.h"

#include <QList>
#include <QMargins>

// Stacks widgets inside one widget: the first fillCount items cover the whole contents
// rectangle (and are pinned to its size); every later item keeps its size hint and sits
// against an edge, a corner or the centre, inset by its own margins.
class FloatLayout : public BaseLayout
{
public:
    explicit FloatLayout(QWidget *parent = nullptr);
    ~FloatLayout() override;

    void setFillCount(int count);

    void addWidget(QWidget *widget, Qt::Alignment alignment, const QMargins &margins);
    void addLayout(QLayout *layout, Qt::Alignment alignment, const QMargins &margins);
    // index lies in [0, count()].
    void insertWidget(int index, QWidget *widget, Qt::Alignment alignment, const QMargins &margins);
    using QLayout::addWidget;

    void addItem(QLayoutItem *item) override;
    QLayoutItem *takeAt(int index) override;
    void setGeometry(const QRect &rect) override;

private:
    bool acceptsWidget(QWidget *widget) const;
    static QRect overlayGeometry(const QRect &cell, const QSize &hint, Qt::Alignment alignment);

    QList<QMargins> m_margins;
    int m_fillCount = 1;
};
