// Makes one web view and prints what it holds: "engine=<0|1> notice=<0|1> opened=<0|1>"
// (a view of the web engine, the notice that web pages cannot be shown, whether loading
// the empty page was accepted; loaded only when there is no engine, so that no render
// process starts).  tst_dwebview runs it from folders that hold the libraries or not.

#include "BaseWidgets/dwebview.h"

#include <QApplication>
#include <QLabel>
#include <QUrl>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    DWebView view(true);
    bool engine = false;
    for (QWidget *child : view.findChildren<QWidget *>())
        engine = engine || child->inherits("QWebEngineView");
    const auto *notice = view.findChild<QLabel *>(QStringLiteral("webEngineMissingNotice"));
    const bool noticeShown = notice && notice->isVisibleTo(&view) && !notice->text().isEmpty();
    const bool opened = !engine && view.open(QUrl(QStringLiteral("about:blank")));
    std::printf("engine=%d notice=%d opened=%d\n", engine ? 1 : 0, noticeShown ? 1 : 0,
                opened ? 1 : 0);
    return 0;
}
