#pragma once

#include "BaseWidgets/basewidgets_global.h"

#include <QList>
#include <QWidget>

class QLabel;

// Page-number strip: previous, three blocks of page numbers with ellipses between them
// where pages are skipped, and next. The look comes from ":/qss/widget/Navigator".
class BASEWIDGETS_EXPORT DPageNavigator : public QWidget
{
    Q_OBJECT

public:
    explicit DPageNavigator(int blockSize = 3, QWidget *parent = nullptr);

    // Below 2 pages the strip hides itself; a new maximum starts again at page 1.
    void setMaxPage(int page);
    void setCurrentPage(int page, bool notify);

    int getCurrentPage() const { return m_currentPage; }
    int getMaxPage() const { return m_maxPage; }
    int getBlockSize() const { return m_blockSize; }

signals:
    void currentPageChanged(int page);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setBlockSize(int blockSize);
    void updatePageLabels();
    void goToPage(int page);
    QLabel *makeLabel(const QString &text);

    int m_blockSize = 3;
    int m_maxPage = 1;
    int m_currentPage = 1;
    QList<QLabel *> m_pageLabels;
    QLabel *m_previousLabel = nullptr;
    QLabel *m_nextLabel = nullptr;
    QLabel *m_leftEllipsis = nullptr;
    QLabel *m_rightEllipsis = nullptr;
    QWidget *m_blocks[3] = { nullptr, nullptr, nullptr };
};
