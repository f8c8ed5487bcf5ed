#include "BrindleApp/NodeScore/NodeScoreMeasurementRun.h"
#include "BrindleApp/NodeScore/NodeScoreRequestThread.h"
#include "BrindleApp/NodeScore/NodeScoreWindowController.h"
#include "BrindleApp/NodeScore/StandardNodeVideoProbe.h"
#include "BrindleAppTests/ResetCalendar/LoopbackHttpServer.h"
#include "BrindleUI/NodeScore/NodeScoreRow.h"
#include "BrindleUI/NodeScore/NodeScoreView.h"
#include "FakeNodeVideoPage.h"
#include "ManualScheduler.h"
#include "NodeScoreFixture.h"
#include "TemporaryHome.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Response = LoopbackHttpServer::Response;

namespace {

class NodeScoreWindowTests : public ::testing::Test {
protected:
    void SetUp() override {
        NodeScoreFixture::write(home.environment().appDataFolder(), NodeScoreFixture::history());
        server.setResponder([this](const LoopbackHttpServer::Request &request) {
            if (request.target == "/cdn-cgi/trace") return Response{200, {}, "ip=1.2.3.4\n", true};
            // The API check never answers: the run waits there until it is stopped.
            if (request.target == "/v1/models") {
                apiAsked = true;
                return Response{200, {}, {}, false};
            }
            return Response{404, {}, {}, true};
        });
        const QString base = server.baseURL().toString();
        model = std::make_unique<NodeScoreModel>(
            home.environment().appDataFolder(), scheduler, [this, base](NodeScoreModel &m) -> NodeScoreRun * {
                return new NodeScoreMeasurementRun(
                    m, NodeScoreEndpoints::allAt(base),
                    [this] { return new StandardNodeVideoProbe(new FakeNodeVideoPage, scheduler); }, network.thread(),
                    AppLanguage::simplifiedChinese, NodeScoreRoute{});
            });
        controller = std::make_unique<NodeScoreWindowController>(
            *model, NodeScoreView::Options{QLocale(QLocale::Chinese, QLocale::China), {}});
    }
    void TearDown() override { controller.reset(); }

    TemporaryHome home;
    ManualScheduler scheduler;
    LoopbackHttpServer server;
    NodeScoreRequestThread network;
    bool apiAsked = false;
    std::unique_ptr<NodeScoreModel> model;
    std::unique_ptr<NodeScoreWindowController> controller;
};

TEST_F(NodeScoreWindowTests, OneWindowThatClosingOnlyHides) {
    EXPECT_EQ(controller->window(), nullptr);
    controller->show();
    QWidget *window = controller->window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), u"节点评分"_s);
    EXPECT_EQ(window->size(), QSize(1120, 760));
    EXPECT_EQ(window->minimumSize(), QSize(1000, 700));

    QLineEdit *name = controller->view()->nameField();
    name->clear();
    QTest::keyClicks(name, u"JP"_s);
    controller->show(); // already visible: only brought to the front
    EXPECT_EQ(controller->window(), window);

    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(window->isVisible()) << "only Ctrl alone closes";
    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(window->isVisible());
    controller->show();
    EXPECT_EQ(controller->window(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(controller->view()->nameField()->text(), u"JP"_s);
    EXPECT_EQ(model->name(), u"JP"_s);
}

TEST_F(NodeScoreWindowTests, ExtraHeightGoesToTheRankingRows) {
    controller->show();
    QWidget *window = controller->window();
    auto *rows = window->findChild<QScrollArea *>(u"rankingRows"_s);
    ASSERT_TRUE(rows);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows->height() > 0; }));
    const int before = rows->height();
    const int top = controller->view()->scoreRows().first()->mapTo(window, QPoint()).y();
    window->resize(1300, 960);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows->height() != before; }));
    EXPECT_EQ(rows->height(), before + 200);
    EXPECT_EQ(controller->view()->scoreRows().first()->mapTo(window, QPoint()).y(), top);
    window->resize(800, 500);
    EXPECT_GE(window->width(), 1000);
    EXPECT_GE(window->height(), 700);
}

TEST_F(NodeScoreWindowTests, StoppingAWaitingRunEndsWithTheRunsOwnStatus) {
    controller->show();
    NodeScoreView *view = controller->view();
    model->setName(u"香港 HK-01"_s);
    view->startButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return apiAsked; }, 20000));
    ASSERT_TRUE(model->running());
    view->stopButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !model->running(); }, 20000));
    // Whether the run notices at once or at its next check, its final word stays on show.
    EXPECT_EQ(view->footerStatus(), u"已停止 · 部分结果已保存"_s);
    EXPECT_EQ(view->statusLine(), u"已停止 / 结果不完整"_s);
    EXPECT_EQ(model->records().constLast().name, u"香港 HK-01"_s);
    EXPECT_TRUE(model->records().constLast().cancelled);
    EXPECT_TRUE(view->startButton()->isEnabled());
}

} // namespace
