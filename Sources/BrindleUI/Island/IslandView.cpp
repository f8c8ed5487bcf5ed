/*
 * Draws the island and routes its input using two sources. The StatusPanelModel supplies
 * providers, quota windows and keep-awake state. The IslandPresentation supplies each size, offset
 * and opacity of the current frame. A change of either re-registers the ear controls and repaints;
 * a presentation change also re-places the card, and paintEvent repeats that placement every frame
 * before filling the outline. The card is created on first mount and then kept, masked to the
 * drawn outline. Ear clicks and pointer moves select providers and call the open and hover
 * callbacks.
 */
#include "BrindleUI/Island/IslandView.h"

#include "BrindleUI/Island/CollapsedEar.h"
#include "BrindleUI/Island/DailyPanelContent.h"
#include "BrindleUI/Island/IslandPainting.h"
#include "BrindleUI/Island/IslandPresentation.h"
#include "BrindleUI/Island/IslandShape.h"
#include "BrindleUI/Island/IslandTexts.h"
#include "BrindleUI/Panel/StatusPanelModel.h"
#include "BrindleUI/Theme/Theme.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

namespace {

// Returns claude for codex and codex for any other value; the trailing ear of the two-provider
// layout uses it to show the provider the leading ear does not.
QuotaProvider other(QuotaProvider provider) {
    return provider == QuotaProvider::codex ? QuotaProvider::claude : QuotaProvider::codex;
}

} // namespace

// Either callback may be empty, and the handlers here test them before calling. The closing
// syncCard and syncEars set up the card and controls for the presentation's current state before
// any signal arrives.
IslandView::IslandView(StatusPanelModel &model, IslandPresentation &presentation, AppText text, SurfaceActions &actions,
                       std::function<void()> open, std::function<void(bool)> hover, QWidget *parent)
    : QWidget(parent), model_(model), presentation_(presentation), text_(text), actions_(actions),
      open_(std::move(open)), hover_(std::move(hover)) {
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    // A model change can alter which provider an ear shows and its title but not any geometry, so
    // only the ears are rebuilt here.
    connect(&model_, &StatusPanelModel::changed, this, [this] {
        syncEars();
        update();
    });
    // The card is placed before the ears are rebuilt, and both read the presentation's new neck
    // and panel sizes.
    connect(&presentation_, &IslandPresentation::changed, this, [this] {
        syncCard();
        syncEars();
        update();
    });
    syncCard();
    syncEars();
}

void IslandView::syncEars() {
    // begin and end bracket one full rebuild of the ear controls; while the island is expanded
    // nothing is put between them.
    ears_.begin();
    // The ears take clicks, and are read out, only while the island is closed.
    if (!presentation_.expanded()) {
        for (const bool trailing : {false, true}) {
            const QRectF rect = earRect(trailing);
            // An ear with no width gets no control, just as paintEar draws nothing for it.
            if (rect.width() <= 0) continue;
            const QString key = trailing ? QStringLiteral("islandTrailingEar") : QStringLiteral("islandLeadingEar");
            const auto provider = earProvider(trailing);
            if (!provider) {
                // This is the brand button of the one-provider layout: it has no provider to
                // select and only opens.
                ears_.put(key, {rect, IslandTexts::expandIsland(), {}, {}, {}, open_});
                continue;
            }
            const QString title = CollapsedEar::title(*provider, CollapsedEar::window(model_, *provider));
            // The provider is copied at sync time, so the click acts on the provider this ear
            // showed when its control was built.
            const QuotaProvider shown = *provider;
            ears_.put(key, {rect, IslandTexts::expandQuotaAndTasks(title), title, {}, {}, [this, shown] {
                                if (model_.selectedQuotaProvider() != shown) model_.selectQuotaProvider(shown);
                                if (open_) open_();
                            }});
        }
    }
    ears_.end();
}

QRectF IslandView::islandRect() const {
    const QSizeF size = presentation_.islandSize();
    // The island is centred horizontally and pinned to the top, e.g. a 400-wide view and a
    // 200-wide island give x = 100.
    return QRectF((width() - size.width()) / 2, 0, size.width(), size.height());
}

QRectF IslandView::shownIslandRect() const {
    const QSizeF size = presentation_.shownIslandSize();
    return QRectF((width() - size.width()) / 2, 0, size.width(), size.height());
}

