/*
 * Prepares a screenshot program: look, translations and output folder. Missing translations are
 * only reported and the run goes on, while a folder that can't be made comes back as an empty
 * optional for the caller to handle.
 */
#include "screenshots/screenshotsetup.h"

#include "app/Controls/appstyle.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>

namespace ScreenshotSetup {

void installApplicationStyle(QApplication &app)
{
    AppStyle::setApplicationStyle();
    AppStyle::installStyleSheet(app);
}

void installTranslations(QApplication &app)
{
    // installTranslator does not take ownership, so the application is the parent and keeps the
    // translator alive while texts are looked up.
    auto *translator = new QTranslator(&app);
    const QString translations
        = QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
    if (translator->load(QStringLiteral("TarvinClass_zh_CN"), translations))
        QCoreApplication::installTranslator(translator);
    else
        std::printf("no translation in %s\n", qPrintable(translations));
    // Qt's own words (the file dialog), as the program loads them.
    auto *qtTranslator = new QTranslator(&app);
    // Qt searches the translator installed last first, so this one is asked before the program's
    // own.
    if (qtTranslator->load(QStringLiteral("qtbase_zh_CN"),
                           QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTranslator);
    else
        std::printf("no Qt translation qtbase_zh_CN\n");
}

std::optional<QDir> outputFolder(int argc, char *argv[])
{
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : QDir::current().filePath(QStringLiteral("screenshots"));
    QDir folder(path);
    // Making "." creates the folder itself with any missing parents, and succeeds when it already
    // exists.
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(path));
        return std::nullopt;
    }
    return folder;
}

} // namespace ScreenshotSetup
