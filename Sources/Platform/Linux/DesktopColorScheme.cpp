/*
 * Tracks whether the desktop wants dark panels, keeping one answer each from xfconf, the settings
 * portal and gsettings and reporting the first present in that order. The constructor subscribes
 * to each source's change signal and then asks it once. Replies, signals and dconf notifications
 * all go through set, which emits changed only when the combined answer moves. GNOME is read by
 * running gsettings twice, first for the scheme and then for the theme, with one process out at a
 * time.
 */
#include "Platform/Linux/DesktopColorScheme.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QProcess>
#include <QTimer>
#include <utility>

namespace {
const QString xfconfService = QStringLiteral("org.xfce.Xfconf");
const QString xfconfPath = QStringLiteral("/org/xfce/Xfconf");
const QString xfconfInterface = QStringLiteral("org.xfce.Xfconf");
const QString panelChannel = QStringLiteral("xfce4-panel");
const QString darkModeProperty = QStringLiteral("/panels/dark-mode");

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

const QString gnomeInterfacePrefix = QStringLiteral("/org/gnome/desktop/interface/");
constexpr int replyTimeoutMilliseconds = 3000;
constexpr qint64 gsettingsOutputLimit = 256;

// Answers come wrapped in variants, the portal's Read in two.
QVariant unwrapped(QVariant value) {
    // Strips every QDBusVariant layer, so one call serves both a signal's single wrap and the
    // portal Read's double wrap.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}
} // namespace

DesktopColorScheme::DesktopColorScheme(QDBusConnection bus, Desktop desktop, QObject *parent)
    : QObject(parent), bus_(std::move(bus)), desktop_(std::move(desktop)) {
    // The bus matches a slot to a signal by its parameters' type names, and Qt knows the name
    // QDBusVariant only once something has used the type: in a process that had not, the
    // connection was refused without a word, and no change of the panel was ever heard.
    qRegisterMetaType<QDBusVariant>();
    // Each change signal is connected before the first question, so a change made while the
    // question is out is still heard.
    if (desktop_.xfce) {
        bus_.connect(xfconfService, xfconfPath, xfconfInterface, QStringLiteral("PropertyChanged"), this,
                     SLOT(onXfconfChanged(QString, QString, QDBusVariant)));
        bus_.connect(xfconfService, xfconfPath, xfconfInterface, QStringLiteral("PropertyRemoved"), this,
                     SLOT(onXfconfRemoved(QString, QString)));
        askXfconf();
    }
    bus_.connect(portalService, portalPath, portalInterface, QStringLiteral("SettingChanged"), this,
                 SLOT(onPortalChanged(QString, QString, QDBusVariant)));
    askPortal();
    // GNOME is followed only when a gsettings program was found, since reading it means running
    // that program.
    if (desktop_.gnome && desktop_.gsettings) {
        // dconf's writer announces every change of the user's settings on the session bus.
        bus_.connect(QString(), QStringLiteral("/ca/desrt/dconf/Writer/user"), QStringLiteral("ca.desrt.dconf.Writer"),
                     QStringLiteral("Notify"), this, SLOT(onDconfNotify(QString, QStringList, QString)));
        askGnome();
    }
}

DesktopColorScheme::~DesktopColorScheme() {
    // Disconnecting first keeps the finish handler from calling into this object while it is being
    // destroyed.
    if (gsettingsProcess_) {
        gsettingsProcess_->disconnect(this);
        gsettingsProcess_->kill();
        gsettingsProcess_->waitForFinished(1000);
    }
}

std::optional<bool> DesktopColorScheme::prefersDark() const {
    // Xfconf wins over the portal and the portal over GNOME; e.g. xfce_ false with portal_ true
    // gives false.
    if (xfce_) return xfce_;
    if (portal_) return portal_;
    return gnome_;
}

std::optional<bool> DesktopColorScheme::fromPortal(uint value) {
    if (value == 1) return true;
    if (value == 2) return false;
    return std::nullopt;
}

// gsettings prints quoted values, and trimming keeps the quotes for the comparison. Any other
// scheme, e.g. "'default'", falls back to the theme: "'Adwaita-dark'" lower-cased contains "dark"
// and gives true, "'Adwaita'" gives false, and empty output from a failed run gives none.
std::optional<bool> DesktopColorScheme::fromGnome(const QByteArray &colorScheme, const QByteArray &gtkTheme) {
    const QByteArray scheme = colorScheme.trimmed();
    if (scheme == "'prefer-dark'") return true;
    if (scheme == "'prefer-light'") return false;
    const QByteArray theme = gtkTheme.trimmed().toLower();
    if (theme.isEmpty()) return std::nullopt;
    return theme.contains("dark");
}

// Comparing the combined answer before and after means a change hidden behind a higher source,
// such as the portal moving while xfce_ is set, emits nothing.
void DesktopColorScheme::set(std::optional<bool> &slot, std::optional<bool> value) {
    const std::optional<bool> before = prefersDark();
    slot = value;
    if (prefersDark() != before) Q_EMIT changed();
}

void DesktopColorScheme::askXfconf() {
    auto message =
        QDBusMessage::createMethodCall(xfconfService, xfconfPath, xfconfInterface, QStringLiteral("GetProperty"));
    message << panelChannel << darkModeProperty;
    auto *watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message, replyTimeoutMilliseconds), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *w;
        if (reply.isError()) return; // no such property: the panel follows the theme
        const QVariant value = unwrapped(reply.value().variant());
        // A non-boolean reply leaves the earlier answer as it was, whereas a change signal
        // carrying one clears it.
        if (value.userType() == QMetaType::Bool) set(xfce_, value.toBool());
    });
}

