#pragma once

#include <QDateTime>
#include <QDir>
#include <QObject>
#include <QString>
#include <QStringList>

// Leaves a trace of a crash for the next start and sends the recent logs to the class
// servers.  The crash record ("dumpfile") is built ahead of time on the main thread
// (updateCrashRecord); the crash handler only writes its bytes, into the program folder or,
// where that is not writable, into the application-data folder.  The next start reads
// both places.
class DumpLogCollection : public QObject
{
    Q_OBJECT
public:
    static DumpLogCollection *instance();
    ~DumpLogCollection() override;

    // Rebuilds the record text from the room information, the user and the session; runs
    // when the room information arrives and before crash records are reported.
    void updateCrashRecord();
    // Writes the prepared record, replacing an earlier one: into a temporary file that is
    // then renamed, in the program folder, else in the application-data folder.  System
    // calls only, with paths made beforehand: called by the crash callback on the
    // crashing thread.
    static void writeCrashRecord();
    // Sends every stored record (of both places) as a "PCCrash" usage event, deletes the
    // files and, when one was sent, uploads the logs.  A file that cannot be deleted is not
    // sent, so that no record is sent twice.
    void reportCrashRecords();
    // Zips the recent logs and uploads them on Roomcore's worker thread.
    void uploadLogs(bool requested);
    // The work of uploadLogs, on the calling thread.  A failed or empty archive is not
    // uploaded; it is reported as an empty result.
    void zipAndUpload(bool requested);

    // Where a record goes: the program folder first, then the application-data folder.
    QStringList recordPaths() const;
    // Puts the record into other folders (the defaults are the program folder and the
    // application-data folder).  Only tests call it: a test program's own folder is the
    // build's, shared by every test running beside it, and the start-up that reads the
    // records from there cannot be run from another folder.
    void setRecordFolders(const QString &programFolder, const QString &dataFolder);

public slots:
    void onNotifyUploadLog();

private:
    DumpLogCollection();
    struct Prepared;
    void publish(const QByteArray &record);

    QString m_programFolder;
    QString m_dataFolder;
    QByteArray m_record;
    Prepared *m_slots = nullptr; // two, written alternately
    int m_nextSlot = 0;
};

// Zips every file below the sub-folders of `baseFolder` (or below `baseFolder` itself when
// the list is empty) into a new archive at `zipPath`; with `recentOnly`, only files modified
// less than 24 hours before `zipTime`.  Entries are named by their path relative to the
// base folder.  A missing folder or a symbolic link is logged and skipped.  False when the
// archive cannot be written; `entryCount` gets the number of files added.
bool zipDirectories(const QString &zipPath, const QString &baseFolder,
                    const QStringList &subFolders, bool recentOnly,
                    const QDateTime &zipTime = QDateTime(), int *entryCount = nullptr);
// Appends every file below `folder` (native separators); symbolic links are not followed.
void collectFiles(const QDir &folder, QStringList &out);
// Deletes a file or a folder tree; false for an empty or missing path.
bool removePath(const QString &path);
