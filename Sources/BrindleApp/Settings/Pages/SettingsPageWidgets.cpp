/*
 * Makes the widgets every settings page is built from: the page and its padded column, group
 * headings, cards, rows, buttons, switches, segmented controls and the screen pop-up. A card holds
 * rows separated by one-pixel lines. CardView keeps its rows equally tall and shows a line only
 * between two visible rows, so pages should hide rows through showRow, which tells the card. The
 * pop-up keeps each screen's id as item data, with an empty string for the automatic choice.
 * fillDisplayPicker, showChosenDisplay and displayChoice all read and write that same encoding.
 */
#include "BrindleApp/Settings/Pages/SettingsPageWidgets.h"

#include "BrindleCore/Settings/SettingsTexts.h"
#include "BrindleUI/Theme/PanelTheme.h"
#include "BrindleUI/Theme/Symbols.h"
#include "BrindleUI/Theme/Theme.h"
#include "BrindleUI/Views/Help/HelpButton.h"
#include "BrindleUI/Views/SegmentedControl.h"
#include "BrindleUI/Views/ToggleSwitch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <algorithm>

namespace SettingsPageWidgets {

namespace {

// The floor for every row's height; makeCard gives the card the same 68 as its own minimum.
constexpr int minimumRowHeight = 68;

// The rounded white card behind a group's rows.
class CardView final : public QWidget {
public:
    // Qt's styled background is off because paintEvent draws the rounded card itself.
    CardView() { setAttribute(Qt::WA_StyledBackground, false); }

    // Rows of one card are equally tall: the tallest shown row's height at the card's width, at
    // least 68. A card that holds some other view (the scroll page's trial area) keeps that view's
    // own height.
    void setRows(QList<QWidget *> rows) {
        // Only widgets named by makeRow are equalised; any other view placed in the card keeps its
        // own height.
        rows_.clear();
        for (QWidget *row : rows)
            if (row->objectName() == QLatin1String("settingsRow")) rows_.append(row);
        equaliseRows();
    }

    // A line parts two shown rows only.
    void rowsShownChanged() {
        // Walks the layout in order, hiding every separator and remembering one only when a
        // visible row lies above it; the next visible row shows it. Example: with A, line1, B
        // hidden, line2, C, line1 is remembered, line2 is skipped because one is already pending,
        // and C shows line1, so one line parts A and C. Lines before the first visible row or
        // after the last one stay hidden.
        QWidget *pendingLine = nullptr;
        bool rowAbove = false;
        for (int i = 0; i < layout()->count(); ++i) {
            QWidget *item = layout()->itemAt(i)->widget();
            if (!item) continue;
            if (item->objectName() == QLatin1String("rowSeparator")) {
                item->hide();
                if (rowAbove && !pendingLine) pendingLine = item;
            } else if (!item->isHidden()) {
                if (pendingLine) pendingLine->show();
                pendingLine = nullptr;
                rowAbove = true;
            }
        }
        equaliseRows();
    }

protected:
    void resizeEvent(QResizeEvent *event) override {
        QWidget::resizeEvent(event);
        equaliseRows();
    }

private:
    void equaliseRows() {
        // Rows span the card, and a row's own width may still be the one it had before the card
        // was resized: a detail wrapped at that width would keep every row too tall.
        const int width = this->width();
        // Example: visible rows needing 60 and 90 plus a hidden one needing 120 give 90; the
        // hidden row is left out of the maximum but still gets 90 as its minimum.
        int tallest = minimumRowHeight;
        for (const QWidget *row : std::as_const(rows_)) {
            if (row->isHidden()) continue;
            // Before the card has a width, 0 falls back to the row's size hint.
            const int needed =
                row->hasHeightForWidth() && width > 0 ? row->heightForWidth(width) : row->sizeHint().height();
            tallest = std::max(tallest, needed);
        }
        for (QWidget *row : std::as_const(rows_))
            if (row->minimumHeight() != tallest) row->setMinimumHeight(tallest);
    }

    QList<QWidget *> rows_;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Theme::Settings::separator(), 1));
        painter.setBrush(Theme::Settings::controlBackground());
        // Insetting by half a pixel keeps the one-pixel antialiased border inside the widget; the
        // corner radius is 10.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

} // namespace

