#pragma once

#include "BrindleApp/NodeScore/NodeScoreEndpoints.h"
#include "BrindleApp/NodeScore/NodeScoreRequestThread.h"
#include "BrindleApp/NodeScore/NodeScoreRoute.h"
#include "BrindleApp/NodeScore/NodeScoreWindowController.h"
#include "BrindleApp/Spine/Feature.h"
#include "BrindleCore/Foundation/Scheduler.h"
#include "BrindleCore/NodeScore/NodeScoreModel.h"
#include "BrindleCore/Text/AppLanguage.h"

#include <QObject>
#include <memory>

// The network tester: its model, made with the feature so that the history is read at launch, and
// its window, shown on request. At shut-down a run in progress is stopped, which stores what it
// measured, and the window closes.
class NodeScoreFeature final : public QObject, public Feature {
    Q_OBJECT
public:
    // The history lives in `dataFolder`; runs measure the services at `endpoints` through the
    // proxies that `environment` and the system's settings give, and tell why a request failed in
    // `language`.
    NodeScoreFeature(const QString &dataFolder, Scheduler &scheduler, NodeScoreEndpoints endpoints,
                     const Environment &environment, AppLanguage language, QObject *parent = nullptr);
    ~NodeScoreFeature() override;

    void start() override {}
    void stop() override;

    NodeScoreModel &model() { return *model_; }
    NodeScoreWindowController &controller() { return *controller_; }
    void show() { controller_->show(); }

    // Real measurement runs over `scheduler` against `endpoints`, each with a fresh video probe,
    // sending their requests on `network` the way `route` gives.
    static NodeScoreModel::RunFactory runFactory(Scheduler &scheduler, NodeScoreEndpoints endpoints, QThread &network,
                                                 AppLanguage language, NodeScoreRoute route);

private:
    // Declared first: it outlives the runs, which the model owns.
    NodeScoreRequestThread network_;
    std::unique_ptr<NodeScoreModel> model_;
    std::unique_ptr<NodeScoreWindowController> controller_;
};
