/*
 * Tests ButtonHelpPresenter, the delayed help bubble for controls. The fixture drives the
 * presenter with a ManualScheduler advanced in seconds, and with a pointer provider that returns
 * the fixture's optional pointer, which tests set or clear. Enter and leave events are sent by
 * hand to two HelpButtons in a shown window. The tests cover the 0.5 s delay and the bubble's
 * placement, where the help text comes from, and cancelling when the pointer leaves or the control
 * changes, hides or is deleted. They also cover dismissal by input or window events, anchors
 * installed on plain widgets, the reset-time card, pop-up buttons, segments and alert buttons.
 */
#include "BrindleUI/Views/Help/ButtonHelp.h"
#include "BrindleUI/Views/Help/ButtonHelpPresenter.h"
#include "BrindleUI/Views/Help/HelpButton.h"
#include "BrindleUI/Views/SegmentedControl.h"
#include "ManualScheduler.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A window with two controls side by side, a presenter on a hand-moved clock, and a pointer the
// test puts where it likes.
class ButtonHelpPresenterTests : public ::testing::Test {
protected:
    // scheduler and pointer are declared before presenter, so they exist when it is built. The
    // lambda reads pointer each time it is called, so later changes take effect.
    ButtonHelpPresenterTests() : presenter(scheduler, [this] { return pointer; }) {
        presenter.makeCurrent();
        window.setGeometry(200, 300, 300, 60);
        auto *layout = new QHBoxLayout(&window);
        a = new HelpButton(&window);
        a->setText(QStringLiteral("A"));
        b = new HelpButton(&window);
        b->setText(QStringLiteral("B"));
        layout->addWidget(a);
        layout->addWidget(b);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Dismisses any bubble before the members, window and buttons included, are destroyed.
    ~ButtonHelpPresenterTests() override { presenter.dismiss(); }

    void pointAt(QWidget *widget) { pointer = widget->mapToGlobal(widget->rect().center()); }
    void enter(QWidget *widget) {
        pointAt(widget);
        // Local position (5, 5) inside the control, and a global position at the pointer set just
        // before.
        QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(*pointer));
        QApplication::sendEvent(widget, &event);
    }
    void leave(QWidget *widget) {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(widget, &event);
    }

    ManualScheduler scheduler;
    std::optional<QPoint> pointer;
    ButtonHelpPresenter presenter;
    QWidget window;
    HelpButton *a = nullptr;
    HelpButton *b = nullptr;
};

} // namespace

