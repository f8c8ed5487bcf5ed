/*
 * Holds the node-score window's state and routes a run's updates into it. The constructor loads
 * the history. start builds a fresh record in current_, asks the factory for a run, and parents
 * that run to the model. The run then writes through setStatus, setProgress, setVideo and
 * updateCurrent. It ends through finishRun or discardRun, both of which clear running_ in endRun
 * and schedule the run's deletion. result() shows current_ when it is set, and otherwise the
 * stored record whose id is selected_.
 */
#include "BrindleCore/NodeScore/NodeScoreModel.h"

#include "BrindleCore/NodeScore/NodeScoreHistory.h"

#include <QMetaObject>

using namespace Qt::StringLiterals;

NodeScoreModel::NodeScoreModel(QString dataFolder, const Clock &clock, RunFactory runFactory, QObject *parent)
    : QObject(parent), clock_(clock), runFactory_(std::move(runFactory)), file_(std::move(dataFolder)),
      status_(QString::fromUtf8(idleStatus)) {
    // Loading in the constructor settles writable_ before any caller can save, start or delete.
    load();
}

NodeScoreModel::~NodeScoreModel() {
    // The run is a child; let it go quietly, without writing back into a model being destroyed.
    if (task_) {
        NodeScoreRun *task = task_;
        task_ = nullptr;
        delete task;
    }
}

void NodeScoreModel::load() {
    auto loaded = file_.load();
    if (loaded) {
        records_ = loaded.value();
    } else {
        // A failed read makes the model read-only for its life. save, start and deleteNode all
        // check writable_, so the unread file is never replaced.
        writable_ = false;
        records_.clear();
        status_ = u"历史文件读取失败，原文件已保留："_s + loaded.error();
    }
    // Shows the newest stored run; with no records, nothing is selected and the name is empty.
    selectNewest(records_);
}

void NodeScoreModel::selectNewest(const QList<NodeScore> &records) {
    const auto newest = NodeScoreHistory::newest(records);
    selected_ = newest ? std::optional(newest->id) : std::nullopt;
    name_ = newest ? newest->name : QString();
}

void NodeScoreModel::setName(const QString &name) {
    if (name_ == name) return;
    name_ = name;
    Q_EMIT changed();
}

void NodeScoreModel::setSort(int sort) {
    if (sort_ == sort) return;
    sort_ = sort;
    Q_EMIT changed();
}

std::optional<NodeScore> NodeScoreModel::result() const {
    if (current_) return current_;
    if (!selected_) return std::nullopt;
    for (const NodeScore &record : records_)
        if (record.id == *selected_) return record;
    return std::nullopt;
}

QList<NodeScore> NodeScoreModel::history() const {
    const auto shown = result();
    if (!shown) return {};
    // The list follows the shown run's name, so during a run it lists the stored runs of the node
    // being tested.
    return NodeScoreHistory::runsOf(records_, shown->name);
}

QList<NodeScore> NodeScoreModel::ranking() const { return NodeScoreHistory::ranking(records_, sort_); }

void NodeScoreModel::choose(const NodeScore &record) {
    // Ignored during a run, so the run's record stays on display.
    if (running_) return;
    current_.reset();
    unsaved_ = false;
    selected_ = record.id;
    name_ = record.name;
    Q_EMIT changed();
}

void NodeScoreModel::deleteNode(const QString &name) {
    if (running_ || !writable_) return;
    QList<NodeScore> removed;
    QList<NodeScore> kept;
    for (const NodeScore &record : records_)
        (record.name == name ? removed : kept).append(record);
    if (removed.isEmpty()) return;
    const auto shown = result();
    // Whether the display must move is decided before records_ changes, because result() reads
    // records_.
    const bool shownRemoved = shown && shown->name == name;

    // The backup goes first, so a failed rewrite of the history never loses the removed runs.
    std::optional<QString> failure = file_.writeBackup(removed);
    // The history is rewritten only if the backup succeeded. Either failure leaves records_ and
    // the display unchanged.
    if (!failure) failure = file_.save(kept);
    if (failure) {
        status_ = u"删除失败，原记录保留："_s + *failure;
        Q_EMIT changed();
        return;
    }
    records_ = kept;
    if (shownRemoved) {
        current_.reset();
        unsaved_ = false;
        // The display moves to the newest remaining run of any node; with nothing left, the
        // selection and the name clear.
        const auto newest = NodeScoreHistory::newest(kept);
        selected_ = newest ? std::optional(newest->id) : std::nullopt;
        const auto now = result();
        name_ = now ? now->name : QString();
    }
    status_ = u"已删除 "_s + name + u" 的 "_s + QString::number(removed.size()) + u" 条记录 · 恢复备份已保留"_s;
    Q_EMIT changed();
}

void NodeScoreModel::save() {
    if (!writable_) return;
    if (const auto failure = file_.save(records_)) {
        status_ = u"保存失败："_s + *failure;
        Q_EMIT changed();
    }
}

void NodeScoreModel::start() {
    const QString trimmed = name_.trimmed();
    // A name that is blank after trimming, a run in progress, or a read-only history leaves
    // everything unchanged.
    if (running_ || trimmed.isEmpty() || !writable_) return;
    running_ = true;
    progress_ = 0;
    // The record is built and shown before the factory is called, so the factory and the run can
    // read current_ from the model.
    current_ = NodeScore::makeNew(QUuid::createUuid(), trimmed, clock_.now());
    unsaved_ = false;
    status_ = u"识别出口…"_s;
    Q_EMIT changed();
    // Without a factory, or when it returns null, the model stays running with no task, and stop
    // does nothing.
    if (!runFactory_) return;
    NodeScoreRun *run = runFactory_(*this);
    if (!run) return;
    run->setParent(this);
    task_ = run;
}

void NodeScoreModel::stop() {
    // Only asks the run to cancel; the model stays running until the run itself calls finishRun or
    // discardRun.
    if (task_) task_->cancel();
}

void NodeScoreModel::setStatus(const QString &status) {
    if (status_ == status) return;
    status_ = status;
    Q_EMIT changed();
}

void NodeScoreModel::setProgress(double progress) {
    if (progress_ == progress) return;
    progress_ = progress;
    Q_EMIT changed();
}

void NodeScoreModel::setVideo(NodeVideoProbe *probe) {
    if (video_ == probe) return;
    video_ = probe;
    Q_EMIT changed();
}

void NodeScoreModel::updateCurrent(const std::function<void(NodeScore &)> &change) {
    if (!current_) return;
    change(*current_);
    Q_EMIT changed();
}

void NodeScoreModel::finishRun() {
    if (current_) {
        // The finished record joins the stored list and is selected. current_ stays set, so
        // result() keeps returning it until choose, a deletion of that node, or the next start
        // replaces it.
        records_.append(*current_);
        selected_ = current_->id;
        save();
    }
    endRun();
}

void NodeScoreModel::discardRun(const QString &status) {
    status_ = status;
    // unsaved_ is set only when a record is on display; that record is never added to records_.
    unsaved_ = current_.has_value();
    endRun();
}

void NodeScoreModel::endRun() {
    // running_ is cleared before the single changed() at the end, so listeners see the run as
    // over.
    running_ = false;
    if (task_) {
        // The run is usually still on the stack that called this.
        task_->deleteLater();
        task_ = nullptr;
    }
    Q_EMIT changed();
}
