/*
 * Builds a throwaway project in a QTemporaryDir, with a task folder under project/.codex-tasks and
 * a sessions folder under codex/sessions, both removed when the fixture is destroyed. Static
 * helpers format dates in zone() in the same layouts the reader parses. Tests can therefore
 * produce stamped file names and log lines that only read back correctly in that zone. write and
 * writeAt create files with optional modification times. reader() wires a TaskFolderReader to
 * these folders with a scripted tmux answer.
 */
#include "TaskFolderFixture.h"

#include "BrindleCore/Tasks/StrictLocalDate.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

// Both folders exist from the start, so tests can write into either and readers never meet a
// missing folder.
TaskFolderFixture::TaskFolderFixture() {
    QDir().mkpath(tasksDirectory());
    QDir().mkpath(sessionsDirectory());
}

QTimeZone TaskFolderFixture::zone() { return QTimeZone("Asia/Shanghai"); }

// A bad time fails the test but still returns a default Date, so the caller keeps running.
Date TaskFolderFixture::at(const QString &localTime) {
    const auto date = StrictLocalDate::parse(localTime, u"yyyy-MM-dd HH:mm:ss", zone());
    EXPECT_TRUE(date) << localTime.toStdString();
    return date.value_or(Date{});
}

namespace {
// Uses floor rather than truncation, so times before 1970 still format as the second they fall in.
QString formatted(Date date, const QString &format) {
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(std::floor(date.secondsSince1970)),
                                         TaskFolderFixture::zone())
        .toString(format);
}
} // namespace

QString TaskFolderFixture::stamp(Date date) { return formatted(date, "yyyyMMdd-HHmmss"); }
QString TaskFolderFixture::logTime(Date date) { return formatted(date, "yyyy-MM-dd HH:mm:ss"); }
QString TaskFolderFixture::rolloutTime(Date date) { return formatted(date, "yyyy-MM-ddTHH-mm-ss"); }

QString TaskFolderFixture::logLine(Date startedAt, const QString &sessionUUID, const QString &mode,
                                   const QString &brief) {
    return logTime(startedAt) + ' ' + sessionUUID + ' ' + mode + ' ' + brief;
}

QString TaskFolderFixture::uuid(int n) {
    // Zero-pads n to four digits after "0000"; for example, uuid(7) starts "00000007-".
    return QString("0000%1-aaaa-4bbb-8ccc-dddddddddddd").arg(n, 4, 10, QChar('0'));
}

QString TaskFolderFixture::write(const QString &name, const QByteArray &contents,
                                 std::optional<Date> modifiedAt) const {
    return writeAt("project/.codex-tasks/" + name, contents, modifiedAt);
}

QString TaskFolderFixture::writeAt(const QString &path, const QByteArray &contents,
                                   std::optional<Date> modifiedAt) const {
    const QString full = root_.filePath(path);
    // Creates parent folders, so names such as "archived/…" can be written directly.
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile file(full);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << full.toStdString();
    file.write(contents);
    file.close();
    // The time is applied after close, so no later flush can update the modification time again.
    if (modifiedAt) setModified(full, *modifiedAt);
    return full;
}

void TaskFolderFixture::writeLog(const QStringList &lines) const {
    write("sessions.log", (lines.join('\n') + '\n').toUtf8());
}

QByteArray TaskFolderFixture::read(const QString &name) const {
    QFile file(tasksDirectory() + '/' + name);
    // A missing file reads as an empty array, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TaskFolderFixture::setModified(const QString &path, Date date) {
    const double whole = std::floor(date.secondsSince1970);
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(whole);
    // Access and modification times are both set, with the fraction as nanoseconds; for example,
    // 1.25 s gives tv_sec 1 and tv_nsec 250000000.
    times[0].tv_nsec = times[1].tv_nsec = static_cast<long>((date.secondsSince1970 - whole) * 1e9);
    EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// The callback checks that the reader asks only about the session named for the working directory.
// It also counts each question; tmuxQuestions is mutable so a const fixture can count.
TaskFolderReader TaskFolderFixture::reader(bool tmuxRunning) const {
    return TaskFolderReader(tasksDirectory(), workingDirectory(), sessionsDirectory(), zone(),
                            [this, tmuxRunning](const QString &name) {
                                EXPECT_EQ(name, TaskFolderReader::tmuxSessionName(workingDirectory()));
                                ++tmuxQuestions;
                                return tmuxRunning;
                            });
}
