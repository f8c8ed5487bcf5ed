#pragma once

#include "BrindleCore/Foundation/Date.h"
#include "BrindleCore/Tasks/TaskFolderReader.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QTimeZone>
#include <optional>

// A project with a task-dispatch folder and a Codex sessions folder in a temporary directory,
// with dates read in a zone other than the tests' UTC so that a reader using the wrong zone
// shows.
class TaskFolderFixture {
public:
    TaskFolderFixture();

    static QTimeZone zone();
    // "yyyy-MM-dd HH:mm:ss" in zone().
    static Date at(const QString &localTime);
    static QString stamp(Date date);       // "yyyyMMdd-HHmmss"
    static QString logTime(Date date);     // "yyyy-MM-dd HH:mm:ss"
    static QString rolloutTime(Date date); // "yyyy-MM-ddTHH-mm-ss"
    static QString logLine(Date startedAt, const QString &sessionUUID, const QString &mode, const QString &brief);
    static QString uuid(int n); // a distinct canonical lower-case UUID per number

    QString tasksDirectory() const { return root_.filePath("project/.codex-tasks"); }
    QString workingDirectory() const { return root_.filePath("project"); }
    QString sessionsDirectory() const { return root_.filePath("codex/sessions"); }
    QString root() const { return root_.path(); }

    // Writes a file in the task folder (or below it), optionally with a modification time.
    QString write(const QString &name, const QByteArray &contents, std::optional<Date> modifiedAt = {}) const;
    // Writes a file anywhere under the fixture's root.
    QString writeAt(const QString &path, const QByteArray &contents, std::optional<Date> modifiedAt = {}) const;
    void writeLog(const QStringList &lines) const;
    QByteArray read(const QString &name) const;
    static void setModified(const QString &path, Date date);

    // A reader whose tmux answer is `tmuxRunning`; counts its questions in tmuxQuestions.
    TaskFolderReader reader(bool tmuxRunning = false) const;
    mutable int tmuxQuestions = 0;

private:
    QTemporaryDir root_;
};
