#pragma once

#include <QLayout>
#include <QList>

// A layout that keeps its items in one ordered list and leaves placing them to subclasses.
// Unlike QLayout, hidden widgets still count: isEmpty() is true only without items.
class BaseLayout : public QLayout
{
public:
    explicit BaseLayout(QWidget *parent = nullptr);
    ~BaseLayout() override;

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int indexOf(QWidget *widget) const override;
    int count() const override;

    QSize sizeHint() const override;
    bool isEmpty() const override;

protected:
    QList<QLayoutItem *> m_items;
};
