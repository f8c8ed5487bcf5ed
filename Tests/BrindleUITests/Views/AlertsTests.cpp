/*
 * Tests Alerts::open, which shows a QMessageBox and returns at once without a nested event loop.
 * When the user clicks a button or presses Escape, the Answered callback runs exactly once, with
 * the button's index in the order it was given and the check box state. The box then deletes
 * itself, which QPointer lets the tests observe. A second test checks the default title, the
 * modality chosen with and without a parent, and the OK button added when no buttons are given.
 */
#include "BrindleUI/Views/Alerts.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The answers an alert gave, in order.
struct Answers {
    QList<AlertAnswer> received;
    Alerts::Answered recorder() {
        // The lambda keeps this pointer, so an Answers must outlive every alert that uses its
        // recorder. Each loop pass waits for the box to be deleted before its Answers goes away.
        return [this](AlertAnswer answer) { received.append(answer); };
    }
};

// Returns nullptr when no button carries exactly this text.
QAbstractButton *buttonTitled(QMessageBox &box, const QString &text) {
    for (QAbstractButton *button : box.buttons())
        if (button->text() == text) return button;
    return nullptr;
}

Alert question() {
    Alert alert;
    alert.message = QStringLiteral("删除这个节点？");
    alert.icon = Alert::Icon::warning;
    // Given in an order the box does not keep: it lays out the rejecting button apart.
    alert.buttons = {{QStringLiteral("删除"), Alert::Role::destructive, {}},
                     {QStringLiteral("保留"), Alert::Role::accept, {}},
                     {QStringLiteral("取消"), Alert::Role::reject, {}}};
    alert.checkBox = QStringLiteral("不再提醒");
    return alert;
}

} // namespace

TEST(AlertsTests, AskingReturnsAtOnceAndTheAnswerComesOnceWhenTheUserClicks) {
    struct Case {
        const char *name;
        QString button; // empty: Escape
        bool tick;
        // The index into alert.buttons that the answer must carry: destructive 0, accept 1, reject
        // 2.
        int expected;
    };
    const Case cases[] = {
        {"the first described button", QStringLiteral("删除"), false, 0},
        {"a later one, ticked", QStringLiteral("保留"), true, 1},
        {"the rejecting one", QStringLiteral("取消"), false, 2},
        {"Escape answers as the rejecting one", QString(), true, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Answers answers;
        // A timer due at once fires only if the event loop runs while the alert waits.
        bool loopRanWhileAsking = false;
        // The timer is posted before open and can fire only if open spins the event loop before
        // returning.
        QTimer::singleShot(0, [&] { loopRanWhileAsking = true; });
        // The QPointer turns null once the box deletes itself, which the later waits depend on.
        const QPointer<QMessageBox> box = Alerts::open(question(), answers.recorder());
        EXPECT_FALSE(loopRanWhileAsking) << "asking ran a nested event loop";
        EXPECT_TRUE(answers.received.isEmpty()) << "answered before the user did";
        ASSERT_TRUE(box);
        ASSERT_TRUE(QTest::qWaitFor([&] { return box && box->isVisible(); }, 10000));
        if (c.tick) box->checkBox()->setChecked(true);
        if (c.button.isEmpty()) {
            // Escape must produce the reject button's index, 2.
            QTest::keyClick(box, Qt::Key_Escape);
        } else {
            QAbstractButton *button = buttonTitled(*box, c.button);
            ASSERT_NE(button, nullptr);
            button->click();
        }
        // Waits up to 10 s for the box's deletion after the answer.
        ASSERT_TRUE(QTest::qWaitFor([&] { return box.isNull(); }, 10000)) << "the answered alert is not deleted";
        ASSERT_EQ(answers.received.size(), 1);
        // The index follows the given list, not the box's own button layout.
        EXPECT_EQ(answers.received[0].button, c.expected);
        EXPECT_EQ(answers.received[0].checked, c.tick);
    }
}

// The modal case with no parent becomes application-modal, and with a parent it becomes
// window-modal. Modeless is NonModal.
TEST(AlertsTests, EveryAlertIsTitledAndModalAsAsked) {
    QWidget owner;
    owner.setWindowTitle(QStringLiteral("Owner"));
    owner.show();
    struct Case {
        const char *name;
        QString title;
        Alert::Modality modality;
        QWidget *parent;
        QString expectedTitle;
        Qt::WindowModality expectedModality;
    };
    const Case cases[] = {
        {"untitled on its own", QString(), Alert::Modality::modal, nullptr, QStringLiteral("Varnel"),
         Qt::ApplicationModal},
        {"its own title over a window", QStringLiteral("全局排除应用"), Alert::Modality::modal, &owner,
         QStringLiteral("全局排除应用"), Qt::WindowModal},
        {"modeless", QString(), Alert::Modality::modeless, nullptr, QStringLiteral("Varnel"), Qt::NonModal},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Alert alert;
        alert.message = QStringLiteral("文本");
        alert.title = c.title;
        alert.modality = c.modality;
        // The empty callback shows that an alert may be opened without wanting its answer.
        const QPointer<QMessageBox> box = Alerts::open(alert, {}, c.parent);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->windowTitle(), c.expectedTitle) << "titled when made, not by the desktop";
        EXPECT_EQ(box->windowModality(), c.expectedModality);
        EXPECT_TRUE(box->isVisible());
        // An alert given no buttons still gets an OK button, and clicking it closes and deletes
        // the box.
        ASSERT_NE(box->button(QMessageBox::Ok), nullptr) << "an alert without buttons closes with OK";
        box->button(QMessageBox::Ok)->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return box.isNull(); }, 10000));
    }
}
