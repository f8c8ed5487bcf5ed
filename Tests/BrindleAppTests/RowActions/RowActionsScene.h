#pragma once

#include "BrindleApp/RowActions/RowActions.h"
#include "BrindleCore/Foundation/InMemorySettingsStore.h"
#include "BrindleUI/Panel/StatusPanelModel.h"
#include "ManualScheduler.h"
#include "Platform/Fakes/RecordingWindowActivator.h"
#include "Platform/Workspace/LinkOpener.h"
#include "TemporaryHome.h"

#include <QList>
#include <QUrl>
#include <memory>

// What the user was told or asked, in order.
struct PromptLog {
    struct Entry {
        QString kind; // "alert", "openFailure", "clear"
        QString message;
        QString detail;
    };
    QList<Entry> entries;
    RowActionPrompts::ClearAnswer clearAnswer;
};

class RecordingPrompts final : public RowActionPrompts {
public:
    explicit RecordingPrompts(PromptLog &log) : log_(log) {}
    void showAlert(const QString &message, const QString &detail) override {
        log_.entries.append({"alert", message, detail});
    }
    void showOpenFailure(const QString &message, const QString &error) override {
        log_.entries.append({"openFailure", message, error});
    }
    void askToClear(const QString &title, const QString &detail, std::function<void(ClearAnswer)> answered) override {
        log_.entries.append({"clear", title, detail});
        answered(log_.clearAnswer);
    }

private:
    PromptLog &log_;
};

class RecordingLinkOpener final : public LinkOpener {
public:
    bool open(const QUrl &url) override {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};

// The row actions over a temporary home whose PATH holds only its own bin folder and whose XDG
// data and configuration folders are its own, with recording prompts, windows and links and a
// real task controller. Programs a test puts in <home>/bin write what they were given to files.
class RowActionsScene {
public:
    RowActionsScene();
    ~RowActionsScene();

    // Builds the actions over the home's environment plus `extra`; again for a changed one.
    RowActions &make(const QHash<QString, QString> &extra = {}, std::unique_ptr<RowActionPrompts> prompts = nullptr);

    // An executable shell script at <home>/<relativePath>; gives its absolute path.
    QString writeScript(const QString &relativePath, const QByteArray &body) const;
    // A script that writes its arguments, one per line, to <home>/<recordName> once it has all.
    QString writeRecorder(const QString &relativePath, const QString &recordName) const;
    // The recorded lines once the file exists (waiting for it), or none after the deadline.
    std::optional<QStringList> waitForRecord(const QString &recordName) const;

    QString binFolder() const { return home.path() + "/bin"; }

    TemporaryHome home;
    InMemorySettingsStore defaults;
    ManualScheduler scheduler;
    StatusPanelModel model{defaults, scheduler};
    std::unique_ptr<TaskStatusController> tasks;
    RecordingWindowActivator windows;
    RecordingLinkOpener links;
    PromptLog prompts;
    SessionOwnership ownership;
    int completions = 0;
    std::unique_ptr<RowActions> actions;
};
