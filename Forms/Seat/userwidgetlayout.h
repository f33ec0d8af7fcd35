#pragma once

#include <QLayout>
#include <QList>

// The layers of a seat tile, stacked in one rectangle: a fill entry covers the tile (or
// a band of it along an edge), any other entry keeps its size hint and sits against an
// edge or the centre, inset by its margins; entries may stack along an edge.
class UserWidgetLayout : public QLayout
{
public:
    explicit UserWidgetLayout(QWidget *parent = nullptr);
    ~UserWidgetLayout() override;

    void addLayer(QWidget *widget, Qt::Alignment alignment, bool fill, int horizontalMargin = 0,
                  int verticalMargin = 0, bool stackHorizontally = false,
                  bool stackVertically = false);

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    struct Entry
    {
        QLayoutItem *item = nullptr;
        Qt::Alignment alignment;
        bool fill = false;
        int horizontalMargin = 0;
        int verticalMargin = 0;
        bool stackHorizontally = false;
        bool stackVertically = false;
    };

    QList<Entry> m_entries;
};
