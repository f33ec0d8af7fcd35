// Renders the library's and the classroom's dialogs, toasts and controls to PNG files.
// Usage: dialog_screenshots <output folder>

#include "BaseWidgets/dcommonmessagebox.h"
#include "BaseWidgets/dpagenavigator.h"
#include "Forms/ClassRoom/Dialogs/confirmdialog.h"
#include "Forms/ClassRoom/Dialogs/exitappconfirmdialog.h"
#include "Forms/ClassRoom/Dialogs/focusmodedialog.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/qtoast.h"
#include "app/Controls/ttoast.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTest>

#include <cstdio>

namespace {

// A checkered backdrop shows where a window is translucent.
QImage onBackdrop(const QImage &window)
{
    const int margin = 16;
    QImage result(window.width() + 2 * margin, window.height() + 2 * margin, QImage::Format_ARGB32);
    QPainter painter(&result);
    const int cell = 8;
    for (int y = 0; y < result.height(); y += cell) {
        for (int x = 0; x < result.width(); x += cell) {
            const bool dark = ((x / cell) + (y / cell)) % 2 == 0;
            painter.fillRect(x, y, cell, cell,
                             dark ? QColor(150, 150, 150) : QColor(185, 185, 185));
        }
    }
    painter.drawImage(margin, margin, window);
    return result;
}

bool shoot(QWidget *widget, const QDir &folder, const QString &name)
{
    widget->show();
    if (!QTest::qWaitForWindowExposed(widget)) {
        std::fprintf(stderr, "%s: window never exposed\n", qPrintable(name));
        return false;
    }
    QTest::qWait(50);
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    const bool saved = onBackdrop(widget->grab().toImage()).save(path);
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
    widget->hide();
    return saved;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    DpiUtil::init();
    const QString outFolder = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                       : QDir::current().filePath(QStringLiteral("screenshots"));
    QDir folder(outFolder);
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(outFolder));
        return 1;
    }
    bool ok = true;

    DCommonMessageBox messageBox(
        nullptr, QStringLiteral("提示"), QStringLiteral("课件尚未保存，确定要关闭吗？"),
        QStringLiteral("确定"), QStringLiteral("取消"), QStringLiteral("保存"), QString(), false);
    ok = shoot(&messageBox, folder, QStringLiteral("DCommonMessageBox")) && ok;

    ConfirmDialog confirm(nullptr, QStringLiteral("确定要离开教室吗？"), QStringLiteral("离开"),
                          QStringLiteral("取消"), true);
    ok = shoot(&confirm, folder, QStringLiteral("ConfirmDialog")) && ok;

    ConfirmDialog single(nullptr, QStringLiteral("网络重连中..."), QStringLiteral("退出教室"),
                         QString(), true);
    single.setBackgroundColor(Qt::white);
    ok = shoot(&single, folder, QStringLiteral("ConfirmDialog_single_white")) && ok;

    FocusModeDialog focus(nullptr, QStringLiteral("专注模式"),
                          QStringLiteral("当前设备性能较弱，开启专注模式可以让上课更流畅"),
                          QStringLiteral("不再提醒"), QStringLiteral("专注模式"),
                          QStringLiteral("普通模式"), true);
    ok = shoot(&focus, folder, QStringLiteral("FocusModeDialog")) && ok;

    ExitAppConfirmDialog exitConfirm;
    ok = shoot(&exitConfirm, folder, QStringLiteral("ExitAppConfirmDialog")) && ok;

    auto *toast = new TToast();
    toast->setText(QStringLiteral("老师已开启全员禁言"));
    ok = shoot(toast, folder, QStringLiteral("TToast")) && ok;

    auto *pill = new QToast();
    pill->setText(QStringLiteral("网络状况不佳"), true);
    ok = shoot(pill, folder, QStringLiteral("QToast")) && ok;

    QWidget navigatorHost;
    navigatorHost.setStyleSheet(QStringLiteral("background: #FFFFFF;"));
    auto *navigator = new DPageNavigator(3, &navigatorHost);
    navigator->setMaxPage(20);
    navigator->setCurrentPage(9, false);
    navigatorHost.resize(560, 40);
    navigator->resize(560, 40);
    ok = shoot(&navigatorHost, folder, QStringLiteral("DPageNavigator")) && ok;

    delete toast;
    delete pill;
    return ok ? 0 : 1;
}
