/*
 * Starts a program by its absolute path with posix_spawn, passing that path as argv[0], then the
 * arguments, and only the two fixed environment entries. It waits for the child and turns its
 * status into one number.
 */
#include "BrindleSleepHelper/RunFixed.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

Result<int, HelperFailure> runFixed(const QString &program, const QStringList &arguments, bool allowFailure) {
    using R = Result<int, HelperFailure>;
    const QByteArray path = program.toLocal8Bit();
    QList<QByteArray> argumentBytes{path};
    for (const QString &argument : arguments)
        argumentBytes.append(argument.toLocal8Bit());
    std::vector<char *> argv;
    // The argv pointers point into argumentBytes, which lives until the spawn returns; the final
    // nullptr ends the list as exec requires.
    for (QByteArray &argument : argumentBytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    char *envp[] = {const_cast<char *>(FixedEnvironment::path), const_cast<char *>(FixedEnvironment::locale), nullptr};

    pid_t child = 0;
    if (const int error = ::posix_spawn(&child, path.constData(), nullptr, nullptr, argv.data(), envp); error != 0)
        return R::failure(HelperFailure::fromErrno(error));
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return R::failure(HelperFailure::fromErrno(errno));
    }
    // A child killed by signal 15 gives 143, so callers see a single status either way.
    const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (exitStatus != 0 && !allowFailure) return R::failure(HelperFailure::of(HelperError::commandFailed));
    return R::success(exitStatus);
}
