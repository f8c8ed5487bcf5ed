/*
 * Builds a child's environment: fixed headless, locale and zone variables with the caller's extra
 * ones laid over them, passed through the temporary home, then the sanitizer settings copied from
 * this process.
 */
#include "ChildProcessEnvironment.h"

QProcessEnvironment childProcessEnvironment(const TemporaryHome &home, const QHash<QString, QString> &extra) {
    QHash<QString, QString> variables{
        {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")},
        {QStringLiteral("LANG"), QStringLiteral("C.UTF-8")},
        {QStringLiteral("TZ"), QStringLiteral("UTC")},
    };
    // Extra entries replace the defaults of the same name.
    for (auto it = extra.constBegin(); it != extra.constEnd(); ++it)
        variables.insert(it.key(), it.value());
    QProcessEnvironment environment = home.environment(variables).toProcessEnvironment();
    const QProcessEnvironment own = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
        if (own.contains(QLatin1String(name))) environment.insert(QLatin1String(name), own.value(QLatin1String(name)));
    return environment;
}
