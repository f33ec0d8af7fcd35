#include "BaseWidgets/dpagenavigator.h"
#include "paths/testpaths.h"
#include "roomcore/rtcpersonpicture.h"

#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QtTest>

namespace {

// The folders of the shipped program whose sources and style sheets name resources.
const char *const kFolders[]
    = { "app", "BaseWidgets", "Canvas", "Dialogs", "Forms", "platform", "resources" };

struct Reference
{
    QString path;
    QString file;
};

// Whole resource paths in a source: a quoted ":/..." or a style sheet's url(:/...).  Paths
// that are only a prefix (ending in "/" or "_", or filled in with %1) are left out: the
// code completes them.
QList<Reference> referencesIn(const QString &fileName)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"re((?:"|url\()(:/[A-Za-z0-9_./-]+)(?:"|\)))re"));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    QList<Reference> references;
    auto it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QString path = it.next().captured(1);
        if (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('_'))
            || path == QLatin1String(":/"))
            continue;
        references.append({ path, fileName });
    }
    return references;
}

} // namespace

class TstResourceReferences : public QObject
{
    Q_OBJECT
private slots:
    void everyNamedResourceIsBuiltIn();
    void everyBuiltInPictureLoads();
};

void TstResourceReferences::everyNamedResourceIsBuiltIn()
{
    // The widget library and Roomcore carry resources of their own: load them.
    QVERIFY(DPageNavigator::staticMetaObject.className());
    QVERIFY(RtcPersonPicture().hasPhoto());
    const QString root = TestPaths::sourceDir();
    QStringList missing;
    int seen = 0;
    for (const char *folder : kFolders) {
        QDirIterator it(root + QLatin1Char('/') + QLatin1String(folder),
                        { QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.qss") },
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            for (const Reference &reference : referencesIn(it.next())) {
                ++seen;
                // The web channel's script: Qt's own copy stands in for ours.
                if (reference.path.startsWith(QLatin1String(":/qtwebchannel/"))
                    || reference.path == QLatin1String(":/js/res/default/js/qwebchannel.js"))
                    continue;
                if (!QFile::exists(reference.path))
                    missing.append(reference.path + QLatin1String(" (")
                                   + QDir(root).relativeFilePath(reference.file)
                                   + QLatin1Char(')'));
            }
        }
    }
    QVERIFY2(seen > 100, qPrintable(QStringLiteral("only %1 references found").arg(seen)));
    missing.removeDuplicates();
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
}

void TstResourceReferences::everyBuiltInPictureLoads()
{
    QVERIFY(DPageNavigator::staticMetaObject.className());
    QStringList broken;
    int pictures = 0;
    QDirIterator it(QStringLiteral(":/"),
                    { QStringLiteral("*.png"), QStringLiteral("*.gif"), QStringLiteral("*.svg") },
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.startsWith(QLatin1String(":/qt-project.org/")))
            continue;
        ++pictures;
        if (path.endsWith(QLatin1String(".gif"))) {
            // An animation: more than one frame, each readable.
            QImageReader reader(path);
            int frames = 0;
            while (reader.canRead() && !reader.read().isNull())
                ++frames;
            if (frames < 2)
                broken.append(path + QStringLiteral(" (%1 frames)").arg(frames));
        } else if (QImageReader(path).read().isNull()) {
            broken.append(path);
        }
    }
    QVERIFY(pictures > 50);
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TstResourceReferences)
#include "tst_resourcereferences.moc"
