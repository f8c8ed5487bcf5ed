/*
 * Builds the scroll-reversal settings page and keeps it in step with three facts: the stored
 * switch, whether input rights are granted, and whether the tool runs. current() reads all three
 * into a State, and showCurrent() writes that State to the widgets and remembers it in rendered_.
 * isOutOfDate() compares the two, so the base page can tell when a redraw is needed. A timer that
 * runs only while the page is shown calls refresh(), so changes made outside the application
 * appear. The switch and the permission button act through the tools control and then report a
 * change or refresh.
 */
#include "BrindleApp/InputTools/ScrollReversalPage.h"

#include "BrindleApp/Settings/Pages/SettingsPageWidgets.h"
#include "BrindleCore/Settings/SettingsTexts.h"
#include "BrindleUI/Theme/Theme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One of the two trial areas of the page.
QWidget *makeScrollTrialColumn(bool mouse) {
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(7);
    layout->addWidget(Theme::makeLabel(mouse ? SettingsTexts::mouseTrial() : SettingsTexts::touchpadTrial(), 11,
                                       Theme::Settings::secondaryLabel(), QFont::Medium));
    // `mouse` picks both the heading and the text, so the two columns differ only in which device
    // they invite the user to scroll with.
    auto *area = new QPlainTextEdit(SettingsTexts::trialText(mouse));
    area->setObjectName(QStringLiteral("scrollTrialArea"));
    area->setReadOnly(true);
    // The area can only be scrolled: its text can be neither edited nor selected.
    area->setTextInteractionFlags(Qt::NoTextInteraction);
    area->setFont(Theme::font(11));
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setFrameShape(QFrame::NoFrame);
    area->document()->setDocumentMargin(9);
    area->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: 1px solid %3; "
                                       "border-radius: 6px; }")
                            .arg(Theme::Settings::windowBackground().lighter(104).name(),
                                 Theme::Settings::secondaryLabel().name(), Theme::Settings::separator().name()));
    layout->addWidget(area, 1);
    return column;
}

} // namespace

ScrollReversalPage::ScrollReversalPage(Collaborators collaborators, QObject *parent)
    : BuiltSettingsPage(SettingsPage::scrollReversal, collaborators.store, collaborators.text, parent),
      enabled_(collaborators.enabled), tools_(collaborators.tools) {
    poll_ = collaborators.scheduler.makeTimer([this] { refresh(); });
    follow(enabled_);
}

void ScrollReversalPage::pageShown() {
    BuiltSettingsPage::pageShown();
    // Polls every permissionPollSeconds while the page is on show, so rights granted in the system
    // settings appear without a click.
    poll_->start(permissionPollSeconds, true, 0.5);
}

void ScrollReversalPage::pageLeft() {
    BuiltSettingsPage::pageLeft();
    // Stopped only when it is running, since the page can be left while the timer is idle.
    if (poll_->isActive()) poll_->stop();
}

ScrollReversalPage::State ScrollReversalPage::current() const {
    // Each field comes from a different source: the stored setting, the tools' granted rights, and
    // whether the scroll tool is running now.
    return {enabled_.value(), tools_.rights().granted(), tools_.isRunning(InputTool::scrollReversal)};
}

// True when any fact differs from what showCurrent last drew. For example, rights granted while
// the switch is on give {true,true,…} against a rendered_ of {true,false,…}.
bool ScrollReversalPage::isOutOfDate() const { return current() != rendered_; }

QWidget *ScrollReversalPage::buildDocument() {
    enabledButton_ = new QCheckBox(SettingsTexts::scrollReversalSwitch());
    enabledButton_->setObjectName(QStringLiteral("scrollReversalEnabledButton"));
    enabledButton_->setFont(Theme::font(13, QFont::Medium));
    enabledButton_->setPalette(Theme::Settings::palette());
    connect(enabledButton_, &QCheckBox::clicked, this, &ScrollReversalPage::toggle);

    QWidget *page = SettingsPageWidgets::makePage();
    QVBoxLayout *column = SettingsPageWidgets::column(page);
    SettingsPageWidgets::addGroupHeading(column, SettingsTexts::scrollReversalGroup());
    column->addWidget(SettingsPageWidgets::makeCard(
        {SettingsPageWidgets::makeRow(SettingsTexts::wheelDirection(), SettingsTexts::wheelDirectionDetail(text_),
                                      Symbol::computerMouse, enabledButton_)}));

    // Made with what is true now, so the row and its button are sized for real texts from the start.
    const State state = current();
    permissionButton_ = SettingsPageWidgets::makeButton(
        QStringLiteral("checkScrollPermissionButton"),
        SettingsTexts::scrollPermissionButton(state.trusted, state.running, state.enabled));
    connect(permissionButton_, &QPushButton::clicked, this, &ScrollReversalPage::checkPermission);
    permissionRow_ =
        SettingsPageWidgets::makeRow(SettingsTexts::inputRightsPermission(),
                                     SettingsTexts::scrollPermissionDetail(state.trusted, state.running, state.enabled),
                                     Symbol::checkmarkShield, permissionButton_);
    SettingsPageWidgets::addGroupHeading(column, SettingsTexts::permissionGroup());
    column->addWidget(SettingsPageWidgets::makeCard({permissionRow_}));

    SettingsPageWidgets::addGroupHeading(column, SettingsTexts::trialGroup());
    auto *trial = new QWidget;
    // The fixed height leaves the trial areas room to scroll without letting them grow with the
    // page. The stretch of 1 on each column splits the width equally between them.
    trial->setFixedHeight(170);
    auto *columns = new QHBoxLayout(trial);
    columns->setContentsMargins(14, 12, 14, 12);
    columns->setSpacing(12);
    columns->addWidget(makeScrollTrialColumn(true), 1);
    columns->addWidget(makeScrollTrialColumn(false), 1);
    column->addWidget(SettingsPageWidgets::makeCard({trial}));
    column->addStretch(1);
    return page;
}

void ScrollReversalPage::showCurrent() {
    const State state = current();
    // Recorded before the widgets are set, so isOutOfDate compares against exactly the state that
    // is drawn.
    rendered_ = state;
    // setChecked does not emit clicked, so redrawing never calls toggle back.
    enabledButton_->setChecked(state.enabled);
    permissionButton_->setText(SettingsTexts::scrollPermissionButton(state.trusted, state.running, state.enabled));
    SettingsPageWidgets::setRowDetail(
        permissionRow_, SettingsTexts::scrollPermissionDetail(state.trusted, state.running, state.enabled));
}

void ScrollReversalPage::toggle(bool on) {
    // A switch the file did not take leaves the tool as it was; the page shows the stored one.
    tools_.setEnabled(InputTool::scrollReversal, on, true);
    changeMade();
}

void ScrollReversalPage::checkPermission() {
    const State state = current();
    // With rights granted, the button starts the tool, but only while its switch is on. Without
    // rights it opens help on granting them, placed over the page content. In both cases the page
    // refreshes at once instead of waiting for the next poll.
    if (state.trusted) {
        if (state.enabled) tools_.startPermitted();
    } else {
        tools_.showRightsHelp(pageContent());
    }
    refresh();
}
