#pragma once

#include "utilcore_global.h"

#include <QString>

// Folders of the client's application data.  Every folder getter returns an absolute
// path that ends with the native separator (callers append file names directly) and
// creates the folder when it is missing.  All folders live under one root,
// <generic data location>/TarvinClass/, shared by the teacher and student instances.
class UTILCORE_EXPORT PathUtil
{
public:
    static QString getClassAppDataDir();
    static QString getClassAppDataLogDir();
    static QString getClassAppDataFenzLogDir();
    static QString getClassAppDataPptDir();
    static QString getClassAppDataVideoDir();
    static QString getClassAppDataPdfDir();
    static QString getClassAppDataPPTImageDir();
    static QString getClassAppDataChatImageDir();

    // The program's folder, without a trailing separator.
    static QString getBinDir();

    // Deletes a folder with all its content; true when nothing is left of it.
    static bool deleteDirectory(const QString &path);
};
