#include "BrindleApp/NodeScore/NodeVideoPage.h"

using namespace Qt::StringLiterals;

namespace {
// This build has no web engine: the probe says so and scores nothing.
class UnavailableNodeVideoPage final : public NodeVideoPage {
public:
    using NodeVideoPage::NodeVideoPage;
    std::optional<QString> unavailableReason() const override {
        return u"此版本未包含 QtWebEngine，无法实际播放视频"_s;
    }
    void load(const QString &, const QUrl &, const QString &) override {}
    void clear() override {}
    QWidget *view() override { return nullptr; }
};
} // namespace

NodeVideoPage *makeNodeVideoPage(QObject *parent) { return new UnavailableNodeVideoPage(parent); }
