#pragma once

#include "BrindleCore/NodeScore/NodeScoreModel.h"
#include "BrindleUI/NodeScore/NodeScoreDetailsSheet.h"

#include <QList>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class ElidedLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class NodeScoreHistoryList;
class NodeScoreRankingTable;
class NodeScoreRow;

// The node-score window's content: the name field with start and stop, the shown run's six items
// and overall score, the node's local history, the ranking with its delete alert and the details
// sheet, and the status footer. It reads the model on every change and acts only through the
// model's operations; the two dialogs' state lives here. Main thread only.
class NodeScoreView final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        // Dates in the history follow this locale (and the local time zone).
        QLocale locale;
        // The probe's web view to keep behind the content while the video step runs; none when
        // the probe has no view.
        std::function<QWidget *(NodeVideoProbe *)> videoSurface;
    };
    static constexpr int middleHeight = 330;
    static constexpr QSize videoSlotSize{285, 210};

    NodeScoreView(NodeScoreModel &model, Options options, QWidget *parent = nullptr);
    ~NodeScoreView() override;

    // The dialogs' state: the details sheet is open exactly while `details` holds, the delete
    // alert exactly while a deletion is pending.
    bool details() const { return details_; }
    const std::optional<QString> &deletion() const { return deletion_; }
    void showDetails();
    void requestDeletion(const QString &name);

    // The parts tests and accessibility look at.
    QLineEdit *nameField() const { return name_; }
    QPushButton *startButton() const { return start_; }
    QPushButton *stopButton() const { return stop_; }
    QPushButton *detailsButton() const { return detailsButton_; }
    QProgressBar *progressBar() const { return progress_; }
    QComboBox *sortPicker() const { return sort_; }
    QString shownName() const;
    QString statusLine() const;
    QString footerStatus() const;
    QColor dotColor() const;
    const QList<NodeScoreRow *> &scoreRows() const { return rows_; }
    NodeScoreRow *overallRow() const { return overall_; }
    NodeScoreHistoryList *history() const { return history_; }
    NodeScoreRankingTable *ranking() const { return ranking_; }
    QMessageBox *deleteAlert() const { return alert_; }
    NodeScoreDetailsSheet *detailsSheet() const { return sheet_; }
    QWidget *videoSlot() const { return videoSlot_; }

private:
    QWidget *buildTopBar();
    QWidget *buildMiddle();
    QWidget *buildRankingHeader();
    QWidget *buildFooter();
    void refresh();
    void refreshVideo();
    void stopRun();

    NodeScoreModel &model_;
    Options options_;
    bool details_ = false;
    std::optional<QString> deletion_;

    QWidget *content_ = nullptr;
    QLineEdit *name_ = nullptr;
    QPushButton *start_ = nullptr;
    QPushButton *stop_ = nullptr;
    QProgressBar *progress_ = nullptr;
    QWidget *dot_ = nullptr;
    ElidedLabel *shownName_ = nullptr;
    QPushButton *detailsButton_ = nullptr;
    QLabel *status_ = nullptr;
    QList<NodeScoreRow *> rows_;
    NodeScoreRow *overall_ = nullptr;
    NodeScoreHistoryList *history_ = nullptr;
    QComboBox *sort_ = nullptr;
    NodeScoreRankingTable *ranking_ = nullptr;
    QLabel *footer_ = nullptr;
    QPointer<QMessageBox> alert_;
    QPointer<NodeScoreDetailsSheet> sheet_;
    QWidget *videoSlot_ = nullptr;
    QPointer<QWidget> hostedVideo_;
    QPointer<NodeVideoProbe> shownProbe_;
};