void IslandView::syncCard() {
    // The card is created the first time content is mounted and is not deleted here, so later
    // collapses only hide it.
    if (presentation_.contentMounted() && !card_) {
        card_ = new DailyPanelContent(model_, text_, actions_, this);
        card_->setObjectName(QStringLiteral("islandCard"));
    }
    if (!card_) return;
    const double neck = presentation_.neckHeight();
    const double opacity = presentation_.contentOpacity();
    // The frame starts under the neck, shifted by contentOffset, and is shownPanelHeight minus the
    // neck tall: neck 32 and a shown height of 300 give 268.
    const QRect frame = QRectF((width() - presentation_.panelWidth()) / 2, neck + presentation_.contentOffset(),
                               presentation_.panelWidth(), presentation_.shownPanelHeight() - neck)
                            .toRect();
    card_->setGeometry(frame);
    card_->layoutRows();
    card_->setContentOpacity(opacity);
    // The card shows only inside the outline as drawn this frame, so it never spills past the
    // black while the island opens or closes.
    const QRectF outline = shownIslandRect();
    const IslandShape shape{presentation_.neckWidth(), presentation_.neckHeight()};
    QPainterPath clip = shape.path(QRectF(QPointF(0, 0), outline.size()));
    // The path is built at the outline's origin, then moved into the card's coordinates: x by the
    // outline's left minus the frame's, y by minus the frame's top, since the outline starts at y
    // = 0.
    clip.translate(outline.left() - frame.left(), -frame.top());
    card_->setMask(QRegion(clip.toFillPolygon().toPolygon(), Qt::WindingFill));
    // Mounted but hidden while collapsed: invisible, out of reach of clicks and accessibility.
    // While it fades out it is still drawn, but no longer takes clicks.
    card_->setVisible(presentation_.contentMounted() && opacity > 0);
    // Clicks follow contentVisible rather than opacity, so a card still fading out is drawn but
    // passes clicks through.
    card_->setAttribute(Qt::WA_TransparentForMouseEvents, !presentation_.contentVisible());
}

QRectF IslandView::earRect(bool trailing) const {
    const double ear = CollapsedEar::earWidth(presentation_.neckWidth(), presentation_.cutoutWidth());
    const double neckLeft = (width() - presentation_.neckWidth()) / 2;
    // The leading ear starts at the neck's left edge and the trailing ear ends at its right. A 400
    // view, a 200 neck and a 60 ear give neckLeft 100 and a trailing x of 240.
    const double x = trailing ? neckLeft + presentation_.neckWidth() - ear : neckLeft;
    return QRectF(x, 0, ear, presentation_.neckHeight());
}

std::optional<QuotaProvider> IslandView::earProvider(bool trailing) const {
    // In the two-provider layout the leading ear shows islandDualLeft and the trailing ear the
    // other provider. With one provider, the leading ear is the brand button and the trailing ear
    // shows the selected provider.
    if (model_.islandDual()) return trailing ? other(model_.islandDualLeft()) : model_.islandDualLeft();
    if (!trailing) return std::nullopt;
    return model_.selectedQuotaProvider();
}

void IslandView::paintEvent(QPaintEvent *) {
    // Re-placing the card on every paint keeps it tracking the outline through an animation, even
    // between presentation signals.
    syncCard();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF island = shownIslandRect();
    const IslandShape shape{presentation_.neckWidth(), presentation_.neckHeight()};
    painter.translate(island.topLeft());
    painter.fillPath(shape.path(QRectF(QPointF(0, 0), island.size())), Qt::black);
    painter.resetTransform();
    const double ears = presentation_.earsOpacity();
    // At zero ear opacity only the black outline is drawn.
    if (ears <= 0) return;
    painter.setOpacity(ears);
    paintEar(painter, false);
    paintEar(painter, true);
}