void DesktopColorScheme::onXfconfChanged(const QString &channel, const QString &property, const QDBusVariant &value) {
    if (channel != panelChannel || property != darkModeProperty) return;
    const QVariant inner = unwrapped(value.variant());
    set(xfce_, inner.userType() == QMetaType::Bool ? std::optional<bool>(inner.toBool()) : std::nullopt);
}

void DesktopColorScheme::onXfconfRemoved(const QString &channel, const QString &property) {
    if (channel == panelChannel && property == darkModeProperty) set(xfce_, std::nullopt);
}

void DesktopColorScheme::askPortal() {
    auto message = QDBusMessage::createMethodCall(portalService, portalPath, portalInterface, QStringLiteral("Read"));
    message << appearance << colorSchemeKey;
    auto *watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message, replyTimeoutMilliseconds), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *w;
        if (reply.isError()) return;
        bool ok = false;
        // A value that does not convert to an unsigned number leaves portal_ untouched.
        const uint value = unwrapped(reply.value().variant()).toUInt(&ok);
        if (ok) set(portal_, fromPortal(value));
    });
}

void DesktopColorScheme::onPortalChanged(const QString &group, const QString &key, const QDBusVariant &value) {
    if (group != appearance || key != colorSchemeKey) return;
    bool ok = false;
    const uint scheme = unwrapped(value.variant()).toUInt(&ok);
    set(portal_, ok ? fromPortal(scheme) : std::nullopt);
}

void DesktopColorScheme::onDconfNotify(const QString &prefix, const QStringList &changes, const QString &) {
    // The notice counts when the prefix lies inside the interface folder, when the folder lies
    // below the prefix (e.g. "/org/gnome/desktop/" or "/"), or when a prefix-plus-key path lands
    // in it. Anything else, e.g. "/org/gnome/shell/", asks nothing.
    bool ours = prefix.startsWith(gnomeInterfacePrefix) || gnomeInterfacePrefix.startsWith(prefix);
    for (const QString &change : changes)
        ours = ours || (prefix + change).startsWith(gnomeInterfacePrefix);
    if (ours) askGnome();
}

void DesktopColorScheme::askGnome() {
    // Notices arriving while a run is out collapse into one flag, so any number of them costs one
    // more pair of reads.
    if (gsettingsProcess_) {
        gnomeAgain_ = true; // once the question out now is answered
        return;
    }
    // The theme is read only after the scheme's run finishes; both go to fromGnome together, and a
    // pending repeat starts after that.
    runGsettings(colorSchemeKey, [this](const QByteArray &scheme) {
        runGsettings(QStringLiteral("gtk-theme"), [this, scheme](const QByteArray &theme) {
            set(gnome_, fromGnome(scheme, theme));
            if (std::exchange(gnomeAgain_, false)) askGnome();
        });
    });
}

void DesktopColorScheme::runGsettings(const QString &key, std::function<void(QByteArray)> done) {
    auto *process = new QProcess(this);
    gsettingsProcess_ = process;
    process->setProgram(*desktop_.gsettings);
    process->setArguments({QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"), key});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // The timer belongs to the process and is deleted with it; a timed-out process is killed and
    // finishes abnormally.
    auto *timeout = new QTimer(process);
    timeout->setSingleShot(true);
    connect(timeout, &QTimer::timeout, process, &QProcess::kill);
    const auto finish = [this, process, done = std::move(done)] {
        // Comparing against the current process makes finish act at most once per process,
        // whichever signal arrives first.
        if (gsettingsProcess_ != process) return;
        gsettingsProcess_ = nullptr;
        const bool answered = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        // At most 256 bytes are read; a failed or killed run hands `done` an empty array.
        const QByteArray output = process->read(gsettingsOutputLimit);
        process->deleteLater();
        done(answered ? output : QByteArray());
    };
    connect(process, &QProcess::finished, this, finish);
    connect(process, &QProcess::errorOccurred, this, [finish](QProcess::ProcessError error) {
        // A program that never starts emits no finished signal, so this failure is routed to
        // finish as well.
        if (error == QProcess::FailedToStart) finish();
    });
    timeout->start(replyTimeoutMilliseconds);
    process->start();
}
