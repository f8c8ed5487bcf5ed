/*
 * Tests AppWindow's keyboard and window-state handling. Scene builds a window with a focused line
 * edit and a button and feeds synthetic key presses to takeShortcut. The tests cover Ctrl+A/C/X/V
 * on the focused field, Ctrl+W and Ctrl+M according to the window's hints, and putting back states
 * the hints forbid. They also cover activating a background window by one click into its field,
 * and application-wide actions reaching windows made before and after they are set.
 */
#include "BrindleUI/Views/AppWindow.h"
#include "BrindleUI/Views/SingleClickTextField.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A window holding a text field and a button, the field focused.
struct Scene {
    // The default flags lack minimise and maximise hints, so Scene() builds a window that forbids
    // both.
    explicit Scene(Qt::WindowFlags flags = Qt::Window | Qt::WindowCloseButtonHint) {
        window.setWindowFlags(flags);
        auto *layout = new QVBoxLayout(&window);
        field = new QLineEdit(QStringLiteral("abc"));
        button = new QPushButton(QStringLiteral("OK"));
        layout->addWidget(field);
        layout->addWidget(button);
        window.show();
        window.activateWindow();
        field->setFocus();
    }
    bool key(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString &text = {}) {
        // The event goes straight to takeShortcut, not through the event loop, and the return
        // value says whether the window took it.
        const QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        return window.takeShortcut(event);
    }
    AppWindow window;
    QLineEdit *field = nullptr;
    QPushButton *button = nullptr;
};

TEST(AppWindowTests, CtrlEditKeysGoToTheFocusedFieldAndOthersAreLeftAlone) {
    Scene scene;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&scene.window));
    EXPECT_TRUE(scene.key(Qt::Key_A, Qt::ControlModifier));
    EXPECT_EQ(scene.field->selectedText(), "abc");
    // The clipboard is the application's real clipboard, so it holds "abc" after the copy.
    EXPECT_TRUE(scene.key(Qt::Key_C, Qt::ControlModifier));
    EXPECT_EQ(QApplication::clipboard()->text(), "abc");
    EXPECT_TRUE(scene.key(Qt::Key_X, Qt::ControlModifier));
    // The cut empties the field after Ctrl+A selected everything, and the paste then restores
    // "abc".
    EXPECT_EQ(scene.field->text(), "");
    EXPECT_TRUE(scene.key(Qt::Key_V, Qt::ControlModifier));
    EXPECT_EQ(scene.field->text(), "abc");

    // Not exactly Ctrl, or another key: not taken here.
    EXPECT_FALSE(scene.key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier));
    // Alt or Meta added to Ctrl, or Meta alone, must not count as the edit shortcut.
    EXPECT_FALSE(scene.key(Qt::Key_C, Qt::ControlModifier | Qt::AltModifier));
    EXPECT_FALSE(scene.key(Qt::Key_C, Qt::MetaModifier));
    EXPECT_FALSE(scene.key(Qt::Key_K, Qt::ControlModifier));

    // A focused widget without the edit operations lets the key go on.
    scene.button->setFocus();
    // A QPushButton has no select-all, so Ctrl+A is not taken.
    EXPECT_FALSE(scene.key(Qt::Key_A, Qt::ControlModifier));
}

TEST(AppWindowTests, CtrlWClosesAnyWindowAndCtrlMMinimisesOnlyAMinimisableOne) {
    Scene fixed;
    // Without a minimise hint, Ctrl+M is refused and the window stays as it was.
    EXPECT_FALSE(fixed.key(Qt::Key_M, Qt::ControlModifier));
    EXPECT_FALSE(fixed.window.isMinimized());
    // Through the window as a user presses it, from the focused button.
    fixed.button->setFocus();
    // keyClick goes through normal event delivery, unlike Scene::key.
    QTest::keyClick(fixed.button, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(fixed.window.isVisible());

    Scene minimisable(Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(minimisable.key(Qt::Key_M, Qt::ControlModifier));
}

TEST(AppWindowTests, AWindowThatAsksNotToBeMinimisedOrMaximisedIsPutBackWhenTheManagerDoesItAnyway) {
    // As a window manager that ignores the window's hints would: the state is set from outside.
    Scene fixed;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fixed.window));
    // Each forbidden state is applied in turn, and the window must return to no state and stay
    // visible.
    for (const Qt::WindowState state : {Qt::WindowMinimized, Qt::WindowMaximized, Qt::WindowFullScreen}) {
        SCOPED_TRACE(int(state));
        fixed.window.setWindowState(state);
        EXPECT_TRUE(QTest::qWaitFor([&] { return fixed.window.windowState() == Qt::WindowNoState; }));
        EXPECT_TRUE(fixed.window.isVisible());
    }

    Scene free(Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&free.window));
    free.window.setWindowState(Qt::WindowMaximized);
    // Two rounds of pending events give a reset the chance to happen before the check that a
    // maximisable window stays maximised.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(free.window.windowState() & Qt::WindowMaximized) << "a window that allows it stays maximised";
}

TEST(AppWindowTests, OneClickIntoABackgroundFieldActivatesItsWindowAndStartsEditing) {
    AppWindow back;
    auto *layout = new QVBoxLayout(&back);
    auto *cell = new SingleClickTextField;
    cell->setText(QStringLiteral("rule"));
    layout->addWidget(cell);
    back.show();
    QWidget front;
    front.show();
    front.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&front));

    // The click lands 4 px from the cell's left edge, at mid-height, while another window is
    // active.
    QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(4, cell->height() / 2));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&back));
    EXPECT_TRUE(cell->hasFocus());
}

} // namespace

namespace {

TEST(AppWindowTests, TheApplicationsShortcutsWorkInEveryWindowMadeBeforeOrAfter) {
    QAction settings;
    settings.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    int triggered = 0;
    QObject::connect(&settings, &QAction::triggered, [&triggered] { ++triggered; });

    Scene before;
    // Set after before exists and before after is built, so both creation orders are covered.
    AppWindow::setApplicationActions({&settings});
    Scene after;
    for (Scene *scene : {&before, &after}) {
        scene->window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&scene->window));
        const int earlier = triggered;
        QTest::keyClick(scene->field, Qt::Key_Comma, Qt::ControlModifier);
        EXPECT_EQ(triggered, earlier + 1) << "Ctrl+, with a text field focused";
    }
    AppWindow::setApplicationActions({});
    QTest::keyClick(after.field, Qt::Key_Comma, Qt::ControlModifier);
    // After clearing, the press in after adds nothing, leaving the count at one per window.
    EXPECT_EQ(triggered, 2) << "replaced actions are gone from every window";
}

} // namespace