QWidget *makePage() {
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("settingsPage"));
    page->setAutoFillBackground(true);
    page->setPalette(Theme::Settings::palette());
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(28, 2, 28, 24);
    column->setSpacing(12);
    return page;
}

// The page must come from makePage: the cast relies on its layout being the QVBoxLayout made
// there.
QVBoxLayout *column(QWidget *page) { return static_cast<QVBoxLayout *>(page->layout()); }

QWidget *addGroupHeading(QVBoxLayout *column, const QString &heading) {
    QLabel *title = Theme::makeLabel(heading, 11, Theme::Settings::secondaryLabel(), QFont::Medium);
    title->setObjectName(QStringLiteral("groupHeading"));
    // With a fixed height of 22 and bottom alignment, the heading text sits just above the card
    // below it.
    title->setFixedHeight(22);
    title->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    column->addWidget(title);
    return title;
}

QWidget *makeCard(const QList<QWidget *> &rows) {
    auto *card = new CardView;
    card->setObjectName(QStringLiteral("settingsCard"));
    card->setMinimumHeight(68);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // A separator goes before every row but the first, so n rows get n−1 lines, all shown until
    // showRow makes the card recount them.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            auto *line = new QWidget;
            line->setObjectName(QStringLiteral("rowSeparator"));
            line->setFixedHeight(1);
            line->setAutoFillBackground(true);
            QPalette palette;
            palette.setColor(QPalette::Window, Theme::Settings::separator());
            line->setPalette(palette);
            layout->addWidget(line);
        }
        layout->addWidget(rows[i]);
    }
    card->setRows(rows);
    return card;
}

QWidget *makeRow(const QString &title, const QString &detail, Symbol symbol, QWidget *control) {
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("settingsRow"));
    row->setProperty("rowTitle", title);
    row->setMinimumHeight(minimumRowHeight);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->setSpacing(0);

    auto *image = new QLabel;
    image->setFixedSize(18, 18);
    const QIcon icon(Symbols::pixmap(symbol, Theme::Settings::secondaryLabel(), 18));
    // A null icon leaves the 18×18 label blank, so the text column stays in line with the other
    // rows.
    if (!icon.isNull()) image->setPixmap(icon.pixmap(18, 18));
    layout->addWidget(image, 0, Qt::AlignVCenter);
    layout->addSpacing(14);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(5);
    texts->setContentsMargins(0, 0, 0, 0);
    QLabel *titleLabel = Theme::makeLabel(title, 13, Theme::Settings::label(), QFont::Medium);
    titleLabel->setObjectName(QStringLiteral("rowTitle"));
    QLabel *detailLabel = Theme::makeLabel(detail, 11, Theme::Settings::secondaryLabel());
    detailLabel->setObjectName(QStringLiteral("rowDetail"));
    detailLabel->setWordWrap(true);
    // A wrapping label's policy says its height follows its width; a plain policy would lose that
    // and size the row for the label's guessed width, two or three lines for one.
    QSizePolicy detailPolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    detailPolicy.setHeightForWidth(true);
    detailLabel->setSizePolicy(detailPolicy);
    texts->addWidget(titleLabel);
    texts->addWidget(detailLabel);
    texts->addStretch(1);
    layout->addLayout(texts, 1);
    layout->addSpacing(10);

    // A row without a control gets an empty widget of zero width, so every row has the same icon,
    // text and control parts.
    if (!control) {
        control = new QWidget;
        control->setFixedWidth(0);
    }
    control->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addWidget(control, 0, Qt::AlignVCenter);
    return row;
}

void setRowDetail(QWidget *row, const QString &detail) {
    // Finds the label by the rowDetail name makeRow gives it; a row without one is left unchanged.
    if (auto *label = row->findChild<QLabel *>(QStringLiteral("rowDetail"))) label->setText(detail);
}

void showRow(QWidget *row, bool shown) {
    // Returns early when the row already has the visibility asked for, so the card recounts its
    // lines only on a real change.
    if (row->isHidden() != shown) return;
    row->setVisible(shown);
    // Only a row placed directly in a CardView triggers the recount of lines and heights.
    if (auto *card = dynamic_cast<CardView *>(row->parentWidget())) card->rowsShownChanged();
}

