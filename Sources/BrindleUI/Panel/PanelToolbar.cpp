/*
 * Builds the status panel's toolbar row and keeps its one changing button and its label in step
 * with the model. The constructor creates five ToolbarButtons, wires each click to a
 * SurfaceActions signal, lays them out left of a stretch with the update-time label pinned right,
 * and ends by calling reload. reload is the only part that reads the model. It sets the keep-awake
 * button's symbol, colour, enabled state and texts from the manual sleep state, and rewrites the
 * label from the quota snapshot's observation time in the stored time zone.
 */
#include "BrindleUI/Panel/PanelToolbar.h"

#include "BrindleCore/Panel/StatusPanelQuotaData.h"
#include "BrindleCore/Panel/StatusPanelTexts.h"
#include "BrindleUI/Formatters/UpdateTimeFormatter.h"
#include "BrindleUI/Panel/StatusPanelModel.h"
#include "BrindleUI/Panel/ToolbarButton.h"
#include "BrindleUI/Theme/Theme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

// Point size of the three grey symbols; the node-score and display-off buttons pass 17 directly
// and draw in the primary text colour instead.
constexpr qreal symbolSize = 15;

} // namespace

PanelToolbar::PanelToolbar(const StatusPanelModel &model, AppText text, SurfaceActions &actions, PanelTheme theme,
                           QTimeZone timeZone, QWidget *parent)
    : QWidget(parent), model_(model), text_(text), theme_(theme), timeZone_(std::move(timeZone)) {
    setObjectName(QStringLiteral("toolbar"));
    setFixedHeight(PanelTheme::toolbarHeight);
    const AppLanguage language = text_.language;
    const QColor secondary = theme_.secondaryText();

    auto *settings =
        new ToolbarButton(ToolbarButton::Look::of(Symbol::gear, symbolSize, secondary), false, theme_, this);
    settings->setObjectName(QStringLiteral("settingsButton"));
    settings->setAccessibleName(StatusPanelTexts::settings(language));
    settings->setToolTip(StatusPanelTexts::settings(language));
    connect(settings, &QPushButton::clicked, &actions, &SurfaceActions::settingsRequested);

    auto *quickTools =
        new ToolbarButton(ToolbarButton::Look::of(Symbol::briefcase, symbolSize, secondary), true, theme_, this);
    quickTools->setObjectName(QStringLiteral("quickToolsButton"));
    quickTools->setAccessibleName(StatusPanelTexts::quickTools(language));
    quickTools->setToolTip(StatusPanelTexts::quickTools(language));
    connect(quickTools, &QPushButton::clicked, &actions, &SurfaceActions::settingsRequested);

    // Kept as a member, unlike the other buttons, because reload swaps its look and texts; its
    // accessible name and tooltip are first set there, not here.
    sleepButton_ =
        new ToolbarButton(ToolbarButton::Look::of(Symbol::moonZzz, symbolSize, secondary), false, theme_, this);
    sleepButton_->setObjectName(QStringLiteral("keepAwakeButton"));
    connect(sleepButton_, &QPushButton::clicked, &actions, &SurfaceActions::keepAwakeToggleRequested);

    auto *nodeScores =
        new ToolbarButton(ToolbarButton::Look::of(Symbol::network, 17, theme_.primaryText()), false, theme_, this);
    nodeScores->setObjectName(QStringLiteral("nodeScoresButton"));
    nodeScores->setAccessibleName(StatusPanelTexts::nodeScores());
    nodeScores->setToolTip(StatusPanelTexts::nodeScoresHelp(language));
    connect(nodeScores, &QPushButton::clicked, &actions, &SurfaceActions::nodeScoresRequested);

    auto *displayOff = new ToolbarButton(ToolbarButton::Look::of(Symbol::displayWithMoon, 17, theme_.primaryText()),
                                         false, theme_, this);
    displayOff->setObjectName(QStringLiteral("displayOffButton"));
    displayOff->setAccessibleName(StatusPanelTexts::displayOff(language));
    displayOff->setToolTip(StatusPanelTexts::displayOffHelp(language));
    connect(displayOff, &QPushButton::clicked, &actions, &SurfaceActions::displaySleepRequested);

    // Its text is first set by the reload call at the end of the constructor.
    updatedLabel_ = new QLabel(this);
    updatedLabel_->setObjectName(QStringLiteral("updatedLabel"));
    updatedLabel_->setTextFormat(Qt::PlainText);
    updatedLabel_->setFont(Theme::font(11));
    updatedLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Only WindowText is overridden, so the label draws in the tertiary colour while every other
    // palette role stays inherited.
    QPalette palette = updatedLabel_->palette();
    palette.setColor(QPalette::WindowText, theme_.tertiaryText());
    updatedLabel_->setPalette(palette);
    // No hint about dragging the panel: it is a popup under the tray item, which no window
    // manager lets the user move.
    updatedLabel_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    // Twelve pixels of side margin and eight between buttons; the extra eight-pixel spacing plus
    // the stretch push the label against the right margin however wide the panel is.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);
    for (ToolbarButton *button : {settings, quickTools, sleepButton_, nodeScores, displayOff})
        row->addWidget(button, 0, Qt::AlignVCenter);
    row->addSpacing(8);
    row->addStretch(1);
    row->addWidget(updatedLabel_, 0, Qt::AlignRight | Qt::AlignVCenter);
    // Must come last: reload dereferences sleepButton_ and updatedLabel_, so both have to exist
    // before it runs.
    reload();
}

void PanelToolbar::reload() {
    // Every branch below replaces the default look except off, which keeps the grey moon built
    // just below.
    const ManualSleepState state = model_.sleepState();
    ToolbarButton::Look look = ToolbarButton::Look::of(Symbol::moonZzz, symbolSize, theme_.secondaryText());
    switch (state) {
    case ManualSleepState::off:
        break;
    case ManualSleepState::on: {
        // The "on" state shows an orange sun on a faint orange plate; the copy with alpha 0.12
        // serves as the plate's fill while the symbol keeps the full colour.
        QColor plate = theme_.orange();
        plate.setAlphaF(0.12f);
        look = ToolbarButton::Look::of(Symbol::sunFill, symbolSize, theme_.orange(), plate);
        break;
    }
    case ManualSleepState::pending:
        // Pending keeps the off symbol and colour, passes no plate, and sets the look's final flag
        // to true.
        look = ToolbarButton::Look::of(Symbol::moonZzz, symbolSize, theme_.secondaryText(), std::nullopt, true);
        break;
    case ManualSleepState::failed:
        look = ToolbarButton::Look::of(Symbol::warningFill, symbolSize, theme_.orange());
        break;
    }
    sleepButton_->setLook(look);
    // A toggle already on its way cannot be started twice.
    sleepButton_->setEnabled(state != ManualSleepState::pending);
    // Texts are refreshed on every reload, so the spoken name and tooltip always describe the
    // state just drawn.
    sleepButton_->setAccessibleName(StatusPanelTexts::manualSleepStatus(state, text_.language));
    sleepButton_->setToolTip(StatusPanelTexts::manualSleepHelp(state, text_.language));

    // The quota data is rebuilt from a fresh snapshot and the model's current time; only its
    // observedAt is used here, formatted in the time zone captured at construction.
    const StatusPanelQuotaData data = StatusPanelQuotaData::make(model_.snapshot(), model_.now());
    updatedLabel_->setText(text_.updatedAt(UpdateTimeFormatter::string(data.observedAt, timeZone_)));
}
