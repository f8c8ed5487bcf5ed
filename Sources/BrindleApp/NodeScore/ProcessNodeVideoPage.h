#pragma once

#include "BrindleApp/NodeScore/NodeVideoPage.h"
#include "BrindleCore/NodeScore/ProxyChoice.h"

#include <QJsonObject>
#include <QPointer>
#include <QProcessEnvironment>
#include <functional>

class QProcess;

// The page played by the video probe program, a process of its own that links QtWebEngine, so
// that the app maps no web engine: started when the page is loaded, ended when it is cleared.
// One JSON line goes to it (the document, its origin and token, and the proxy the settings give
// for the player's host, which the program's engine then uses alone); each line it writes back is
// a message of the page. It draws on an off-screen display of its own: nothing appears on the desktop.
// A program that crashes, leaves or cannot start before the page is cleared fails the page at
// once, with how it ended and the last line it wrote to its error output.
class ProcessNodeVideoPage final : public NodeVideoPage {
    Q_OBJECT
public:
    static constexpr const char *programName = "BrindleVideoProbeHelper";
    // The longest line the program may write; a longer one ends it.
    static constexpr qint64 longestLine = 64 * 1024;
    // The most of the program's last error line that a failure quotes.
    static constexpr qsizetype longestErrorLine = 300;

    using ProxyFor = std::function<ProxyChoice(const QUrl &)>;

    // `program` empty: no probe program was found. `isRoot`: Chromium refuses its sandbox.
    // `proxyFor` gives the way to the player; empty: direct.
    ProcessNodeVideoPage(QString program, bool isRoot, ProxyFor proxyFor = {}, QObject *parent = nullptr);
    ~ProcessNodeVideoPage() override;

    // Next to the app in a build folder, or in <prefix>/lib/brindle beside an installed app; empty
    // when neither holds it.
    static QString locate(const QString &applicationFilePath);

    std::optional<QString> unavailableReason() const override;
    void load(const QString &html, const QUrl &origin, const QString &token) override;
    void clear() override;
    QWidget *view() override { return nullptr; }

    // The program in flight (tests).
    QProcess *process() const { return process_; }
    // A choice as the program reads it.
    static QJsonObject proxyJson(const ProxyChoice &choice);

private:
    void readLines();
    void readErrors();
    // The program ended, or never started, while the page still played; `how` tells how, once
    // its last output is read.
    void programEnded(QProcess *process, const std::function<QString()> &how);
    void end();

    QString program_;
    bool isRoot_;
    ProxyFor proxyFor_;
    QPointer<QProcess> process_;
    QByteArray pending_;
    QByteArray errors_; // the error output since its last line feed
    QString lastErrorLine_;
};