QWidget *makeActionButton(const QString &title) {
    auto *button = new HelpButton;
    button->setText(title);
    button->setFont(Theme::font(11));
    button->setPalette(Theme::Settings::palette());
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QPushButton *makeButton(const QString &objectName, const QString &title) {
    auto *button = static_cast<QPushButton *>(makeActionButton(title));
    button->setObjectName(objectName);
    return button;
}

ToggleSwitch *makeSwitch(const QString &objectName, const QString &accessibleName, bool on) {
    auto *toggle = new ToggleSwitch(ToggleSwitch::Look::settings());
    toggle->setObjectName(objectName);
    toggle->setChecked(on);
    toggle->setAccessibleName(accessibleName);
    return toggle;
}

SegmentedControl *makeSegments(const QString &objectName, const QStringList &labels, int selected) {
    PanelTheme theme;
    // The segments are always drawn with the light theme, matching the settings palette.
    theme.dark = false;
    auto *control = new SegmentedControl(labels, theme);
    control->setObjectName(objectName);
    // An out-of-range selection is clamped, e.g. 5 with three labels selects 2.
    control->setSelectedIndex(std::clamp(selected, 0, int(labels.size()) - 1));
    return control;
}

QComboBox *makeDisplayPicker(const QList<IslandDisplayOption> &options, const std::optional<QString> &chosen) {
    auto *picker = new HelpPopUpButton;
    picker->setObjectName(QStringLiteral("islandDisplayPicker"));
    picker->setAccessibleName(SettingsTexts::islandDisplay());
    picker->setFont(Theme::font(11));
    picker->setPalette(Theme::Settings::palette());
    picker->setFixedWidth(210);
    fillDisplayPicker(*picker, options, chosen);
    return picker;
}

void fillDisplayPicker(QComboBox &picker, const QList<IslandDisplayOption> &options,
                       const std::optional<QString> &chosen) {
    // The combo's default model is replaced by a QStandardItemModel once, so items can be disabled
    // and displayChoice can look them up as QStandardItem.
    auto *model = qobject_cast<QStandardItemModel *>(picker.model());
    if (!model) {
        model = new QStandardItemModel(&picker);
        picker.setModel(model);
    }
    // Signals are blocked so that clearing, refilling and reselecting send no index-change signals
    // to listeners.
    const QSignalBlocker quiet(picker);
    model->clear();
    for (const IslandDisplayOption &option : options) {
        auto *item = new QStandardItem(option.title);
        // An option without an id is stored as an empty string, which showChosenDisplay and
        // displayChoice read back as nullopt.
        item->setData(option.id.value_or(QString()), Qt::UserRole);
        // Unavailable screens stay listed but disabled, so a stored choice of one can still be
        // shown.
        item->setEnabled(option.isAvailable);
        model->appendRow(item);
    }
    showChosenDisplay(picker, chosen);
}

void showChosenDisplay(QComboBox &picker, const std::optional<QString> &chosen) {
    const QSignalBlocker quiet(picker);
    int selected = 0;
    for (int row = 0; row < picker.count(); ++row) {
        // The automatic item holds an empty text; an unavailable screen's item counts too.
        const QString text = picker.itemData(row, Qt::UserRole).toString();
        // Example: a nullopt choice matches the first item with empty data; an id that no item
        // holds falls back to row 0.
        if ((text.isEmpty() ? std::optional<QString>() : std::optional<QString>(text)) == chosen) {
            selected = row;
            break;
        }
    }
    // An empty list gets index -1, meaning no selection.
    picker.setCurrentIndex(picker.count() > 0 ? selected : -1);
}

std::optional<std::optional<QString>> displayChoice(const QComboBox &picker, int index) {
    const auto *model = qobject_cast<const QStandardItemModel *>(picker.model());
    const QStandardItem *item = model ? model->item(index) : nullptr;
    // A missing or disabled item yields the outer nullopt, so the page stores nothing.
    if (!item || !item->isEnabled()) return std::nullopt;
    const QVariant id = item->data(Qt::UserRole);
    if (id.typeId() != QMetaType::QString) return std::nullopt;
    const QString text = id.toString();
    // An empty id maps back to the automatic choice, an inner nullopt.
    return text.isEmpty() ? std::optional<QString>() : std::optional<QString>(text);
}

} // namespace SettingsPageWidgets
