// The video probe program: plays the node score's sample page in QtWebEngine for the app, which
// itself loads no web engine. It reads one JSON line on its input ({"html", "origin", "token",
// "proxy"}), loads that document through that proxy and writes each message the page posts as one
// JSON line. The end of its input ends playback and the program.

#include "BrindleApp/NodeScore/WebEngineNodeVideoPage.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QSocketNotifier>
#include <QUrl>
#include <QWidget>
#include <memory>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// Chromium inside QtWebEngine neither frees all it allocates nor always deletes with the size it
// allocated; the sanitizers keep checking this program's own code.
extern "C" const char *__asan_default_options() { return "detect_leaks=0:new_delete_type_mismatch=0"; }
#endif

namespace {
// The request holds the page, a few kilobytes; nothing larger is read.
constexpr qsizetype longestRequest = 1024 * 1024;

// The app's choice, which the engine then follows alone: left to its own reading of the
// environment, Chromium takes an all_proxy SOCKS server for an HTTP proxy.
QNetworkProxy proxyOf(const QJsonObject &proxy) {
    const QString kind = proxy.value(QLatin1String("kind")).toString();
    const auto type = kind == QLatin1String("http")     ? QNetworkProxy::HttpProxy
                      : kind == QLatin1String("socks5") ? QNetworkProxy::Socks5Proxy
                                                        : QNetworkProxy::NoProxy;
    if (type == QNetworkProxy::NoProxy) return QNetworkProxy(QNetworkProxy::NoProxy);
    return QNetworkProxy(type, proxy.value(QLatin1String("host")).toString(),
                         static_cast<quint16>(proxy.value(QLatin1String("port")).toInt()),
                         proxy.value(QLatin1String("user")).toString(),
                         proxy.value(QLatin1String("password")).toString());
}
} // namespace

int main(int argc, char **argv) {
    // QtWebEngine shares its contexts with the application's; it must be said before the
    // application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    // Gone before the application: its web view is a widget, and widgets end with the
    // application still there.
    const std::unique_ptr<NodeVideoPage> pageOwner(makeWebEngineNodeVideoPage(nullptr));
    NodeVideoPage *page = pageOwner.get();
    if (const auto reason = page->unavailableReason()) {
        qWarning("%s", qPrintable(*reason));
        return 2;
    }
    QFile output;
    if (!output.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered)) return 1;
    QObject::connect(page, &NodeVideoPage::posted, &app, [&output](const QJsonObject &message) {
        output.write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
    });

    QByteArray input;
    bool loaded = false;
    QSocketNotifier notifier(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [&] {
        char buffer[16384];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0 || input.size() + n > longestRequest) {
            notifier.setEnabled(false);
            page->clear();
            return QCoreApplication::exit(0);
        }
        if (loaded) return; // nothing more is asked of it; only the end of input counts
        input.append(buffer, n);
        const qsizetype end = input.indexOf('\n');
        if (end < 0) return;
        loaded = true;
        const QJsonObject request = QJsonDocument::fromJson(input.left(end)).object();
        input.clear();
        QNetworkProxyFactory::setUseSystemConfiguration(false);
        QNetworkProxy::setApplicationProxy(proxyOf(request.value(QLatin1String("proxy")).toObject()));
        page->load(request.value(QLatin1String("html")).toString(),
                   QUrl(request.value(QLatin1String("origin")).toString()),
                   request.value(QLatin1String("token")).toString());
        // Chromium pauses the media of a page nobody shows; the display is the program's own.
        if (QWidget *view = page->view()) view->show();
    });
    return QApplication::exec();
}
