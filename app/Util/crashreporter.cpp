#include "app/Util/crashreporter.h"

#include "app/Global/globalconstants.h"
#include "app/Util/appsettings.h"
#include "app/Util/commonhelper.h"
#include "app/Util/dumplogcollection.h"
#include "crashrpt/crashrpt.h"
#include "roomcore/configmanager.h"

#include <QApplication>
#include <QMessageBox>

#include <glog/logging.h>

namespace {
constexpr unsigned int kScreenshotMainWindowJpeg = 9;
constexpr int kScreenshotQuality = 95;
} // namespace

QString crashReportUrl(const QString &programFolder)
{
    QString base = ConfigManager::getTestConfig(QStringLiteral("crashUrl"), programFolder);
    if (base.isEmpty())
        base = AppSettings::crashServerUrl();
    return base + QLatin1String(AppSettings::kCrashUploadPath);
}

int installCrashReporter(const QString &reportFolder)
{
    // Made now, on the main thread: the crash callback only writes what it prepared.
    DumpLogCollection::instance();

    const QByteArray url = crashReportUrl(getAppPath()).toUtf8();
    const QByteArray folder = reportFolder.toLocal8Bit();
    CrInstallInfo info {};
    info.size = sizeof(info);
    info.appName = kAppName;
    info.appVersion = kAppVersion;
    info.url = url.constData();
    info.httpPriority = 1;
    info.smtpPriority = -1;
    info.mapiPriority = -1;
    info.flags = CR_INST_ALL_POSSIBLE_HANDLERS;
    info.reportFolder = folder.constData();
    if (crInstall(&info) != 0) {
        char error[256] = {};
        crGetLastErrorText(error, int(sizeof(error)));
        LOG(ERROR) << "crInstall error: " << error;
        if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
            QMessageBox::critical(nullptr, QStringLiteral("crInstall error"),
                                  QString::fromLocal8Bit(error), QMessageBox::Ok);
        }
        return 1;
    }
    crAddScreenshot(kScreenshotMainWindowJpeg, kScreenshotQuality);
    crSetCrashCallback(&onCrash, nullptr);
    return 0;
}

int onCrash(CrCrashCallbackInfo *info)
{
    // The record first: it only writes bytes, while logging may not survive a crash.
    DumpLogCollection::instance()->writeCrashRecord();
    LOG(ERROR) << "Create dump file:" << (info && info->reportFolder ? info->reportFolder : "")
               << "," << (info ? info->stage : 0);
    google::FlushLogFiles(google::GLOG_INFO);
    return 1;
}

void uninstallCrashReporter()
{
    crUninstall();
}
