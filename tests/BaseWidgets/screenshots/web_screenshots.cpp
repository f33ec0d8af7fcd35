// Renders the cloud-disk dialog with the class material's cloud disk in it, a web view that gave up
// after its page crashed too often, and the teacher's slide module playing the demo deck with its
// navigator, to PNG files named after the DPI factor of the run
// ("CloudDiskDialog_x1.5.png"), with the application style sheet as start-up installs it.
// Usage: web_screenshots <output folder>

#include "BaseWidgets/dwebengineview.h"
#include "BaseWidgets/dwebpagepolicy.h"
#include "Forms/Board/PPT/pptjsbridgeispring.h"
#include "Forms/Board/PPT/pptmodule.h"
#include "Dialogs/CloudDiskDialog/clouddiskdialog.h"
#include "app/Controls/dpiutil.h"
#include "screenshots/screenshotcamera.h"
#include "screenshots/screenshotsetup.h"
#include "utilcore/pathutil.h"

#include "roomcore/datacenter.h"
#include "roomcore/usermanager.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// A page in the manner of the cloud disk: a tool strip and a few files.
const char kCloudPage[] = R"(<html><head><meta charset="utf-8"><style>
body { margin: 0; font-family: sans-serif; background: #272142; color: #fff; }
.bar { display: flex; gap: 12px; padding: 14px 20px; background: #302a55; }
.bar span { padding: 6px 16px; border-radius: 16px; background: #3f396e; font-size: 13px; }
.bar span.main { background: #ef9035; }
table { width: 100%; border-collapse: collapse; font-size: 13px; }
td, th { text-align: left; padding: 10px 20px; border-bottom: 1px solid #3b3366; }
th { color: #a9a4cc; font-weight: normal; }
</style></head><body>
<div class="bar"><span class="main">上传文件</span><span>新建文件夹</span></div>
<table><tr><th>名称</th><th>大小</th><th>修改时间</th></tr>
<tr><td>第三单元 分数的意义.pptx</td><td>12.4 MB</td><td>2024-03-02</td></tr>
<tr><td>课堂练习.pdf</td><td>860 KB</td><td>2024-03-01</td></tr>
<tr><td>实验视频.mp4</td><td>48.2 MB</td><td>2024-02-27</td></tr>
</table></body></html>)";

bool loaded(DWebEngineView *view)
{
    QSignalSpy finished(view, &DWebEngineView::loadFinished);
    return finished.wait(30000) && finished.first().first().toBool();
}

void shootCloudDisk(ScreenshotCamera &camera, const QString &page)
{
    QDir().mkpath(PathUtil::getClassAppDataDir());
    QFile config(QDir(PathUtil::getClassAppDataDir()).filePath(QStringLiteral("testconfig.ini")));
    if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        camera.fail();
        return;
    }
    config.write("cloudUrl=" + QUrl::fromLocalFile(page).toString().toUtf8() + "\n");
    config.close();

    auto *dialog = new CloudDiskDialog;
    auto *view = dialog->findChild<DWebEngineView *>();
    dialog->show();
    const bool ok = view && QTest::qWaitForWindowExposed(dialog) && loaded(view);
    QTest::qWait(500);
    if (ok)
        camera.save(dialog->grab().toImage(), QStringLiteral("CloudDiskDialog"));
    else
        camera.fail();
    delete dialog;
}

void shootFailedPage(ScreenshotCamera &camera, const QString &page)
{
    DWebEngineView view(true);
    view.resize(static_cast<int>(480 * DpiUtil::factor()),
                static_cast<int>(300 * DpiUtil::factor()));
    view.show();
    view.open(QUrl::fromLocalFile(page));
    if (!QTest::qWaitForWindowExposed(&view) || !loaded(&view)) {
        camera.fail();
        return;
    }
    // A render process that keeps crashing.
    for (int crash = 0; crash <= DWebEngineView::kMaxCrashReloads; ++crash)
        emit view.findChild<QWebEngineView *>()->page()->renderProcessTerminated(
            QWebEnginePage::CrashedTerminationStatus, 11);
    QTest::qWait(500);
    camera.save(view.grab().toImage(), QStringLiteral("DWebEngineView_failed"));
}

// The teacher's slide module on the second slide of the demo deck, one step in.
void shootSlideDeck(ScreenshotCamera &camera)
{
    UserManager::instance()->setRole(1);
    auto model = std::make_shared<ClassroomModel>();
    model->shapeIdBlockSize = 100;
    model->pptInfo.resourceId = 9001;
    model->pptInfo.playerUrl = QStringLiteral("qrc:/slides/demodeck/index.html");
    DataCenter::instance()->setClassroomModel(model);
    PPTModule module(nullptr, false);
    module.resize(static_cast<int>(640 * DpiUtil::factor()),
                  static_cast<int>(400 * DpiUtil::factor()));
    module.show();
    if (!QTest::qWaitForWindowExposed(&module)
        || !QTest::qWaitFor([&] { return module.isInited(); }, 30000)) {
        camera.fail();
        return;
    }
    module.bridge()->jumpToScene(1, 1);
    if (!QTest::qWaitFor([&] { return module.bridge()->currentStep() == 1; }, 30000)) {
        camera.fail();
        return;
    }
    QTest::qWait(800);
    camera.save(module.grab().toImage(), QStringLiteral("PPTModule_teacher"));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    DpiUtil::init();
    ScreenshotSetup::installApplicationStyle(app);
    const std::optional<QDir> folder = ScreenshotSetup::outputFolder(argc, argv);
    QTemporaryDir pages;
    QFile page(pages.filePath(QStringLiteral("cloud.html")));
    if (!folder || !page.open(QIODevice::WriteOnly))
        return 1;
    page.write(kCloudPage);
    page.close();
    // The pages' folders are local pages' folders, as the program's slides folder is: the
    // test page's and the class material's, whose cloud disk the dialog shows.
    const QDir material(qEnvironmentVariable("TARVIN_SOURCE_DIR")
                        + QStringLiteral("/resources/classmaterial"));
    DWebNavigationFilter localPages;
    localPages.setLocalFolders({ pages.path(), material.path() });
    DWebPagePolicy::setDefaultNavigationFilter(localPages);

    ScreenshotCamera camera(*folder, ScreenshotCamera::Backdrop::Plain);
    shootCloudDisk(camera, material.filePath(QStringLiteral("web/clouddisk/index.html")));
    shootFailedPage(camera, page.fileName());
    shootSlideDeck(camera);
    return camera.ok() ? 0 : 1;
}
