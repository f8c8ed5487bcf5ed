/*
 * Plays the probe's document in QtWebEngine. The first load builds an off-the-record profile, a
 * locked-down page and its view, then sets the HTML under the given origin. A script injected at
 * document creation gives the main frame window.brindleReport, which relays through a web channel
 * to ProbeBridge. Its handler emits posted only while listening, and only for the current token
 * and a page still at the origin. clear stops listening and blanks the page, and the built objects
 * stay until this page is destroyed.
 */
#include "BrindleApp/NodeScore/WebEngineNodeVideoPage.h"

#include "BrindleCore/NodeScore/NodeScoreTexts.h"

#include <QFile>
#include <QJsonObject>
#include <QPointer>
#include <QWebChannel>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Hosts the player may load frames from; everything else is refused.
bool isPlayerHost(const QUrl &url) {
    const QString host = url.host().toLower();
    return url.scheme() == u"https" && (host == u"www.youtube.com" || host == u"youtube.com" ||
                                        host == u"m.youtube.com" || host == u"www.youtube-nocookie.com");
}

// The page: no new windows, no navigation away from the probe's own document and the player,
// no permissions.
class ProbePage final : public QWebEnginePage {
public:
    ProbePage(QWebEngineProfile *profile, QUrl origin, QObject *parent)
        : QWebEnginePage(profile, parent), origin_(std::move(origin)) {
        connect(this, &QWebEnginePage::featurePermissionRequested, this,
                [this](const QUrl &securityOrigin, QWebEnginePage::Feature feature) {
                    // Every feature request is denied, whatever the origin or feature.
                    setFeaturePermission(securityOrigin, feature, QWebEnginePage::PermissionDeniedByUser);
                });
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override {
        // about: and data: URLs pass in any frame.
        if (url.scheme() == u"about" || url.scheme() == u"data") return true;
        // The main frame may only show the origin, with query and fragment ignored: origin?x=1#y
        // passes.
        if (isMainFrame) return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment) == origin_;
        return isPlayerHost(url);
    }
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }

private:
    QUrl origin_;
};

// The object the page's main frame reports through.
class ProbeBridge final : public QObject {
    Q_OBJECT
public:
    std::function<void(const QString &, const QVariantMap &)> receive;
public Q_SLOTS:
    void post(const QString &token, const QVariantMap &message) {
        if (receive) receive(token, message);
    }
};

class WebEngineNodeVideoPage final : public NodeVideoPage {
public:
    explicit WebEngineNodeVideoPage(QObject *parent) : NodeVideoPage(parent) {}
    ~WebEngineNodeVideoPage() override {
        // In the order each was built on the one before: the view shows the page, the page lives
        // in the profile. A profile released before its page leaves the page's renderer behind.
        delete view_;
        delete page_;
        delete profile_;
    }

    std::optional<QString> unavailableReason() const override {
        // Chromium refuses to sandbox its renderers for root, and the sandbox stays on.
        if (::geteuid() == 0) return NodeScoreTexts::videoSandboxUnavailableAsRoot();
        return std::nullopt;
    }

    void load(const QString &html, const QUrl &origin, const QString &token) override {
        if (unavailableReason()) return;
        token_ = token;
        origin_ = origin;
        // origin_ is set before build because build hands it to the page's navigation check.
        if (!view_) build();
        // Listening starts before setHtml, so the new document's first reports are not dropped.
        listening_ = true;
        view_->page()->setHtml(html, origin);
    }

    void clear() override {
        // Listening ends first, so reports from the document being torn down are dropped.
        listening_ = false;
        token_.clear();
        if (!view_) return;
        view_->page()->triggerAction(QWebEnginePage::Stop);
        view_->page()->setHtml(QString());
    }

    QWidget *view() override { return view_; }

private:
    void build() {
        profile_ = new QWebEngineProfile(this); // no storage name: off the record
        profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        connect(profile_, &QWebEngineProfile::downloadRequested, this,
                [](QWebEngineDownloadRequest *download) { download->cancel(); });

        QFile channelScript(u":/qtwebchannel/qwebchannel.js"_s);
        QString source;
        // If the channel library cannot be read, the script holds only the bootstrap below.
        if (channelScript.open(QIODevice::ReadOnly)) source = QString::fromUtf8(channelScript.readAll());
        source += uR"(
new QWebChannel(qt.webChannelTransport, function (channel) {
  window.brindleReport = function (token, message) { channel.objects.bridge.post(token, message); };
});)"_s;
        QWebEngineScript script;
        script.setName(u"brindle-bridge"_s);
        script.setSourceCode(source);
        // Injected at document creation into the main world of the main frame only, so
        // brindleReport exists before the document's own scripts run and no player frame gets it.
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setWorldId(QWebEngineScript::MainWorld);
        script.setRunsOnSubFrames(false);

        auto *page = new ProbePage(profile_, origin_, this);
        page_ = page;
        page->scripts().insert(script);
        page->setAudioMuted(true);
        QWebEngineSettings *settings = page->settings();
        settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);

        bridge_ = new ProbeBridge;
        bridge_->setParent(this);
        bridge_->receive = [this, page](const QString &token, const QVariantMap &message) {
            // Only our own document in the main frame knows the token; the player's frames do not.
            if (!listening_ || token.isEmpty() || token != token_) return;
            // A frame that learned the token still fails here unless the page is still at the
            // origin.
            if (page->url().adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment) != origin_) return;
            Q_EMIT posted(QJsonObject::fromVariantMap(message));
        };
        auto *channel = new QWebChannel(this);
        channel->registerObject(u"bridge"_s, bridge_);
        // The channel is bound to the main world, the same world the bridge script runs in.
        page->setWebChannel(channel, QWebEngineScript::MainWorld);

        view_ = new QWebEngineView;
        view_->setPage(page);
        view_->resize(285, 210);
    }

    QPointer<QWebEngineProfile> profile_;
    QPointer<QWebEnginePage> page_;
    ProbeBridge *bridge_ = nullptr;
    QPointer<QWebEngineView> view_;
    QString token_;
    QUrl origin_;
    bool listening_ = false;
};

} // namespace

NodeVideoPage *makeWebEngineNodeVideoPage(QObject *parent) { return new WebEngineNodeVideoPage(parent); }

#include "WebEngineNodeVideoPage.moc"
