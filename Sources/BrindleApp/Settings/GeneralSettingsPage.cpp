#include "BrindleApp/Settings/GeneralSettingsPage.h"

#include "BrindleApp/Settings/Pages/SettingsPageWidgets.h"
#include "BrindleApp/Settings/Pages/SettingsSwitch.h"
#include "BrindleCore/Settings/SettingsTexts.h"
#include "BrindleUI/Views/SegmentedControl.h"

#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>

GeneralSettingsPage::GeneralSettingsPage(DisplaySettings &display, LaunchAtLoginSwitch &launchAtLogin,
                                         IslandDisplayChoice &screens, SettingsStore &store, AppText text,
                                         QObject *parent)
    : BuiltSettingsPage(SettingsPage::general, store, text, parent), display_(display), launchAtLogin_(launchAtLogin),
      screens_(screens) {
    follow(display_.panelDisplayMode);
    follow(display_.islandDisplayID);
    follow(display_.islandDual);
    follow(display_.islandDualLeft);
    connect(&screens_, &IslandDisplayChoice::displaysChanged, this, &GeneralSettingsPage::refresh);
}

GeneralSettingsPage::Shown GeneralSettingsPage::current() const {
    Shown shown;
    shown.launchAtLogin = launchAtLogin_.isEnabled();
    shown.mode = display_.panelDisplayMode.value();
    shown.dual = display_.islandDual.value();
    shown.left = display_.islandDualLeft.value();
    // Only the island's rows need the screens.
    if (shown.mode == PanelDisplayMode::island) {
        shown.screens = screens_.displayOptions();
        shown.screen = screens_.chosenDisplayID();
        shown.screenDetail = screens_.displaySelectionDetail();
    }
    return shown;
}

QWidget *GeneralSettingsPage::buildDocument() {
    rendered_ = current();
    const bool island = rendered_.mode == PanelDisplayMode::island;
    QWidget *page = SettingsPageWidgets::makePage();
    QVBoxLayout *column = SettingsPageWidgets::column(page);
    QList<QWidget *> rows;

    SettingsSwitch *login = SettingsPageWidgets::makeSwitch(QStringLiteral("launchAtLoginSwitch"),
                                                            SettingsTexts::launchAtLogin(), rendered_.launchAtLogin);
    connect(login, &SettingsSwitch::clicked, this, [this](bool on) {
        launchAtLogin_.setEnabled(on);
        changeMade();
    });
    rows << SettingsPageWidgets::makeRow(SettingsTexts::launchAtLogin(), SettingsTexts::launchAtLoginDetail(false),
                                         QStringLiteral("arrow.clockwise"), login);

    SegmentedControl *mode = SettingsPageWidgets::makeSegments(QStringLiteral("displayModeSegments"),
                                                               SettingsTexts::displayModeChoices(), island ? 0 : 1);
    connect(mode, &SegmentedControl::segmentChosen, this, [this](int index) {
        display_.panelDisplayMode.set(index == 0 ? PanelDisplayMode::island : PanelDisplayMode::menuBar);
        changeMade();
    });
    rows << SettingsPageWidgets::makeRow(SettingsTexts::displayMode(), SettingsTexts::displayModeDetail(),
                                         QStringLiteral("display"), mode);

    if (island) {
        QComboBox *picker = SettingsPageWidgets::makeDisplayPicker(rendered_.screens, rendered_.screen);
        connect(picker, &QComboBox::activated, this, [this, picker](int index) {
            const std::optional<std::optional<QString>> choice = SettingsPageWidgets::displayChoice(*picker, index);
            if (!choice) return;
            screens_.selectDisplay(*choice);
            changeMade();
        });
        rows << SettingsPageWidgets::makeRow(SettingsTexts::islandDisplay(), rendered_.screenDetail,
                                             QStringLiteral("display"), picker);

        SegmentedControl *content = SettingsPageWidgets::makeSegments(
            QStringLiteral("islandDualSegments"), SettingsTexts::islandContentChoices(), rendered_.dual ? 1 : 0);
        connect(content, &SegmentedControl::segmentChosen, this, [this](int index) {
            display_.islandDual.set(index == 1);
            changeMade();
        });
        rows << SettingsPageWidgets::makeRow(SettingsTexts::islandContent(), SettingsTexts::islandContentDetail(),
                                             QStringLiteral("circle.lefthalf.filled"), content);
        if (rendered_.dual) {
            SegmentedControl *sides = SettingsPageWidgets::makeSegments(
                QStringLiteral("islandDualLeftSegments"), SettingsTexts::islandSideChoices(),
                rendered_.left == QuotaProvider::claude ? 1 : 0);
            connect(sides, &SegmentedControl::segmentChosen, this, [this](int index) {
                display_.islandDualLeft.set(index == 0 ? QuotaProvider::codex : QuotaProvider::claude);
                changeMade();
            });
            rows << SettingsPageWidgets::makeRow(SettingsTexts::islandSides(), SettingsTexts::islandSidesDetail(),
                                                 QStringLiteral("arrow.left.arrow.right"), sides);
        }
    }

    QPushButton *scores =
        SettingsPageWidgets::makeButton(QStringLiteral("openNodeScoresButton"), SettingsTexts::open());
    connect(scores, &QPushButton::clicked, this, &GeneralSettingsPage::nodeScoresRequested);
    rows << SettingsPageWidgets::makeRow(SettingsTexts::nodeScores(), SettingsTexts::nodeScoresDetail(),
                                         QStringLiteral("network"), scores);

    SettingsPageWidgets::addGroupHeading(column, SettingsTexts::startupGroup());
    column->addWidget(SettingsPageWidgets::makeCard(rows));
    column->addStretch(1);
    return page;
}