void IslandView::paintEar(QPainter &painter, bool trailing) const {
    const QRectF ear = earRect(trailing);
    if (ear.width() <= 0) return;
    const auto provider = earProvider(trailing);
    if (!provider) {
        // The brand button: the mark, and an orange dot while keep-awake is on.
        const double content = 18 + (model_.sleepState() == ManualSleepState::on ? 7 + 5 : 0);
        const double x = ear.center().x() - content / 2;
        IslandPainting::paintBrandMark(painter, QRectF(x, ear.center().y() - 9, 18, 18));
        if (model_.sleepState() == ManualSleepState::on) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(255, 149, 0));
            painter.drawEllipse(QRectF(x + 25, ear.center().y() - 2.5, 5, 5));
        }
        return;
    }
    const auto window = CollapsedEar::window(model_, *provider);
    const QString number = CollapsedEar::quotaText(window);
    const double room = CollapsedEar::contentWidth(ear.width());
    QFont font = Theme::font(12, QFont::DemiBold);
    const double markSize = 13;
    double textWidth = QFontMetricsF(font).horizontalAdvance(number);
    // The text gets the room left after the 13 mark and a 4 gap, and never less than 0.
    const double maxText = std::max(room - markSize - 4, 0.0);
    if (textWidth > maxText) {
        // Shrinks to 0.8 of its size before it is cut.
        font.setPointSizeF(std::max(12 * maxText / std::max(textWidth, 1.0), 12 * 0.8));
        // After remeasuring at the smaller size, the width is capped at maxText; text still too
        // wide at the floor is cut by the clip below.
        textWidth = std::min(QFontMetricsF(font).horizontalAdvance(number), maxText);
    }
    const double content = std::min(markSize + 4 + textWidth, room);
    // Content sits 8 in from the ear's outer edge, so the trailing ear's content hugs its right
    // side.
    const double x = trailing ? ear.right() - 8 - content : ear.left() + 8;
    painter.save();
    // The clip spans the whole room on the ear's outer side, so text that is cut never runs under
    // the notch.
    painter.setClipRect(QRectF(trailing ? ear.right() - 8 - room : ear.left() + 8, ear.top(), room, ear.height()));
    IslandPainting::paintProviderMark(painter, QRectF(x, ear.center().y() - markSize / 2, markSize, markSize),
                                      *provider);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(x + markSize + 4, ear.top(), textWidth + 1, ear.height()), Qt::AlignVCenter | Qt::AlignLeft,
                     number);
    painter.restore();
}

void IslandView::mousePressEvent(QMouseEvent *event) {
    // Buttons other than the left one go to the base class.
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const QPointF point = event->position();
    if (presentation_.expanded()) {
        // While expanded, only the neck-high strip across the island opens; other clicks inside
        // the view do nothing here.
        const QRectF strip(islandRect().left(), 0, islandRect().width(), presentation_.neckHeight());
        if (strip.contains(point) && open_) open_();
        return;
    }
    // While collapsed, the first ear that contains the point selects its provider if needed and
    // opens; clicks outside both ears are ignored.
    for (const bool trailing : {false, true}) {
        if (!earRect(trailing).contains(point)) continue;
        if (const auto provider = earProvider(trailing); provider && model_.selectedQuotaProvider() != *provider)
            model_.selectQuotaProvider(*provider);
        if (open_) open_();
        return;
    }
}

void IslandView::mouseMoveEvent(QMouseEvent *event) {
    const QPointF point = event->position();
    const IslandShape shape{presentation_.neckWidth(), presentation_.neckHeight()};
    // This passes the open card's size (panel width by neck height plus 302) together with the
    // current island size, and reports the result on every move.
    if (hover_)
        hover_(shape.contains(point, QSizeF(presentation_.panelWidth(), presentation_.neckHeight() + 302),
                              presentation_.islandSize()));
    // Only in the collapsed two-provider layout does the selection follow the pointer across the
    // ears.
    if (presentation_.expanded() || !model_.islandDual()) return;
    for (const bool trailing : {false, true}) {
        const auto provider = earProvider(trailing);
        if (earRect(trailing).contains(point) && provider && model_.selectedQuotaProvider() != *provider)
            model_.selectQuotaProvider(*provider);
    }
}

void IslandView::resizeEvent(QResizeEvent *event) {
    // Ear rectangles depend on the view's width, so their controls are rebuilt on every resize.
    syncEars();
    QWidget::resizeEvent(event);
}

void IslandView::leaveEvent(QEvent *) {
    // The pointer leaving the view always ends the hover.
    if (hover_) hover_(false);
}

void IslandView::contextMenuEvent(QContextMenuEvent *event) {
    // Swapping sides is offered only while collapsed in the two-provider layout; elsewhere a right
    // click does nothing.
    if (presentation_.expanded() || !model_.islandDual()) return;
    QMenu menu(this);
    menu.addAction(IslandTexts::swapSides(), this, [this] { model_.swapIslandDualSides(); });
    menu.exec(event->globalPos());
}