TEST_F(ButtonHelpPresenterTests, HelpAppearsAfterHalfASecondAboveTheControl) {
    a->setToolTip(QStringLiteral("Help of A"));
    enter(a);
    EXPECT_TRUE(presenter.isWaiting());
    // 0.49 s is not enough; the next 0.01 s reaches 0.5 s and shows the bubble.
    scheduler.advance(0.49);
    EXPECT_FALSE(presenter.isShowing());
    scheduler.advance(0.01);
    ASSERT_TRUE(presenter.isShowing());
    EXPECT_EQ(presenter.shownText(), QStringLiteral("Help of A"));
    const QRect bubble = presenter.bubble()->geometry();
    const QRect control(a->mapToGlobal(QPoint(0, 0)), a->size());
    // QRect::bottom is inclusive, so bottom + 1 is the first row below the bubble, and a 6 px gap
    // separates it from the control.
    EXPECT_EQ(bubble.bottom() + 1 + 6, control.top());
    EXPECT_NEAR(bubble.center().x(), control.center().x(), 1);
    // The bubble lets mouse events pass through to what lies under it.
    EXPECT_TRUE(presenter.bubble()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(ButtonHelpPresenterTests, ATitleStandsInForAMissingToolTipAndEmptyShowsNothing) {
    enter(a);
    scheduler.advance(0.5);
    // Without a tool tip, the button's own text is shown.
    EXPECT_EQ(presenter.shownText(), QStringLiteral("A"));
    a->setText(QString());
    // Entering again with no text closes the bubble already shown and clears the source.
    enter(a);
    EXPECT_FALSE(presenter.isShowing()) << "an empty text closes what was shown";
    EXPECT_EQ(presenter.source(), nullptr);
    scheduler.advance(1);
    EXPECT_FALSE(presenter.isShowing());
}

TEST_F(ButtonHelpPresenterTests, LeavingEarlyShowsNothingAndTheLatestControlWins) {
    enter(a);
    scheduler.advance(0.3);
    leave(a);
    scheduler.advance(1);
    EXPECT_FALSE(presenter.isShowing());

    // From A to B within the delay: B's help only, 0.5 s after entering B, and A's late exit
    // does not close it.
    enter(a);
    scheduler.advance(0.3);
    // Entering B at 0.3 s restarts the delay, so 0.3 s later nothing shows, and after 0.5 s from
    // B's entry, B shows.
    enter(b);
    leave(a);
    scheduler.advance(0.3);
    EXPECT_FALSE(presenter.isShowing());
    scheduler.advance(0.2);
    ASSERT_TRUE(presenter.isShowing());
    EXPECT_EQ(presenter.shownText(), QStringLiteral("B"));
    // Dismissing with a control that is not the source leaves B's bubble open.
    presenter.dismiss(a);
    EXPECT_TRUE(presenter.isShowing());
    leave(b);
    EXPECT_FALSE(presenter.isShowing());
}

TEST_F(ButtonHelpPresenterTests, ThePointerMustStillBeOverTheControl) {
    enter(a);
    // The pointer moves to B during the delay, so when the delay ends the presenter finds it off A
    // and shows nothing.
    pointAt(b);
    scheduler.advance(0.5);
    EXPECT_FALSE(presenter.isShowing());
    EXPECT_EQ(presenter.source(), nullptr);

    // Where the platform does not say where the pointer is, the control that was entered counts.
    enter(a);
    // A nullopt pointer is treated as still over the entered control.
    pointer.reset();
    scheduler.advance(0.5);
    EXPECT_TRUE(presenter.isShowing());
}

TEST_F(ButtonHelpPresenterTests, ClicksKeysScrollsAndClosingWindowsDismissAndStillArrive) {
    int clicks = 0;
    QObject::connect(b, &QPushButton::clicked, [&] { ++clicks; });
    const std::vector<std::pair<const char *, std::function<void()>>> events = {
        {"click", [&] { QTest::mouseClick(b, Qt::LeftButton); }},
        {"key", [&] { QTest::keyClick(b, Qt::Key_A); }},
        {"scroll",
         [&] {
             // A wheel event at the pointer's global position, with one 120-unit vertical notch.
             QWheelEvent wheel(QPointF(5, 5), QPointF(pointer.value_or(QPoint())), QPoint(), QPoint(0, 120),
                               Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(b, &wheel);
         }},
        {"another window closes",
         [&] {
             // A window opened and closed while the bubble is up.
             QWidget other;
             other.show();
             other.close();
         }},
        {"the window is deactivated",
         [&] {
             QEvent deactivate(QEvent::WindowDeactivate);
             QApplication::sendEvent(&window, &deactivate);
         }},
    };
    for (const auto &[name, send] : events) {
        SCOPED_TRACE(name);
        enter(a);
        scheduler.advance(0.5);
        ASSERT_TRUE(presenter.isShowing());
        send();
        EXPECT_FALSE(presenter.isShowing());
        EXPECT_EQ(presenter.source(), nullptr);
    }
    // Only the click case sends a click, so exactly one must arrive.
    EXPECT_EQ(clicks, 1) << "the click still reached the button";
}

TEST_F(ButtonHelpPresenterTests, AHiddenOrVanishedControlShowsNothing) {
    enter(a);
    // Hidden before the delay ends, so the bubble never opens.
    a->hide();
    scheduler.advance(0.5);
    EXPECT_FALSE(presenter.isShowing());

    auto *c = new HelpButton(&window);
    c->setText(QStringLiteral("C"));
    c->show();
    enter(c);
    scheduler.advance(0.5);
    ASSERT_TRUE(presenter.isShowing());
    // Deleting the source while its bubble shows closes it and clears the source.
    delete c;
    EXPECT_FALSE(presenter.isShowing());
    EXPECT_EQ(presenter.source(), nullptr);
}

TEST_F(ButtonHelpPresenterTests, AnchorsCarryTextOrTheResetCardAndSwallowQtToolTips) {
    QWidget *plain = new QWidget(&window);
    plain->setGeometry(0, 0, 30, 30);
    plain->show();
    installButtonHelp(plain, QStringLiteral("first"));
    installButtonHelp(plain, QStringLiteral("second"));
    // A second install reuses the single anchor and keeps the latest text, which also becomes the
    // accessible description.
    EXPECT_EQ(plain->findChildren<HelpAnchor *>().size(), 1);
    EXPECT_EQ(plain->accessibleDescription(), QStringLiteral("second"));
    enter(plain);
    scheduler.advance(0.5);
    EXPECT_EQ(presenter.shownText(), QStringLiteral("second"));

    const ResetTimeHelp card{QStringLiteral("Reset time"), QStringLiteral("Mar 2, 2026 09:05"),
                             QStringLiteral("Local time · GMT")};
    installResetTimeHelp(plain, card);
    enter(plain);
    scheduler.advance(0.5);
    ASSERT_TRUE(presenter.isShowing());
    EXPECT_EQ(presenter.bubble()->size(), card.cardSize());
    // The reset card sits 12 px below the pointer and takes the card's own size.
    EXPECT_EQ(presenter.bubble()->pos(), *pointer + QPoint(0, 12));

    QHelpEvent toolTip(QEvent::ToolTip, QPoint(5, 5), *pointer);
    // Each ToolTip event must be either handled or accepted, on the plain anchored widget and on a
    // HelpButton alike.
    EXPECT_TRUE(QApplication::sendEvent(plain, &toolTip) || toolTip.isAccepted());
    EXPECT_TRUE(QApplication::sendEvent(a, &toolTip) || toolTip.isAccepted());
}

TEST_F(ButtonHelpPresenterTests, PopUpButtonsAndSegmentsHaveTheirOwnHelp) {
    auto *popUp = new HelpPopUpButton(&window);
    popUp->addItems({QStringLiteral("One"), QStringLiteral("Two")});
    // With no tool tip, the help falls back to the current item; a tool tip overrides it, and
    // clearing the tool tip returns to the item.
    EXPECT_EQ(popUp->helpText(), QStringLiteral("One"));
    popUp->setToolTip(QStringLiteral("Pick one"));
    EXPECT_EQ(popUp->helpText(), QStringLiteral("Pick one"));
    popUp->setToolTip(QString());
    EXPECT_EQ(popUp->helpText(), QStringLiteral("One"));

    // Each segment is its own anchor: its own text, else its title.
    auto *control = new SegmentedControl({QStringLiteral("Codex"), QStringLiteral("Claude")}, PanelTheme{}, &window);
    control->setGeometry(QRect(QPoint(0, 0), control->sizeHint()));
    control->show();
    // The cell gets three functions: a hit test from point to segment, each segment's rect, and
    // each segment's title.
    auto *cell = new HelpSegmentedCell(control, {[control](QPoint p) { return control->segmentAt(p); },
                                                 [control](int i) { return control->segmentRect(i); },
                                                 [control](int i) { return control->titles().at(i); }});
    // Only segment 0 gets its own text, so segment 1 falls back to its title.
    cell->setToolTip(QStringLiteral("The Codex quota"), 0);
    const auto hover = [&](int segment) {
        const QPoint local = control->segmentRect(segment).center();
        pointer = control->mapToGlobal(local);
        QEnterEvent event(local, local, QPointF(*pointer));
        QApplication::sendEvent(control, &event);
    };
    hover(0);
    scheduler.advance(0.5);
    EXPECT_EQ(presenter.shownText(), QStringLiteral("The Codex quota"));
    hover(1);
    // Moving to another segment closes the current bubble at once, like entering a new control.
    EXPECT_FALSE(presenter.isShowing());
    scheduler.advance(0.5);
    EXPECT_EQ(presenter.shownText(), QStringLiteral("Claude"));
    // The bubble is centred on segment 1, not on the whole control.
    EXPECT_NEAR(presenter.bubble()->geometry().center().x(), control->mapToGlobal(control->segmentRect(1).center()).x(),
                1);

    QMessageBox box;
    box.addButton(QStringLiteral("Keep"), QMessageBox::AcceptRole);
    installAlertButtonHelp(box);
    // Each alert button gets an anchor whose text is the button's own text.
    EXPECT_EQ(box.buttons().first()->findChild<HelpAnchor *>()->text, QStringLiteral("Keep"));
}
