/*
 * Builds a fixed set of labels once, three blocks of m_blockSize, and from then on only rewrites
 * their numbers and visibility in updatePageLabels. Clicks arrive through the event filter
 * installed on the labels and end in goToPage; the owner uses setMaxPage and setCurrentPage. The
 * current page stays between 1 and m_maxPage.
 */
#include "BaseWidgets/dpagenavigator.h"

#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QVariant>

namespace {

constexpr int kLabelSize = 30;

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

DPageNavigator::DPageNavigator(int blockSize, QWidget *parent)
    : QWidget(parent)
{
    // Has to precede the label loop: m_pageLabels is indexed as block * m_blockSize + i, so the
    // size must not change once the labels exist.
    setBlockSize(blockSize);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();

    m_previousLabel = makeLabel(QString());
    m_previousLabel->setProperty("leftpage", boolText(true));
    m_nextLabel = makeLabel(QString());
    m_nextLabel->setProperty("rightpage", boolText(true));
    m_leftEllipsis = makeLabel(QStringLiteral("..."));
    m_rightEllipsis = makeLabel(QStringLiteral("..."));
    for (QLabel *ellipsis : { m_leftEllipsis, m_rightEllipsis }) {
        // An invalid QVariant removes the property that makeLabel set, so the ellipses are not
        // styled as pages. Without the filter they do not react to clicks either.
        ellipsis->setProperty("page", QVariant());
        ellipsis->setProperty("separate", boolText(true));
        ellipsis->removeEventFilter(this);
    }

    for (int block = 0; block < 3; ++block) {
        m_blocks[block] = new QWidget(this);
        auto *blockLayout = new QHBoxLayout(m_blocks[block]);
        blockLayout->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < m_blockSize; ++i) {
            QLabel *label = makeLabel(QString::number(block * m_blockSize + i + 1));
            blockLayout->addWidget(label);
            m_pageLabels.append(label);
        }
    }

    layout->addWidget(m_previousLabel);
    layout->addWidget(m_blocks[0]);
    layout->addWidget(m_leftEllipsis);
    layout->addWidget(m_blocks[1]);
    layout->addWidget(m_rightEllipsis);
    layout->addWidget(m_blocks[2]);
    layout->addWidget(m_nextLabel);
    layout->addStretch();

    QFile file(QStringLiteral(":/qss/widget/Navigator"));
    if (file.open(QIODevice::ReadOnly)) {
        setStyleSheet(QString::fromUtf8(file.readAll()));
    }

    updatePageLabels();
    hide();
}

QLabel *DPageNavigator::makeLabel(const QString &text)
{
    auto *label = new QLabel(text, this);
    label->setFixedSize(kLabelSize, kLabelSize);
    label->setAlignment(Qt::AlignCenter);
    label->setProperty("page", boolText(true));
    label->installEventFilter(this);
    return label;
}

void DPageNavigator::setBlockSize(int blockSize)
{
    blockSize = qMax(blockSize, 3);
    // An odd size lets the middle block centre on the current page: 2 becomes 3, 4 becomes 5.
    if (blockSize % 2 == 0) {
        ++blockSize;
    }
    m_blockSize = blockSize;
}

void DPageNavigator::setMaxPage(int page)
{
    // Done before the early return, so visibility is right even when the maximum is unchanged.
    setVisible(page >= 2);
    page = qMax(page, 1);
    if (page == m_maxPage) {
        return;
    }
    m_maxPage = page;
    // Going back to page 1 emits no signal; the owner has to load that page itself.
    m_currentPage = 1;
    updatePageLabels();
}

void DPageNavigator::setCurrentPage(int page, bool notify)
{
    page = qBound(1, page, m_maxPage);
    if (page == m_currentPage) {
        return;
    }
    m_currentPage = page;
    updatePageLabels();
    if (notify) {
        emit currentPageChanged(m_currentPage);
    }
}

// Path for clicks: it notifies on each change and does not clamp, so the caller passes a page in
// range.
void DPageNavigator::goToPage(int page)
{
    if (page == m_currentPage) {
        return;
    }
    m_currentPage = page;
    updatePageLabels();
    emit currentPageChanged(m_currentPage);
}

void DPageNavigator::updatePageLabels()
{
    const int b = m_blockSize;
    const int m = m_maxPage;
    const int c = m_currentPage;
    m_leftEllipsis->hide();
    m_rightEllipsis->hide();

    auto mark = [c](QLabel *label, int page) {
        label->setText(QString::number(page));
        label->setProperty("currentPage", boolText(page == c));
        // Resetting the sheet makes the property selectors apply again.
        label->setStyleSheet(QStringLiteral("/**/"));
    };

    // More pages than labels: the outer blocks hold the first and last pages and the middle one
    // follows the current page. With b = 3 and m = 20, pages up to 5 give 1-6 ... 18-20.
    if (3 * b < m) {
        int middleStart = 0;
        if (c <= b + b / 2 + 1) {
            middleStart = b + 1;
            m_rightEllipsis->show();
        } else if (c >= m - b - b / 2) {
            // Near the end the middle block joins the last one: from page 16 on it starts at 20 -
            // 6 + 1 = 15, giving 1-3 ... 15-20.
            middleStart = m - 2 * b + 1;
            m_leftEllipsis->show();
        } else {
            // In between there are gaps on both sides: page 10 gives 1-3 ... 9-11 ... 18-20.
            middleStart = c - b / 2;
            m_leftEllipsis->show();
            m_rightEllipsis->show();
        }
        for (QWidget *block : m_blocks) {
            block->show();
        }
        for (int i = 0; i < b; ++i) {
            const int pages[3] = { i + 1, middleStart + i, m - b + 1 + i };
            for (int block = 0; block < 3; ++block) {
                QLabel *label = m_pageLabels.at(block * b + i);
                mark(label, pages[block]);
                label->show();
            }
        }
        return;
    }

    // Each page has its own label here and the surplus ones are hidden. With 4 pages and b = 3,
    // the second block shows only page 4 and the third disappears.
    for (int i = 0; i < m_pageLabels.size(); ++i) {
        QLabel *label = m_pageLabels.at(i);
        mark(label, i + 1);
        label->setVisible(i + 1 <= m);
    }
    for (int block = 0; block < 3; ++block) {
        bool anyShown = false;
        for (int i = 0; i < b; ++i) {
            // isHidden() reads the label's own flag; isVisible() would be false for all labels
            // while the strip itself is hidden.
            anyShown = anyShown || !m_pageLabels.at(block * b + i)->isHidden();
        }
        m_blocks[block]->setVisible(anyShown);
    }
}

bool DPageNavigator::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonRelease) {
        return QWidget::eventFilter(watched, event);
    }
    // Stays the current page at either end of the range, which goToPage ignores.
    int target = m_currentPage;
    if (watched == m_previousLabel) {
        target = qMin(qMax(m_currentPage - 1, 1), m_maxPage);
    } else if (watched == m_nextLabel) {
        target = qMin(m_currentPage + 1, m_maxPage);
    } else if (auto *label = qobject_cast<QLabel *>(watched); m_pageLabels.contains(label)) {
        target = qBound(1, label->text().toInt(), m_maxPage);
    }
    goToPage(target);
    return QWidget::eventFilter(watched, event);
}
