/*
 * Shows the running applications, each once and sorted, in a fixed-size pop-up frame with a search
 * field over a list, and hands back the id of the one clicked. The constructor takes the list
 * once. Every keystroke stores the text in search_, and reload() rebuilds the rows from
 * ApplicationPicker::filtered. pick() filters again with the same two inputs, so a clicked row
 * number points at the entry that row shows. An empty result shows a centred label where the rows
 * would be.
 */
#include "BrindleApp/InputTools/RuleEditors/ApplicationPickerPopup.h"

#include "BrindleApp/InputTools/RuleEditors/ApplicationListRow.h"
#include "BrindleCore/InputTools/RuleEditorTexts.h"
#include "BrindleUI/Theme/Theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <algorithm>

ApplicationPickerPopup::ApplicationPickerPopup(AppText text, const RunningApplicationSource &applications,
                                               QWidget *parent)
    : QFrame(parent, Qt::Popup), applications_(ApplicationPicker::distinctSorted(applications.runningApplications())) {
    const RuleEditorTexts texts(text);
    setObjectName(QStringLiteral("appPicker"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    setFixedSize(300, 340);
    setPalette(Theme::Settings::palette());
    setAutoFillBackground(true);
    auto *search = new QLineEdit(this);
    search->setObjectName(QStringLiteral("appPickerSearch"));
    search->setPlaceholderText(texts.searchApps());
    search->setFont(Theme::font(13));
    // Frames are laid out from the 340-pixel height: the field's top is 340 - 302 - 26 = 12 and
    // the list's is 340 - 12 - 282 = 46, so the list ends 12 pixels above the bottom.
    search->setGeometry(12, 340 - 302 - 26, 276, 26);
    connect(search, &QLineEdit::textChanged, this, [this](const QString &typed) {
        search_ = typed;
        reload();
    });
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("appPickerTable"));
    list_->setGeometry(12, 340 - 12 - 282, 276, 282);
    list_->setPalette(Theme::Settings::palette());
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { pick(list_->row(item)); });
    emptyLabel_ = Theme::makeLabel(QString(), 12, Theme::Settings::secondaryLabel());
    emptyLabel_->setObjectName(QStringLiteral("appPickerEmptyLabel"));
    emptyLabel_->setParent(this);
    emptyLabel_->setAlignment(Qt::AlignCenter);
    emptyLabel_->setWordWrap(true);
    emptyLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Where the desktop cannot tell the running applications, the list says so instead.
    emptyLabel_->setText(applications.canListApplications() ? texts.noMatchingApps() : texts.cannotListRunningApps());
    // Top at 340 - 143 - 40 + 10 = 167, about the middle of the list.
    emptyLabel_->setGeometry(12, 340 - 143 - 40 + 10, 276, 40);
    reload();
    search->setFocus(Qt::PopupFocusReason);
}

void ApplicationPickerPopup::popUp(QWidget *anchor) {
    if (anchor) {
        // Centred horizontally on the anchor and placed its full height above the anchor's top.
        // For example, a 100-pixel anchor under this 300-pixel pop-up gives x = 50 - 150 = -100
        // relative to the anchor.
        QPoint origin = anchor->mapToGlobal(QPoint(anchor->width() / 2 - width() / 2, -height()));
        if (const QScreen *screen = anchor->screen()) {
            const QRect area = screen->availableGeometry();
            // When the pop-up would rise above the screen's usable top, it moves to just below the
            // anchor instead.
            if (origin.y() < area.top()) origin.setY(anchor->mapToGlobal(QPoint(0, anchor->height())).y());
            // The max keeps the upper bound from falling below the left edge on a screen narrower
            // than the pop-up, as std::clamp needs a lower bound no greater than the upper.
            origin.setX(std::clamp(origin.x(), area.left(), std::max(area.left(), area.right() - width())));
        }
        move(origin);
    }
    // Without an anchor, the pop-up is shown at its current position.
    show();
}

void ApplicationPickerPopup::reload() {
    // Clearing deletes the old items together with their row widgets; each new item gets a
    // 36-pixel row.
    list_->clear();
    const QList<ApplicationPickerEntry> entries = ApplicationPicker::filtered(applications_, search_);
    for (const ApplicationPickerEntry &entry : entries) {
        auto *item = new QListWidgetItem(list_);
        item->setSizeHint(QSize(0, 36));
        list_->setItemWidget(item, makeApplicationListRow(entry.name, entry.bundleID, 11, 1, QMargins(8, 0, 8, 0)));
    }
    emptyLabel_->setVisible(entries.isEmpty());
}

void ApplicationPickerPopup::pick(int row) {
    const QList<ApplicationPickerEntry> entries = ApplicationPicker::filtered(applications_, search_);
    if (row < 0 || row >= entries.size()) return;
    const QString id = entries[row].bundleID;
    // With WA_DeleteOnClose, close() only schedules the deletion, so the signal below still goes
    // out from a live object. The id was copied out before that.
    close();
    Q_EMIT picked(id);
}
