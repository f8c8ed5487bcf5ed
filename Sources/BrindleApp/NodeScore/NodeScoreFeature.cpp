/*
 * Builds the network tester's parts in order: the request thread, then the model with a factory
 * for measurement runs, then the window controller over that model. At shut-down it stops the run
 * and closes the window, and it destroys the window before the model.
 */
#include "BrindleApp/NodeScore/NodeScoreFeature.h"

#include "BrindleApp/NodeScore/NodeScoreMeasurementRun.h"
#include "BrindleApp/NodeScore/NodeVideoPage.h"
#include "BrindleApp/NodeScore/StandardNodeVideoProbe.h"

// network_ is built before model_ because members are initialised in declaration order, and the
// factory keeps a reference to its thread.
NodeScoreFeature::NodeScoreFeature(const QString &dataFolder, Scheduler &scheduler, NodeScoreEndpoints endpoints,
                                   const Environment &environment, AppLanguage language, QObject *parent)
    : QObject(parent),
      model_(std::make_unique<NodeScoreModel>(dataFolder, scheduler,
                                              runFactory(scheduler, std::move(endpoints), network_.thread(), language,
                                                         NodeScoreRoute::ofSystem(environment)))),
      controller_(std::make_unique<NodeScoreWindowController>(
          *model_, NodeScoreView::Options{QLocale(), &NodeScoreWindowController::videoSurface})) {}

NodeScoreFeature::~NodeScoreFeature() {
    // The window reads the model: it goes first.
    controller_.reset();
}

void NodeScoreFeature::stop() {
    model_->stop();
    controller_->close();
}

NodeScoreModel::RunFactory NodeScoreFeature::runFactory(Scheduler &scheduler, NodeScoreEndpoints endpoints,
                                                        QThread &network, AppLanguage language, NodeScoreRoute route) {
    // The scheduler and the network thread are captured by reference, so both must outlive every
    // run made here. Endpoints, language and route are captured by value.
    return [&scheduler, endpoints, &network, language, route](NodeScoreModel &model) -> NodeScoreRun * {
        return new NodeScoreMeasurementRun(
            model, endpoints,
            [&scheduler, proxyFor = route.proxyFor] {
                // Each call builds a new probe on a page that uses the same proxy choice as the
                // run's requests.
                return new StandardNodeVideoProbe(makeNodeVideoPage(proxyFor, nullptr), scheduler);
            },
            network, language, route);
    };
}
