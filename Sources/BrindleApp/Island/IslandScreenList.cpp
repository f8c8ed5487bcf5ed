/*
 * Keeps a list of the connected screens, each paired with a descriptor from describe, and maps the
 * stored island display id onto one of them. refresh rebuilds that list from the seams. The
 * constructor runs it once, and screensChanged runs it again whenever a screen is added, removed,
 * made primary or changes geometry, then emits displaysChanged. resolvedScreen, displayOptions and
 * displaySelectionDetail read the cached list together with the stored id and name. selectDisplay
 * writes the name first, then the id, and the setting's changed signal is relayed as
 * displaysChanged.
 */
#include "BrindleApp/Island/IslandScreenList.h"

#include "BrindleUI/Island/IslandTexts.h"

#include <QGuiApplication>

// The system seams ask QGuiApplication at call time, so each refresh sees the screens present
// then.
IslandScreenList::Seams IslandScreenList::Seams::ofSystem() {
    return {[] { return QGuiApplication::screens(); }, [] { return QGuiApplication::primaryScreen(); }};
}

IslandScreenList::IslandScreenList(DisplaySettings &display, Seams seams, QObject *parent)
    : IslandDisplayChoice(parent), display_(display), seams_(std::move(seams)) {
    // The list is filled before any connection is made, so the first options and resolved screen
    // reflect the screens present at construction.
    refresh();
    connect(&display_.islandDisplayID, &SettingNotifier::changed, this, &IslandDisplayChoice::displaysChanged);
    // When the application is not a QGuiApplication, no screen signals are connected and the list
    // changes only through an explicit refresh.
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::screenAdded, this, &IslandScreenList::screensChanged);
        connect(application, &QGuiApplication::screenRemoved, this, &IslandScreenList::screensChanged);
        connect(application, &QGuiApplication::primaryScreenChanged, this, &IslandScreenList::screensChanged);
    }
}

void IslandScreenList::screensChanged() {
    refresh();
    Q_EMIT displaysChanged();
}

IslandDisplayDescriptor IslandScreenList::describe(QScreen &screen, bool isPrimary) {
    IslandDisplayDescriptor descriptor;
    descriptor.id =
        IslandDisplayIdentity::displayID(screen.manufacturer(), screen.model(), screen.serialNumber(), screen.name());
    // A blank or whitespace-only model falls back to the connector name: model "  " on connector
    // "eDP-1" gives the name "eDP-1".
    descriptor.name = screen.model().trimmed().isEmpty() ? screen.name() : screen.model();
    descriptor.isBuiltIn = IslandDisplayIdentity::isBuiltInConnector(screen.name());
    descriptor.isPrimary = isPrimary;
    // No screen here reports a notch.
    descriptor.hasCutout = false;
    return descriptor;
}

void IslandScreenList::refresh() {
    // Entries are rebuilt from scratch each time, so a removed screen's entry disappears and a
    // renamed model is picked up.
    displayScreens_.clear();
    QScreen *primary = seams_.primaryScreen();
    for (QScreen *screen : seams_.screens()) {
        if (!screen) continue;
        displayScreens_.append({screen, describe(*screen, screen == primary)});
        // A new resolution or arrangement moves the island as a new screen would.
        connect(screen, &QScreen::geometryChanged, this, &IslandScreenList::screensChanged, Qt::UniqueConnection);
    }
}

QScreen *IslandScreenList::resolvedScreen() const {
    const QList<QScreen *> screens = seams_.screens();
    QScreen *fallback = seams_.primaryScreen();
    // The first listed screen is used only when there is no primary; with no screens at all the
    // result is null.
    if (!fallback && !screens.isEmpty()) fallback = screens.first();
    const std::optional<QString> stored = display_.islandDisplayID.value();

    QList<IslandDisplayDescriptor> descriptors;
    std::optional<QString> mainID;
    for (const DisplayScreen &entry : displayScreens_) {
        // A QPointer turns null once its screen is destroyed, so a screen removed before the next
        // refresh is skipped here and in the lookup below.
        if (!entry.screen) continue;
        descriptors << entry.descriptor;
        if (entry.screen == seams_.primaryScreen()) mainID = entry.descriptor.id;
    }
    const std::optional<QString> chosen = IslandDisplaySelection::resolvedDisplayID(stored, descriptors, mainID);
    // The chosen id wins only while it still matches a live entry; otherwise the fallback taken
    // from the live screen list is returned.
    if (chosen)
        for (const DisplayScreen &entry : displayScreens_)
            if (entry.screen && entry.descriptor.id == *chosen) return entry.screen;
    return fallback;
}

QList<IslandDisplayOption> IslandScreenList::displayOptions() const {
    QList<IslandDisplayDescriptor> descriptors;
    for (const DisplayScreen &entry : displayScreens_)
        descriptors << entry.descriptor;
    return IslandDisplaySelection::options(descriptors, display_.islandDisplayID.value(),
                                           display_.islandDisplayName.value());
}

QString IslandScreenList::displaySelectionDetail() const {
    const std::optional<QString> stored = display_.islandDisplayID.value();
    const auto connected = [&](const QString &id) {
        for (const DisplayScreen &entry : displayScreens_)
            if (entry.descriptor.id == id) return true;
        return false;
    };
    // With no stored choice, or a stored screen that is connected, the detail reports the choice
    // as met. Otherwise it names the screen the island borrowed: the built-in text for a built-in
    // connector, else the descriptor's name.
    if (!stored || connected(*stored)) return IslandDisplaySelection::detail(true, std::nullopt);
    std::optional<QString> borrowed;
    if (QScreen *screen = resolvedScreen())
        for (const DisplayScreen &entry : displayScreens_)
            if (entry.screen == screen)
                borrowed = entry.descriptor.isBuiltIn ? IslandTexts::builtInDisplay() : entry.descriptor.name;
    return IslandDisplaySelection::detail(false, borrowed);
}

std::optional<QString> IslandScreenList::chosenDisplayID() const { return display_.islandDisplayID.value(); }

void IslandScreenList::selectDisplay(const std::optional<QString> &id) {
    const DisplayScreen *chosen = nullptr;
    if (id) {
        for (const DisplayScreen &entry : displayScreens_)
            if (entry.descriptor.id == *id) chosen = &entry;
        // An id matching no connected screen leaves everything as it was; nullopt clears both the
        // name and the id.
        if (!chosen) return;
    }
    std::optional<QString> name;
    if (chosen) name = chosen->descriptor.isBuiltIn ? IslandTexts::builtInDisplay() : chosen->descriptor.name;
    // The name first, so that whoever the new id is told to reads the two together; a name the
    // settings file refused leaves the choice as it was.
    if (!display_.islandDisplayName.set(name)) return;
    const std::optional<QString> before = display_.islandDisplayID.value();
    display_.islandDisplayID.set(id);
    // A changed id reaches displaysChanged through the connection made in the constructor. When
    // the id ends as it was, this emits directly, so the newly written name is still reported.
    if (display_.islandDisplayID.value() == before) Q_EMIT displaysChanged();
}
