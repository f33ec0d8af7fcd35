#pragma once

#include <QListWidget>
#include <QPointer>
#include <QVector>

// The chat page's list of messages: one row per message, shown by a widget of its own whose
// size is the row's size.  Qt's list places every row's widget again whenever anything
// moves (each row added or removed lays every row out and places all their widgets, at
// some tens of microseconds a row): this one places only the widgets of the rows in view
// and keeps the others hidden until they come into view, and the rows added or removed in
// one turn of the event loop are laid out once.  Rows come and go through insertRowWidget
// and removeFirstRows only.
class ChatMessageList : public QListWidget
{
    Q_OBJECT
public:
    explicit ChatMessageList(QWidget *parent = nullptr);

    // A row showing the widget, at row or at the end for -1.  The list takes the widget.
    void insertRowWidget(int row, QWidget *widget);
    // The first count rows leave, and their widgets are deleted now.
    void removeFirstRows(int count);

    void doItemsLayout() override;

protected:
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    void updateEditorGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void placeRowsInView();
    // The first row that reaches into the viewport (count() when none does).
    int firstRowInView() const;

    // The widgets the last placement showed; every other row widget is hidden.
    QVector<QPointer<QWidget>> m_shown;
    // Rows came or went and the layout that follows has not run yet.
    bool m_layoutPending = false;
};
