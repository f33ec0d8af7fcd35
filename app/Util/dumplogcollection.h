#pragma once

#include <QDateTime>
#include <QDir>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>

// Leaves a trace of a crash for the next start and sends the recent logs to the class
// servers.  The crash record ("dumpfile" in the program folder) is built ahead of time on
// the main thread (updateCrashRecord); the crash handler only writes its bytes.
class DumpLogCollection : public QObject
{
    Q_OBJECT
public:
    static DumpLogCollection *instance();
    ~DumpLogCollection() override;

    // Rebuilds the record text from the room information, the user and the session; runs
    // when the room information arrives and before crash records are reported.
    void updateCrashRecord();
    // Writes the prepared record, replacing any earlier one.  Async-signal-safe: called by
    // the crash callback on the crashing thread.
    void writeCrashRecord();
    // Sends every stored record as a "PCCrash" usage event, deletes the file and, when one
    // was sent, uploads the logs.
    void reportCrashRecords();
    // Zips the recent logs and uploads them on Roomcore's worker thread.
    void uploadLogs(bool requested);
    // The work of uploadLogs, on the calling thread.  A failed or empty archive is not
    // uploaded; it is reported as an empty result.
    void zipAndUpload(bool requested);

    QString recordPath() const;
    // Moves the record into another folder (tests; the default is the program folder).
    void setRecordFolder(const QString &folder);

public slots:
    void onNotifyUploadLog();

private:
    DumpLogCollection();
    struct Prepared;
    void publish(const QByteArray &record);

    QString m_recordFolder;
    QByteArray m_record;
    Prepared *m_slots = nullptr; // two, written alternately
    int m_nextSlot = 0;
    std::atomic<const Prepared *> m_ready { nullptr };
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
