#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <sys/stat.h>

// Puts the files of an unpacked package into an install prefix one file at a time, each by an
// atomic rename, keeping a copy of every file it replaces so that the whole swap can be undone.
// The prefix is shared with other software (/usr/local), so only the package's own files are
// touched, never the folders around them.
class UpdateSwap {
public:
    // `backupFolder` must not exist yet; it is made with mode 0700.
    UpdateSwap(QString packageRoot, QString prefix, QString backupFolder);

    // False when any file could not be put in place; what was done is then already undone.
    bool apply();
    // Puts every replaced file back, with its mode (and, as root, its owner), and removes the files
    // and folders that were new. Best effort: it goes on past one that fails and reports whether
    // all went back.
    bool rollBack();
    // After a successful start of the new version.
    void discardBackup();

private:
    struct Done {
        QString relativePath;
        bool replaced = false; // an older file was there and is in the backup
        struct stat old {};    // that file's mode and owner, put back with it
    };

    QString packageRoot_;
    QString prefix_;
    QString backupFolder_;
    bool makeFolders(const QString &folder);
    bool removeCreatedFolders();

    QList<Done> done_;
    QStringList created_; // folders this swap made, in the order it made them
};
