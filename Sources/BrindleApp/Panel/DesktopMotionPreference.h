#pragma once

#include "BrindleUI/Panel/Sections/MotionPreference.h"

#include <QString>
#include <optional>

class QProcess;
class QTimer;

// The GNOME desktop's "enable-animations" switch, read through gsettings. Each refresh runs one
// short query without waiting for it; the answer arrives later on the main thread. Until a query
// says "false" the panel animates, as it does where there is no gsettings or it answers anything
// else.
class DesktopMotionPreference final : public MotionPreference {
    Q_OBJECT
public:
    // `gsettings`: the program's absolute path, or none where the desktop has none.
    explicit DesktopMotionPreference(std::optional<QString> gsettings, int timeoutMilliseconds = 2000,
                                     QObject *parent = nullptr);
    ~DesktopMotionPreference() override;

    bool reduceMotion() const override { return reduceMotion_; }
    // One query at a time: a refresh while one runs is dropped.
    void refresh() override;
    bool isQuerying() const { return process_ != nullptr; }

    // The answer of `gsettings get` as the preference reads it: none when it says neither.
    static std::optional<bool> reduceMotionFromOutput(const QByteArray &output);

Q_SIGNALS:
    // A query ended, answered or not.
    void queryFinished();

private:
    void finish();

    std::optional<QString> gsettings_;
    int timeoutMilliseconds_;
    bool reduceMotion_ = false;
    QProcess *process_ = nullptr;
    QTimer *timeout_;
};
