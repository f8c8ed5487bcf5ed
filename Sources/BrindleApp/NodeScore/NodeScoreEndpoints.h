#pragma once

#include <QString>

// Scheme and host of each service the node-score run measures; the paths are fixed by the run.
struct NodeScoreEndpoints {
    QString trace;
    QString speedTest;
    QString openAI;
    QString anthropic;
    QString registry;
    QString ipInfo;
    QString ipQuery;

    // The services the program was built with.
    static NodeScoreEndpoints standard();
    // Every service at one base (tests: a local server).
    static NodeScoreEndpoints allAt(const QString &base);

    QString traceURL() const { return trace + QStringLiteral("/cdn-cgi/trace"); }
    QString openAIURL() const { return openAI + QStringLiteral("/v1/models"); }
    QString anthropicURL() const { return anthropic + QStringLiteral("/v1/messages"); }
    QString speedTestURL() const { return speedTest + QStringLiteral("/__down?bytes=5000000"); }
    QString registryURL() const { return registry + QStringLiteral("/typescript/-/typescript-5.9.2.tgz"); }
    // `address` must already be safe in a URL (see NodeExitAddress).
    QString ipInfoURL(const QString &address) const { return ipInfo + QStringLiteral("/?q=") + address; }
    QString ipQueryURL(const QString &address) const { return ipQuery + QStringLiteral("/") + address; }
};
