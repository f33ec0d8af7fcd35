#pragma once

#include <QTabWidget>

class PageWidget;
class QPushButton;

// The tab bar over the board's pages.  Every tab carries its page id as tab data; callers
// speak of tabs by id only.  The teacher gets an add button after the last tab and close
// buttons on the pages that may be closed.
class BoardTabWidget : public QTabWidget
{
    Q_OBJECT
public:
    explicit BoardTabWidget(PageWidget *parent);

    // Adds the page under its id (ignored for an id that is not a page kind or is already
    // present); the slide deck (11) goes first, every other page last.
    void addPage(int id, QWidget *page, const QString &title);
    void renameTab(int id, const QString &title);
    // The id of the current tab; 0 without tabs.
    int currentTabId() const;
    bool hasTab(int id) const;
    // Index of the tab of that id; 0 when there is none (test hasTab first).
    int indexOfTab(int id) const;
    void removePage(int id);
    // Selects the tab; selecting the current one again still announces it.
    void setCurrentTab(int id);
    // The title the tab shows in full (its tooltip's text); empty without that tab.
    QString tabTitle(int id) const;

signals:
    void onChangeTabPage(int id);
    void onTabCloseRequested(int id);
    void onTabBarClicked(int id);
    void sigAddNewTab();

public slots:
    void changeTabPage(int index);
    void closeTabPageRequest(int index);
    void clickTabBar(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutAddButton();
    void placeRow();
    int idAt(int index) const;

    QPushButton *m_addButton = nullptr;
    // The teacher's row of tabs, across the whole width under the tabs and the add button:
    // the row takes the bar's colour, so that only the shown tab is white like its page.
    QWidget *m_row = nullptr;
};
